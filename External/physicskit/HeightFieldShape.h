#pragma once

#include <memory>

#include "External/physicskit/Shape.h"

class btCollisionShape;

namespace physicskit {

class HeightField;

// A height field placed in its actor's frame (static actors only). Bullet
// centres its grids on their bounds, so the grid lies at its centre's offset,
// which puts sample (0, 0) at height 0 on the shape's origin.
class HeightFieldShape : public Shape {
public:
    HeightFieldShape(Actor& actor, const HeightFieldShapeDesc& desc);
    ~HeightFieldShape() override;
    HeightFieldShape* isHeightField() override { return this; }
    HeightField& getHeightField() const { return m_HeightField; }
    float getHeightScale() const { return m_HeightScale; }
    float getRowScale() const { return m_RowScale; }
    float getColumnScale() const { return m_ColumnScale; }
    std::uint16_t getMaterialIndexHighBits() const { return m_MaterialIndexHighBits; }
    std::uint16_t getHoleMaterial() const { return m_HoleMaterial; }
    std::uint32_t getMeshFlags() const { return m_MeshFlags; }
    void saveToDesc(HeightFieldShapeDesc& desc) const;
    float volume() const override { return 0; }
    Vec3 localInertia(float) const override { return Vec3{}; }
    Mat34 collisionOffset() const override { return m_Centre; }

    // Kit internal: the height field's samples or grid changed.
    void heightFieldChanged();

private:
    static std::unique_ptr<btCollisionShape> makeGrid(const HeightFieldShapeDesc& desc);
    static Mat34 gridCentre(const HeightFieldShapeDesc& desc);

    HeightField& m_HeightField;
    Mat34 m_Centre;
    float m_HeightScale;
    float m_RowScale;
    float m_ColumnScale;
    std::uint16_t m_MaterialIndexHighBits;
    std::uint16_t m_HoleMaterial;
    std::uint32_t m_MeshFlags;
};

}  // namespace physicskit
