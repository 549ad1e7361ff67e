#pragma once

// Installs the meshes' answers to what mesh-shaped particle emitters ask of
// them (a Mesh found by its instance ID among the loaded objects); run when
// the Mesh class starts.
void InstallMeshParticleAccess();
void RemoveMeshParticleAccess();
