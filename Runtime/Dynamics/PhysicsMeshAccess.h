#pragma once

#include <cstdint>
#include <span>

#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"

class Collider;

// What physics asks of meshes and terrains, whose data belongs to the
// rendering and terrain subsystems. They install their implementation when
// they start; until then no mesh and no terrain resolves.
class PhysicsMeshAccess
{
public:
    virtual ~PhysicsMeshAccess() = default;
    // The instance ID of the mesh a mesh collider collides with; 0 when none resolves.
    virtual int GetColliderMesh(const Collider& meshCollider);
    // The three vertex indices of triangle `face`; false when the mesh has no such triangle.
    virtual bool GetTriangle(int meshInstanceID, std::uint32_t face, std::uint32_t (&outIndices)[3]);
    // Texture coordinates of channel 0 or 1; empty when the mesh has none there.
    virtual std::span<const Vector2f> GetTexCoords(int meshInstanceID, int channel);
    // The terrain's world position and the reciprocals of its size; false without a terrain.
    virtual bool GetTerrainPlacement(const Collider& terrainCollider, Vector3f& outPosition, Vector3f& outReciprocalSize);
};

// Null restores the default, which resolves nothing.
void SetPhysicsMeshAccess(PhysicsMeshAccess* access);
PhysicsMeshAccess& GetPhysicsMeshAccess();
