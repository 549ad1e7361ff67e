#pragma once

#include <string>

#include "Runtime/Utilities/File.h"

// The host's answers to the engine's platform queries.
int QueryPhysicalMemoryMB();
// The path the player was started on, else the app's own bundle.
std::string QueryBundlePath();
void SetPlayerBundlePath(const std::string& bundlePath);
// Documents in the user's quorva folder; caches in the user's cache folder
// ("$XDG_CACHE_HOME/quorva", or "~/.cache/quorva").
std::string QuerySearchPathDirectory(SearchPathDirectory kind);

// The GL surface's sample count: defaultSamples until the first level is
// loaded, then the quality level's anti-aliasing, 0..4.
int PlayerGetMsaaSampleCount(int defaultSamples = 0);

// At start-up, before the engine is started: preferences, memory, folders,
// downloads and the engine's graphics steps.
void InstallPlayerHostServices();
