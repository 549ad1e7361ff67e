#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Object;

// What a mesh-shaped particle emitter samples: one entry per vertex in each
// channel the mesh has (an absent channel is empty), and the first submesh
// as a triangle list (strips already turned into triangles).
struct ParticleSampleMesh
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    std::vector<std::uint32_t> triangles;
};

// What particles ask of meshes, whose data belongs to the rendering
// subsystem; it installs its implementation through
// InstalledHooks<ParticleMeshAccess> when it starts. Until then no mesh
// resolves.
class ParticleMeshAccess
{
public:
    virtual ~ParticleMeshAccess() = default;
    // False when no mesh of that instance ID is loaded.
    virtual bool GetSampleMesh(int, ParticleSampleMesh&) { return false; }
    // Puts the user on the mesh's list; the mesh sends it "OnDidModifyMesh"
    // and "OnDidModifyMeshDelete". The user leaves by unlinking its node.
    virtual void AddMeshUser(int, IntrusiveListNode<Object>&) {}
};
