#pragma once

// Installs the meshes' answers to what physics asks of them (a Mesh found by
// its instance ID among the loaded objects); run when the Mesh class starts.
void InstallMeshPhysicsAccess();
void RemoveMeshPhysicsAccess();
