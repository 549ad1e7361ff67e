#pragma once

#include <memory>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Mesh;

// Where a terrain's trees stand in the world: positions scale by the terrain
// size from the terrain's origin; a tree's box is its prototype's bounds scaled
// by its width and height. Trees whose index names no prototype record have
// no box.
struct TreePlacement
{
    Vector3f terrainSize;
    Vector3f position;
    const std::vector<std::unique_ptr<TreeDatabase::Prototype>>* records = nullptr;

    Vector3f WorldPosition(const TreeInstance& tree) const;
    bool HasRecord(const TreeInstance& tree) const;
    // Only for trees with a record.
    AABB WorldBox(const TreeInstance& tree) const;
};

// One cell of the tree renderer's partition of a terrain's trees: inner
// nodes split their trees by a vertical plane, leaves hold them and, while
// they are drawn whole from afar, one mesh of their billboard quads.
class TreeBinaryTree
{
public:
    static constexpr int kMaxTreesPerLeaf = 500;

    TreeBinaryTree() = default;
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    // A partition of the trees with at most limit trees a leaf, where they can be split.
    static std::unique_ptr<TreeBinaryTree> Build(const std::vector<TreeInstance>& trees,
                                                 const TreePlacement& placement, int limit);
    // Puts tree in its leaf; false when that leaf already holds twice limit
    // trees, and the partition should be built again.
    bool Insert(const TreeInstance& tree, const TreePlacement& placement, int limit);

    bool IsLeaf() const { return left == nullptr; }
    void DestroyBillboardMesh();

    std::vector<TreeInstance> instances;
    AABB bounds;
    Mesh* billboardMesh = nullptr;
    int sortSector = -1;
    int sector = 0;
    // 0 no mesh, 1 drawn whole this frame, -1 not drawn whole yet this frame.
    int billboardState = 0;
    Plane splittingPlane;
    std::vector<int> usedPrototypes;
    // Trees on the positive side of the plane.
    std::unique_ptr<TreeBinaryTree> left;
    std::unique_ptr<TreeBinaryTree> right;

private:
    void Split(const TreePlacement& placement, int limit);
    void RecalculateBoundsAndPrototypes(const TreePlacement& placement);
    bool OnPositiveSide(const Vector3f& point) const
    {
        return Dot(splittingPlane.normal, point) + splittingPlane.distance > 0.0f;
    }
};
