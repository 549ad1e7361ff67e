#pragma once

#include <cstdint>
#include <vector>

class Object;
class SerializedFileWriter;

// The built-in primitive meshes, all centred on their pivot, y up, in units:
// the cube's edge, the sphere's diameter, the cylinder's and the capsule's
// diameter and height (the capsule's ends are half spheres), and the plane's
// edge (it lies flat in x-z, facing +y). Each keeps these sizes in its bounds,
// which the primitive's collider is fitted to.
constexpr float kDefaultCubeSize = 1.0f;
constexpr float kDefaultSphereDiameter = 1.0f;
constexpr float kDefaultCylinderDiameter = 1.0f;
constexpr float kDefaultCylinderHeight = 2.0f;
constexpr float kDefaultCapsuleDiameter = 1.0f;
constexpr float kDefaultCapsuleHeight = 2.0f;
constexpr float kDefaultPlaneSize = 10.0f;

// Builds the meshes with normals, one UV set and tangents, and adds each
// under its file ID in the built-in resource table ("Cube.fbx", "Sphere.fbx"
// and "New-Sphere.fbx", ...; the older and the "New-" forms are the same
// shapes). The engine must be running; the caller destroys the returned
// objects once the file is written.
std::vector<Object*> AddDefaultMeshes(SerializedFileWriter& writer);
