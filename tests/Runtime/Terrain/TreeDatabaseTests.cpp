/*
 * Exercises the tree database of a terrain: correcting, placing and removing instances, and
 * turning prototypes into records with measured sizes and copied materials. A probe object
 * registered as a user of the terrain records the change flags, and the tests read them through a
 * helper that also empties the list. Calls whose result is ignored therefore discard the messages
 * of the preparation, so that the next read holds just those of the operation under test.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"
#include "tests/Runtime/Terrain/TreeTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// A 33 x 33 terrain, 32 wide and 32.766 high, rising one unit per sample along x.
class TreeDatabaseTest : public TreeTest
{
protected:
    // The base set-up has to run first, as it clears the probe's list. The user is added after the
    // heights are filled in, so that the set-up's own changes do not reach it.
    void SetUp() override
    {
        TreeTest::SetUp();
        terrain = &MakeTerrain();
        terrain->GetHeightmap().SetSize(Vector3f(32, 32.766f, 32));
        FillHeights(*terrain, [](int x, int) { return 1000.0f * x / Heightmap::kMaxHeight; });
        MakeUser(*terrain);
        trees = &terrain->GetTreeDatabase();
    }

    // Empties the shared list as it reads, so two calls in a row give the flags once and then
    // nothing.
    std::vector<int> Heard()
    {
        std::vector<int> flags;
        for (const auto& message : TerrainChangeProbe::Received())
            flags.push_back(message.second);
        TerrainChangeProbe::Received().clear();
        return flags;
    }

    TerrainData* terrain = nullptr;
    TreeDatabase* trees = nullptr;
};
} // namespace

// Positions are clamped to 0..1 on each axis and indices to the prototypes there are: with three,
// 7 becomes 2 and -4 becomes 0. With none, both 5 and -2 end at -1, the index that stands for no
// prototype.
TEST_F(TreeDatabaseTest, UpdatingClampsPositionsAndIndicesAndTellsTheUsers)
{
    struct Case
    {
        int prototypes;
        Vector3f position;
        int index;
        Vector3f validPosition;
        int validIndex;
    };
    const Case cases[] = {{3, {1.2f, -0.3f, 0.5f}, 7, {1, 0, 0.5f}, 2},
                          {3, {0.25f, 0.5f, 0.75f}, -4, {0.25f, 0.5f, 0.75f}, 0},
                          {0, {0, 0, 0}, 5, {0, 0, 0}, -1},
                          {0, {0, 0, 0}, -2, {0, 0, 0}, -1}};
    for (const Case& c : cases)
    {
        // Prototypes without a prefab are reported in the log when they are set; this keeps those
        // lines out of the test's output.
        LogCapture quiet;
        trees->SetTreePrototypes(std::vector<TreePrototype>(static_cast<std::size_t>(c.prototypes)));
        trees->GetInstances() = {TreeAt(c.position, c.index)};
        // Drops the message sent for the new prototypes, leaving the one from the update.
        Heard();
        trees->UpdateTreeInstances();
        EXPECT_EQ(trees->GetInstances()[0].position, c.validPosition);
        EXPECT_EQ(trees->GetInstances()[0].index, c.validIndex);
        EXPECT_EQ(Heard(), std::vector<int>{kTreeInstancesChanged});
    }
}

TEST_F(TreeDatabaseTest, TreesArePlacedOnTheGround)
{
    // The given height of 0.9 is replaced. x = 0.5 is sample 16 of the ramp, 16 units high, which
    // is 16 / 32.766 of the terrain's height.
    trees->AddTree(TreeAt({0.5f, 0.9f, 0.25f}));
    EXPECT_NEAR(trees->GetInstances()[0].position.y, 16.0f / 32.766f, 1e-5f);
    EXPECT_EQ(Heard(), std::vector<int>{kTreeInstancesChanged});

    // Going straight into the list skips the placement that AddTree does, so this tree keeps its y
    // of 0 until the positions are recalculated.
    trees->GetInstances().push_back(TreeAt({0.25f, 0.0f, 1.0f}));
    FillHeights(*terrain, [](int, int) { return 0.5f; });
    Heard();
    trees->RecalculateTreePositions();
    for (const TreeInstance& tree : trees->GetInstances())
        EXPECT_NEAR(tree.position.y, 0.5f, 1e-4f);
    EXPECT_EQ(Heard(), std::vector<int>{kTreeInstancesChanged});
}

// Position and radius are in normalised terrain units, and prototype -1 matches any. A radius of 0
// still removes trees exactly at the centre. With 0.15 around x = 0.5, tree 2 is within reach at
// 0.1 and tree 3 is not at 0.4. The last case is 0.4 away along z, beyond its radius of 0.3,
// although x matches.
TEST_F(TreeDatabaseTest, RemovingTreesInACircle)
{
    struct Case
    {
        Vector2f position;
        float radius;
        int prototype;
        int removed;
        std::vector<int> left;
    };
    // Trees 0..3 at x 0.5, 0.5, 0.6, 0.9 (z 0.5), of prototypes 0, 1, 0, 1.
    const Case cases[] = {{{0.5f, 0.5f}, 0.0f, -1, 2, {2, 3}},
                          {{0.5f, 0.5f}, 0.15f, 0, 2, {1, 3}},
                          {{0.5f, 0.5f}, 0.15f, 1, 1, {0, 2, 3}},
                          {{0.55f, 0.5f}, 0.0f, -1, 0, {0, 1, 2, 3}},
                          {{0.5f, 0.1f}, 0.3f, -1, 0, {0, 1, 2, 3}}};
    for (const Case& c : cases)
    {
        LogCapture quiet;
        trees->SetTreePrototypes(std::vector<TreePrototype>(2));
        trees->GetInstances().clear();
        const float xs[] = {0.5f, 0.5f, 0.6f, 0.9f};
        for (int i = 0; i < 4; ++i)
        {
            trees->GetInstances().push_back(TreeAt({xs[i], 0, 0.5f}, i % 2));
            // The width scale serves as a tag: positions in the list shift when trees are removed,
            // but the tag still tells which ones are left and in what order.
            trees->GetInstances().back().widthScale = static_cast<float>(i);
        }
        Heard();
        EXPECT_EQ(trees->RemoveTrees(c.position, c.radius, c.prototype), c.removed);
        std::vector<int> left;
        for (const TreeInstance& tree : trees->GetInstances())
            left.push_back(static_cast<int>(tree.widthScale));
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(Heard().size(), c.removed > 0 ? 1u : 0u) << "only a removal tells the users";
    }
}

// At run time the call logs its message and leaves the prototype list alone.
TEST_F(TreeDatabaseTest, RemovingAPrototypeIsAnEditorOperation)
{
    trees->SetTreePrototypes({PrototypeOf(&MakeTreePrefab({-1, 0, -1}, {1, 2, 1}, {treeMaterial}))});
    LogCapture log;
    trees->RemoveTreePrototype(0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"only implemented in editor"});
    EXPECT_EQ(trees->GetTreePrototypes().size(), 1u);
}

TEST_F(TreeDatabaseTest, ARecordHoldsCopiesOfTheMaterialsAndTheMeasuredSize)
{
    GameObject& prefab = MakeTreePrefab({-2, 0, -3}, {2, 10, 3}, {treeMaterial}, "Fir");
    LogModeCapture log;
    Heard();
    trees->SetTreePrototypes({PrototypeOf(&prefab, 0.75f)});
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(Heard(), std::vector<int>{kPrototypesChanged});

    ASSERT_EQ(trees->GetPrototypes().size(), 1u);
    // The record is owned by the database and its contents are replaced by a refresh, so this
    // reference is used just up to that point.
    const TreeDatabase::Prototype& record = *trees->GetPrototypes()[0];
    EXPECT_EQ(record.prefab.GetInstanceID(), prefab.GetInstanceID());
    EXPECT_NE(static_cast<Mesh*>(record.mesh), nullptr);
    ASSERT_EQ(record.materials.size(), 1u);
    // A different object with the same shader: the record works on its own copy and the prefab's
    // material is left untouched. The imposter material is a further copy with another shader.
    EXPECT_NE(record.materials[0], treeMaterial);
    EXPECT_EQ(record.materials[0]->GetShader(), treeShader);
    EXPECT_NE(record.imposterMaterials[0], record.materials[0]);
    EXPECT_EQ(record.imposterMaterials[0]->GetShader(), imposterShader);
    EXPECT_EQ(record.materialColors[0], ColorRGBAf(1, 0.5f, 0.25f, 1));
    EXPECT_FLOAT_EQ(record.inverseAlphaCutoff[0], 2.0f);
    EXPECT_FLOAT_EQ(record.treeHeight, 10.0f);
    EXPECT_FLOAT_EQ(record.treeVisibleHeight, 10.0f);
    EXPECT_FLOAT_EQ(record.treeWidth, 5.7f);
    // Width over height: 5.7 / 10.
    EXPECT_FLOAT_EQ(record.treeAspectRatio, 0.57f);
    EXPECT_EQ(record.bounds.m_Center, Vector3f(0, 5, 0));
    EXPECT_FLOAT_EQ(record.bendFactor, 0.75f);

    // A refresh makes new copies and frees the old ones.
    const int oldCopy = record.materials[0]->GetInstanceID();
    // The old copy may be gone after this, so it is looked up by the ID taken before, and the
    // record is fetched afresh.
    trees->RefreshPrototypes();
    EXPECT_EQ(LookUpLoadedObject(oldCopy), nullptr);
    EXPECT_NE(trees->GetPrototypes()[0]->materials[0], nullptr);
}

// The missing properties fall back to white and an inverse cutoff of 1, and the imposter keeps the
// material's own shader. The record is still filled in; the unsuitable shader is merely logged,
// with the prefab as the message's object.
TEST_F(TreeDatabaseTest, AMaterialWithoutColourCutoffOrBillboardTagGetsDefaults)
{
    Material* plain = Keep(Material::CreateMaterial(*untaggedShader, 0));
    GameObject& prefab = MakeTreePrefab({-1, 0, -1}, {1, 0, 1}, {plain}, "Bush");
    LogModeCapture log;
    trees->SetTreePrototypes({PrototypeOf(&prefab)});
    const TreeDatabase::Prototype& record = *trees->GetPrototypes()[0];
    EXPECT_EQ(record.materialColors[0], ColorRGBAf(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(record.inverseAlphaCutoff[0], 1.0f);
    EXPECT_EQ(record.imposterMaterials[0]->GetShader(), untaggedShader);
    // A flat mesh has no height: its aspect ratio is 0, not a division by zero.
    EXPECT_FLOAT_EQ(record.treeHeight, 0.0f);
    EXPECT_FLOAT_EQ(record.treeAspectRatio, 0.0f);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "The tree Bush must use the Nature/Soft Occlusion shader. Otherwise "
                                        "billboarding/lighting will not work correctly.");
    EXPECT_EQ(log.entries()[0].mode, kLogLog);
    EXPECT_EQ(log.entries()[0].instanceID, prefab.GetInstanceID());
}

TEST_F(TreeDatabaseTest, BrokenPrototypesKeepEmptyRecordsAndSayWhy)
{
    // One good material and one missing: the record ends up with no materials at all, not with the
    // good one alone.
    GameObject& missingMaterial = MakeTreePrefab({-1, 0, -1}, {1, 2, 1}, {treeMaterial, nullptr}, "Oak");
    GameObject& noRenderer = MakeObject({"Transform", "MeshFilter"});
    noRenderer.SetName("Stump");
    GameObject& good = MakeTreePrefab({-1, 0, -1}, {1, 2, 1}, {treeMaterial}, "Fir");

    LogModeCapture log;
    trees->SetTreePrototypes(
        {PrototypeOf(nullptr), PrototypeOf(&noRenderer), PrototypeOf(&missingMaterial), PrototypeOf(&good)});
    ASSERT_EQ(log.entries().size(), 3u);
    const LoggedEntry expected[] = {
        {"A tree couldn't be loaded because the prefab is missing", kLogLog, 0},
        {"The tree Stump couldn't be instanced because the prefab contains no valid mesh renderer", kLogLog,
         noRenderer.GetInstanceID()},
        {"The tree Oak couldn't be instanced because one of the materials is missing", kLogLog,
         missingMaterial.GetInstanceID()}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(log.entries()[i].message, expected[i].message);
        EXPECT_EQ(log.entries()[i].mode, expected[i].mode);
        EXPECT_EQ(log.entries()[i].instanceID, expected[i].instanceID);
    }
    // One record per prototype, broken or not, so a tree's index finds the same entry in both
    // lists.
    const auto& records = trees->GetPrototypes();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(static_cast<Mesh*>(records[0]->mesh), nullptr);
    EXPECT_EQ(static_cast<Mesh*>(records[1]->mesh), nullptr);
    EXPECT_TRUE(records[2]->materials.empty());
    EXPECT_EQ(records[3]->materials.size(), 1u) << "a broken prototype stops no other";
}
