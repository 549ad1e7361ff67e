#pragma once

#include <cstdio>
#include <string>

// Loads the scene of the folder through the persistent manager, the way a
// level loads (a loading thread reads the scene file, the main thread
// integrates), and prints every root with its descendants. Returns false
// when the scene file cannot be opened.
bool LoadAndPrintScene(const std::string& folder, std::FILE* output);
