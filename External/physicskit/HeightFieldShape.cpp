/*
 * Builds Bullet terrain shapes from height field descriptors and keeps them in step with the
 * shared samples. One descriptor yields both the grid and the offset of its centre, and the two
 * must agree or the terrain would sit shifted from its origin. A shape registers with its field on
 * construction and leaves it on destruction, and a change of the field rebuilds both from the
 * saved settings.
 */
#include "External/physicskit/HeightFieldShape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "External/physicskit/HeightField.h"

namespace physicskit {

namespace {

constexpr std::uint16_t kMaxMaterialHighBits = 0x1FF;
constexpr int kUpAxisY = 1;
// Bullet's own split of a cell runs between the other two corners; flipped,
// it runs from (row, column) to (row + 1, column + 1).
constexpr bool kFlipQuadEdges = true;

bool positiveFinite(float v) { return isFinite(v) && v > 0; }

}  // namespace

bool HeightFieldShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && heightField != nullptr && isFinite(heightScale) && heightScale >= 0 &&
           positiveFinite(rowScale) && positiveFinite(columnScale) && materialIndexHighBits <= kMaxMaterialHighBits &&
           holeMaterial <= kHeightFieldMaterialMask;
}

std::unique_ptr<btCollisionShape> HeightFieldShape::makeGrid(const HeightFieldShapeDesc& desc)
{
    // Bullet keeps the heights pointer without copying the data, so the field must outlive the
    // grid, and reallocated heights need a new one.
    const HeightField& field = *desc.heightField;
    // Rows run along Bullet's x (its grid width), columns along its z.
    auto grid = std::make_unique<btHeightfieldTerrainShape>(
        static_cast<int>(field.getNbRows()), static_cast<int>(field.getNbColumns()), field.bulletHeights(),
        desc.heightScale, field.lowestHeight() * desc.heightScale, field.highestHeight() * desc.heightScale, kUpAxisY,
        kFlipQuadEdges);
    // Heights are already multiplied by heightScale, so y stays at 1.
    grid->setLocalScaling(btVector3(desc.rowScale, 1, desc.columnScale));
    return grid;
}

Mat34 HeightFieldShape::gridCentre(const HeightFieldShapeDesc& desc)
{
    const HeightField& field = *desc.heightField;
    Mat34 centre;
    // Five rows at rowScale 2 span 8 units, so x is 4; heights from -100 to 300 at scale 0.01 put
    // y at 1.
    centre.t = Vec3{0.5f * static_cast<float>(field.getNbRows() - 1) * desc.rowScale,
                    0.5f * static_cast<float>(field.lowestHeight() + field.highestHeight()) * desc.heightScale,
                    0.5f * static_cast<float>(field.getNbColumns() - 1) * desc.columnScale};
    return centre;
}

// The grid is made before any member is set, so makeGrid is static and reads only the descriptor.
HeightFieldShape::HeightFieldShape(Actor& actor, const HeightFieldShapeDesc& desc)
    : Shape(actor, desc, makeGrid(desc)), m_HeightField(*desc.heightField), m_Centre(gridCentre(desc)),
      m_HeightScale(desc.heightScale),
      m_RowScale(desc.rowScale), m_ColumnScale(desc.columnScale), m_MaterialIndexHighBits(desc.materialIndexHighBits),
      m_HoleMaterial(desc.holeMaterial), m_MeshFlags(desc.meshFlags)
{
    m_HeightField.addShape(*this);
}

HeightFieldShape::~HeightFieldShape() { m_HeightField.removeShape(*this); }

void HeightFieldShape::saveToDesc(HeightFieldShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.heightField = &m_HeightField;
    desc.heightScale = m_HeightScale;
    desc.rowScale = m_RowScale;
    desc.columnScale = m_ColumnScale;
    desc.materialIndexHighBits = m_MaterialIndexHighBits;
    desc.holeMaterial = m_HoleMaterial;
    desc.meshFlags = m_MeshFlags;
}

void HeightFieldShape::heightFieldChanged()
{
    HeightFieldShapeDesc desc;
    saveToDesc(desc);
    m_Centre = gridCentre(desc);
    replaceCollisionShape(makeGrid(desc));
}

}  // namespace physicskit
