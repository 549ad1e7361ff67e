#pragma once

#include <string>

// Builds a small scene in memory and writes it as two files in the folder:
// the scene ("level0") with a root and two children, and a shared asset file
// holding a third child whose parent link points back into the scene.
// Returns false when a file cannot be written.
bool WriteSceneFiles(const std::string& folder);
