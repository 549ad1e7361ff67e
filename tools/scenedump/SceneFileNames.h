#pragma once

// The two files the writer makes and the loader reads, by the path names the
// files use for each other; the loader finds them in the current directory.
constexpr const char* kSceneFileName = "level0";
constexpr const char* kSharedAssetsFileName = "sharedassets0.assets";
