#pragma once

#include <string>

// The system the device runs and whether its screen may darken.
namespace DeviceSettingsImpl
{
// Read once from the device facts ("5.1", "iPhone OS").
std::string GetSystemVersion();
std::string GetSystemName();
// False keeps the screen lit: the application's idle timer is disabled.
void SetScreenCanDarken(bool canDarken);
bool GetScreenCanDarken();
} // namespace DeviceSettingsImpl
