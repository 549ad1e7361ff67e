#pragma once

// Serves the skinned cloth components what they read of the skinned mesh
// renderer on their game object.
void InstallSkinnedClothLink();
void UninstallSkinnedClothLink();
