#pragma once

// The player's answers to the engine's game-centre hooks over the game
// centre glue and its leaderboard records; installed with the host services.
void InstallPlayerGameCenterHooks();
void UninstallPlayerGameCenterHooks();
