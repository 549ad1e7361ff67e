#pragma once

#include "External/physicskit/Shape.h"

namespace physicskit {

// Convex hull shape over a cooked convex mesh.
class ConvexShape : public Shape {
public:
    ConvexShape(Actor& actor, const ConvexShapeDesc& desc);
    ~ConvexShape() override;
    ConvexShape* isConvexMesh() override { return this; }
    ConvexMesh& getConvexMesh() const { return m_Mesh; }
    void saveToDesc(ConvexShapeDesc& desc) const;
    float volume() const override;
    Vec3 localInertia(float mass) const override;

private:
    ConvexMesh& m_Mesh;
    std::uint32_t m_MeshFlags;
};

// Triangle soup for static geometry; ray hits carry the face and (u, v).
class TriangleMeshShape : public Shape {
public:
    TriangleMeshShape(Actor& actor, const TriangleMeshShapeDesc& desc);
    ~TriangleMeshShape() override;
    TriangleMeshShape* isTriangleMesh() override { return this; }
    TriangleMesh& getTriangleMesh() const { return m_Mesh; }
    void saveToDesc(TriangleMeshShapeDesc& desc) const;
    float volume() const override { return 0; }
    Vec3 localInertia(float) const override { return Vec3{}; }

private:
    TriangleMesh& m_Mesh;
    std::uint32_t m_MeshFlags;
    std::uint32_t m_PagingMode;
};

}  // namespace physicskit
