/*
 * Builds partitions from lists of tree instances and checks their split planes, bounds and leaf
 * contents, then adds single trees to finished partitions. Instance positions are fractions of the
 * terrain; the shared placement turns them into world-space boxes through the prototype records.
 * Build has to come first, since Insert widens and fills the nodes it left behind.
 */
#include "Runtime/Terrain/TreeBinaryTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// A 100 x 10 x 100 terrain at (50, 0, 0) with one prototype: a box 2 wide and
// 4 high standing on its pivot.
struct Fixture
{
    Fixture()
    {
        records.push_back(std::make_unique<TreeDatabase::Prototype>());
        records[0]->bounds = AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
        placement.terrainSize = Vector3f(100, 10, 100);
        placement.position = Vector3f(50, 0, 0);
        // Points at this object's own vector, so a fixture has to stay where it was constructed.
        placement.records = &records;
    }
    std::vector<std::unique_ptr<TreeDatabase::Prototype>> records;
    TreePlacement placement;
};

// Tree(0.25f, 0.75f) stands at world (50 + 25, 0, 75).
TreeInstance Tree(float x, float z, int index = 0, float widthScale = 1.0f)
{
    TreeInstance tree;
    tree.position = Vector3f(x, 0, z);
    tree.widthScale = widthScale;
    tree.heightScale = 1.0f;
    tree.index = index;
    return tree;
}

// Relies on an inner node having both children; neither pointer is checked.
void VisitLeaves(const TreeBinaryTree& node, const std::function<void(const TreeBinaryTree&)>& visit)
{
    if (node.IsLeaf())
        return visit(node);
    VisitLeaves(*node.left, visit);
    VisitLeaves(*node.right, visit);
}
} // namespace

TEST(TreeBinaryTreeTest, BuildingSplitsAlongTheWiderSpreadUntilLeavesAreSmall)
{
    Fixture f;
    std::vector<TreeInstance> trees;
    // x runs over almost the whole terrain while z varies by just 0.02, so the split has to be
    // across x.
    for (int i = 0; i < 1200; ++i)
        trees.push_back(Tree(i / 1200.0f, 0.5f + (i % 3) * 0.01f));
    const auto root = TreeBinaryTree::Build(trees, f.placement, TreeBinaryTree::kMaxTreesPerLeaf);

    ASSERT_FALSE(root->IsLeaf());
    EXPECT_TRUE(root->instances.empty());
    EXPECT_TRUE(root->usedPrototypes.empty());
    EXPECT_EQ(root->splittingPlane.normal, Vector3f(1, 0, 0));
    // The first tree stands at x = 50 and its box reaches 1 further out.
    EXPECT_NEAR(root->bounds.GetMin().x, 49.0f, 1e-4f);
    EXPECT_NEAR(root->bounds.GetMax().y, 4.0f, 1e-4f);
    // The positive side goes left.
    EXPECT_GT(root->left->bounds.m_Center.x, root->right->bounds.m_Center.x);
    std::size_t total = 0;
    VisitLeaves(*root, [&](const TreeBinaryTree& leaf) {
        EXPECT_LE(leaf.instances.size(), 500u);
        EXPECT_EQ(leaf.usedPrototypes, std::vector<int>{0});
        total += leaf.instances.size();
    });
    // Together with the empty inner root, this shows that no tree is lost or stored twice.
    EXPECT_EQ(total, trees.size());
}

TEST(TreeBinaryTreeTest, TreesThatCannotBeSplitStayInOneLeaf)
{
    Fixture f;
    // All 2000 share one position, so no plane separates them and the leaf may exceed the limit of
    // 500.
    const std::vector<TreeInstance> stacked(2000, Tree(0.25f, 0.75f));
    EXPECT_TRUE(TreeBinaryTree::Build(stacked, f.placement, 500)->IsLeaf());
}

TEST(TreeBinaryTreeTest, TreesWithoutAPrototypeRecordHaveNoBox)
{
    Fixture f;
    const auto root = TreeBinaryTree::Build({Tree(0.5f, 0.5f), Tree(0.0f, 0.0f, -1), Tree(1.0f, 1.0f, 4)},
                                            f.placement, 500);
    // Indices -1 and 4 have no record, so just the middle tree at (100, 0, 50) shapes the bounds,
    // yet all three stay in the leaf.
    EXPECT_EQ(root->bounds, AABB(Vector3f(100, 2, 50), Vector3f(1, 2, 1)));
    EXPECT_EQ(root->usedPrototypes, std::vector<int>{0});
    EXPECT_EQ(root->instances.size(), 3u);
}

TEST(TreeBinaryTreeTest, InsertionGrowsTheWayDownAndFailsBeyondTwiceTheLimit)
{
    Fixture f;
    const auto root = TreeBinaryTree::Build(std::vector<TreeInstance>(999, Tree(0.5f, 0.5f)), f.placement, 500);
    ASSERT_TRUE(root->IsLeaf());
    root->sortSector = 3;
    // The tree stands at x = 110 and its doubled half width of 2 takes the bounds to 112. The
    // insertion also resets the sort sector, because the stored order no longer covers all trees.
    EXPECT_TRUE(root->Insert(Tree(0.6f, 0.5f, 0, 2.0f), f.placement, 500));
    EXPECT_EQ(root->instances.size(), 1000u);
    EXPECT_EQ(root->sortSector, -1);
    EXPECT_NEAR(root->bounds.GetMax().x, 112.0f, 1e-4f) << "grown by the wider tree's box";
    // 1000 is twice the limit of 500, so this tree is refused and the leaf stays as it was.
    EXPECT_FALSE(root->Insert(Tree(0.5f, 0.5f), f.placement, 500));
    EXPECT_EQ(root->instances.size(), 1000u);

    // An inner node sends the tree down its side; an empty leaf takes its box.
    std::vector<TreeInstance> two = {Tree(0.0f, 0.5f), Tree(1.0f, 0.5f)};
    const auto split = TreeBinaryTree::Build(two, f.placement, 1);
    ASSERT_FALSE(split->IsLeaf());
    split->left->instances.clear();
    // World x = 140 is on the positive side, hence left. The emptied leaf drops its old bounds,
    // while the root's grow to z = 0 - 0.5.
    EXPECT_TRUE(split->Insert(Tree(0.9f, 0.0f, 0, 0.5f), f.placement, 1));
    EXPECT_EQ(split->left->bounds, AABB(Vector3f(140, 2, 0), Vector3f(0.5f, 2, 0.5f)));
    EXPECT_NEAR(split->bounds.GetMin().z, -0.5f, 1e-4f);
}
