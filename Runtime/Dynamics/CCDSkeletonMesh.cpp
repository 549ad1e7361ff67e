/*
 * Describes the caller's vertex and index arrays to the physics SDK by pointer and stride, and
 * returns the skeleton it makes from them.
 */
#include "Runtime/Dynamics/CCDSkeletonMesh.h"

#include "External/physicskit/SDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"

physicskit::CCDSkeleton* CreateSkeletonFromMesh(const std::vector<Vector3f>& vertices,
                                                const std::vector<std::uint32_t>& triangleIndices)
{
    // The kit steps through the vertices as packed float triples, so padding in Vector3f would
    // break the layout.
    static_assert(sizeof(Vector3f) == 3 * sizeof(float));
    physicskit::SDK* sdk = GetDynamicsSDK();
    if (sdk == nullptr)
        return nullptr;
    physicskit::SimpleTriangleMesh mesh;
    mesh.numVertices = static_cast<std::uint32_t>(vertices.size());
    mesh.numTriangles = static_cast<std::uint32_t>(triangleIndices.size() / 3);
    mesh.pointStrideBytes = sizeof(Vector3f);
    mesh.triangleStrideBytes = 3 * sizeof(std::uint32_t);
    // These point into the caller's vectors, which must stay alive and unchanged until
    // createCCDSkeleton returns.
    mesh.points = vertices.data();
    mesh.triangles = triangleIndices.data();
    mesh.flags = 0;
    return sdk->createCCDSkeleton(mesh);
}
