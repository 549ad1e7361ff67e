#pragma once

#include <string>

// The player's start-up and shutdown around the engine's own initialisation:
// the data folder, the persistent manager and the global managers stored in
// the main data file, where the manager of table slot n has local file ID n+1.

// False (with a printed reason) when the data folder has no "mainData" or
// its first managers cannot be read.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
// After the graphics device exists: the rest of the engine and every global manager.
bool PlayerInitEngineGraphics();

// Empty on success, else what went wrong.
std::string PreloadGlobalManagers(const std::string& path);
std::string PlayerLoadGlobalManagers(const std::string& path);

// Sends "OnApplicationQuit" and stops background work; false when a script
// cancelled a quit that was not forced.
bool NotifyPlayerQuit(bool forceQuit);
// False (and the player running again) when the quit was cancelled.
bool PlayerCleanup(bool cleanupEverything, bool forceQuit);
void EngineCleanup();
// Scene objects first, the managers in reverse slot order, then everything left.
void CleanupAllObjects();
