#pragma once
// Names of the keyboard's key codes (platform/DxInputKeys.h) as the key configuration
// shows them.

// "unknown" for 0, codes above 221 and the codes without a name.
const char* KeyNameOf(int code);
