#pragma once

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

class TerrainData;
namespace physicskit {
class Shape;
}

// Makes a terrain solid: a static height-field shape from its terrain data's
// heightmap, placed at the game object's position (its rotation and scale
// never reach the terrain), and while playing one static capsule actor per
// tree whose prototype carries a capsule collider.
class TerrainCollider final : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 154;
    static constexpr const char* kClassName = "TerrainCollider";
    static constexpr bool kIsAbstract = false;

    TerrainCollider(MemLabelId label, ObjectCreationMode mode);
    ~TerrainCollider() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void InitializeClass();

    // Loads the terrain data if needed; null when there is none.
    TerrainData* GetTerrainData() const;
    // Another terrain data rebuilds the shape on it; the same one changes nothing.
    void SetTerrainData(int instanceID);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    // (1 / size) of the terrain when the shape was last made, for texture
    // coordinates of ray hits.
    const Vector3f& GetInverseSize() const { return m_InverseSize; }
    // The first shape of each tree actor.
    const std::vector<physicskit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }

    // Public so that the heightmap can rebuild the shapes that use it.
    void Create(Rigidbody* ignoreBody) override;
    // Also releases the tree actors and leaves the heightmap's list.
    void Cleanup() override;
    void TransformChanged(int changeMask) override;
    void SetPoseFromTransform() override;

protected:
    // The transform's scale never affects the terrain shape.
    void ScaleChanged() override {}
    void GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const override;

private:
    void CreateTreeColliders(TerrainData& terrain);
    void ReleaseTreeColliders();

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders = true;
    IntrusiveListNode<TerrainCollider> m_HeightmapNode{this};
    std::vector<physicskit::Shape*> m_TreeShapes;
    Vector3f m_InverseSize{1.0f, 1.0f, 1.0f};
};

template <class TransferFunction> void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}
