#pragma once

// The player's answers to what scripts and the engine ask about the device
// and the application: identity, system, language, reachability, URL opening,
// the screen's sleep and the copy buffer; and scripts' touches, sensors and
// on-screen keyboard.
// Installed with the host services.
void InstallPlayerDeviceHooks();
void UninstallPlayerDeviceHooks();
