#pragma once

#include <string>

#include "Runtime/Utilities/File.h"

// The host's answers to the engine's platform queries.
int QueryPhysicalMemoryMB();
// The path the player was started on, else the app's own bundle.
std::string QueryBundlePath();
void SetPlayerBundlePath(const std::string& bundlePath);
// Library and Documents in the user's quorva folder; caches in the user's
// cache folder ("$XDG_CACHE_HOME/quorva", or "~/.cache/quorva"), which also
// holds the download cache: data a Linux user expects to be dropped, as the
// device leaves the Library's caches out of its backups. Absolute paths; empty
// for another kind.
std::string GetSearchPathDirectory(SearchPathDirectory kind);
std::string GetCachesDirectoryPath();
std::string GetLibraryDirectoryPath();
std::string GetDocumentsDirectoryPath();

// The GL surface's sample count: defaultSamples until the first level is
// loaded, then the quality level's anti-aliasing, 0..4.
int PlayerGetMsaaSampleCount(int defaultSamples = 0);

// At start-up, before the engine is started: preferences, memory, folders,
// downloads, device facts, movies, ads and the engine's graphics steps.
void InstallPlayerHostServices();
