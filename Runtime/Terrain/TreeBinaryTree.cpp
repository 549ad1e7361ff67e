/*
 * Partitions a terrain's trees by world position so that they can be culled and drawn cell by
 * cell. Build copies the list into a root and splits it recursively; Insert later walks one path
 * down with the same plane test, widening boxes on the way. Inserting drops the leaf's billboard
 * mesh, so the tree renderer builds a new one when it next draws the leaf whole.
 */
#include "Runtime/Terrain/TreeBinaryTree.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

namespace
{
constexpr float kMinSplitExtent = 1e-6f;

Vector3f ScaleBy(const Vector3f& v, const Vector3f& scale) { return Vector3f(v.x * scale.x, v.y * scale.y, v.z * scale.z); }
} // namespace

Vector3f TreePlacement::WorldPosition(const TreeInstance& tree) const
{
    return ScaleBy(tree.position, terrainSize) + position;
}

bool TreePlacement::HasRecord(const TreeInstance& tree) const
{
    return tree.index >= 0 && records != nullptr && tree.index < static_cast<int>(records->size());
}

AABB TreePlacement::WorldBox(const TreeInstance& tree) const
{
    const AABB& local = (*records)[tree.index]->bounds;
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    return AABB(ScaleBy(local.m_Center, scale) + WorldPosition(tree), ScaleBy(local.m_Extent, scale));
}

TreeBinaryTree::~TreeBinaryTree() { DestroyBillboardMesh(); }

void TreeBinaryTree::DestroyBillboardMesh()
{
    if (billboardMesh != nullptr)
        DestroySingleObject(billboardMesh);
    // A null mesh goes with state 0, which tells TreeRenderer to build a mesh before it draws the
    // leaf whole again.
    billboardMesh = nullptr;
    billboardState = 0;
}

std::unique_ptr<TreeBinaryTree> TreeBinaryTree::Build(const std::vector<TreeInstance>& trees,
                                                      const TreePlacement& placement, int limit)
{
    auto root = std::make_unique<TreeBinaryTree>();
    root->instances = trees;
    root->Split(placement, limit);
    return root;
}

void TreeBinaryTree::RecalculateBoundsAndPrototypes(const TreePlacement& placement)
{
    MinMaxAABB box;
    std::set<int> used;
    for (const TreeInstance& tree : instances)
        if (placement.HasRecord(tree))
        {
            box.EncapsulateAABB(placement.WorldBox(tree));
            used.insert(tree.index);
        }
    // Trees without a record add nothing here, so a node that holds no others gets the zero box.
    bounds = box.IsValid() ? MinMaxToAABB(box) : AABB::zero;
    usedPrototypes.assign(used.begin(), used.end());
}

void TreeBinaryTree::Split(const TreePlacement& placement, int limit)
{
    RecalculateBoundsAndPrototypes(placement);
    if (static_cast<int>(instances.size()) <= limit)
        return;
    MinMaxAABB positions;
    for (const TreeInstance& tree : instances)
        positions.Encapsulate(placement.WorldPosition(tree));
    const AABB spread = MinMaxToAABB(positions);
    // No vertical plane can part trees that stand on one spot, so they stay in one leaf even above
    // the limit.
    if (spread.m_Extent.x < kMinSplitExtent && spread.m_Extent.z < kMinSplitExtent)
        return;
    // The plane cuts the wider axis at its middle. Trees spread over x 0 to 1000 and z 0 to 400
    // have extents 500 and 200, so the plane is x = 500; a tree exactly on it counts as negative
    // and goes right.
    const Vector3f normal = spread.m_Extent.x > spread.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    splittingPlane.SetNormalAndPosition(normal, spread.m_Center);

    std::vector<TreeInstance> positive;
    std::vector<TreeInstance> negative;
    for (const TreeInstance& tree : instances)
        (OnPositiveSide(placement.WorldPosition(tree)) ? positive : negative).push_back(tree);
    // If rounding put all the trees on one side, splitting again would repeat the same step
    // without end.
    if (positive.empty() || negative.empty())
        return;
    instances.clear();
    usedPrototypes.clear();
    left = std::make_unique<TreeBinaryTree>();
    right = std::make_unique<TreeBinaryTree>();
    left->instances = std::move(positive);
    right->instances = std::move(negative);
    left->Split(placement, limit);
    right->Split(placement, limit);
}

bool TreeBinaryTree::Insert(const TreeInstance& tree, const TreePlacement& placement, int limit)
{
    const bool hasBox = placement.HasRecord(tree);
    const AABB box = hasBox ? placement.WorldBox(tree) : AABB::zero;
    const Vector3f position = placement.WorldPosition(tree);
    TreeBinaryTree* node = this;
    while (true)
    {
        if (hasBox)
        {
            // Boxes grow before the leaf is known to have room, so after a false return they cover
            // a tree the partition does not hold.
            MinMaxAABB grown(node->bounds.GetMin(), node->bounds.GetMax());
            grown.EncapsulateAABB(box);
            node->bounds = MinMaxToAABB(grown);
        }
        if (node->IsLeaf())
            break;
        node = node->OnPositiveSide(position) ? node->left.get() : node->right.get();
    }
    node->sortSector = -1;
    node->DestroyBillboardMesh();
    // With a limit of 500 a leaf takes its 1000th tree and refuses the next.
    if (static_cast<int>(node->instances.size()) >= 2 * limit)
        return false;
    // An empty leaf's bounds become exactly the tree's box.
    node->instances.push_back(tree);
    node->RecalculateBoundsAndPrototypes(placement);
    return true;
}
