#pragma once

// The player's answers to the engine's ad hooks over the banner and
// interstitial records; installed with the host services.
void InstallPlayerAdHooks();
void UninstallPlayerAdHooks();
