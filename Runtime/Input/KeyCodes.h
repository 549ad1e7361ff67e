#pragma once

#include <string>

// Key codes index the input manager's key state: keyboard keys, mouse
// buttons from 323, joystick buttons from 330.
constexpr int kKeyCodeCount = 570;
constexpr int kMouseButtonKeyCode = 323;
constexpr int kJoystickButtonKeyCode = 330;
constexpr int kJoystickButtonsPerJoystick = 20;

inline bool IsValidKeyCode(int code)
{
    return code >= 0 && code < kKeyCodeCount;
}

// 0 for a name that is not a key's; key names are as scripts and the stored
// axes write them ("left ctrl", "joystick 2 button 5").
int KeyNameToKeyCode(const std::string& name);
// Empty for a code without a name.
const std::string& KeyCodeToKeyName(int code);
