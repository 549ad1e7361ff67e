#pragma once

// Serves the skinned cloth components what they read of the skinned mesh
// renderer on their game object, and runs the skinning around the cloth step.
void InstallSkinnedClothLink();
void UninstallSkinnedClothLink();
