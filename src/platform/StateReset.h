#pragma once
// Every module that owns globals registers one function that puts them back to their
// start-up state. ResetAllState runs them all; the test fixture calls it before each test.
//
// Registration happens during static initialisation of the module's own .cpp, so a
// module's reset is known exactly when its globals are linked in.

using StateResetFn = void (*)();

bool RegisterStateReset(const char* name, StateResetFn fn);
void ResetAllState();

#define REGISTER_STATE_RESET(fn) \
    static const bool s_stateResetRegistered_##fn = ::RegisterStateReset(#fn, &fn)
