#pragma once
// Every module that owns globals registers one function that puts them back to their
// start-up state. ResetAllState runs them all; the test fixture calls it before each test.
//
// Registration happens during static initialisation of the module's own .cpp, so a
// module's reset is known exactly when its globals are linked in. Static initialisation
// runs in link order, which says nothing about layers: ResetAllState runs the resets
// library by library from the bottom up (platform first), so a reset may rely on the
// libraries below it being back at their start already.

using StateResetFn = void (*)();

// sourceFile is the registering module's path (__FILE__): its folder under src/ names its
// library. Files outside src/ (tests, tools) reset after every library.
bool RegisterStateReset(const char* name, StateResetFn fn, const char* sourceFile);
void ResetAllState();

#define REGISTER_STATE_RESET(fn) \
    static const bool s_stateResetRegistered_##fn = ::RegisterStateReset(#fn, &fn, __FILE__)
