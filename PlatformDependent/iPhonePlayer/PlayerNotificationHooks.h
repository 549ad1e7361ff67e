#pragma once

// The player's answers to the engine's notification hooks over the received
// lists and the local and remote notification records; installed with the
// host services.
void InstallPlayerNotificationHooks();
void UninstallPlayerNotificationHooks();
