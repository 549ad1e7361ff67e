/*
 * Checks a table of 32 navigation layers by name lookup, cost access, stored bytes and type tree.
 * The fixture makes a fresh object for each test, so edits do not carry over. EditedLayerBytes
 * supplies a table that differs from the defaults, and ExpectLayerFlags builds a new type tree on
 * each call, so it sees the edit types the object holds at that moment.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
class NavMeshLayersTest : public ::testing::Test
{
protected:
    void SetUp() override { layers = NewTestObject<NavMeshLayers>(); }
    void TearDown() override { DestroyObjectLocked(layers); }

    std::vector<float> Costs() const
    {
        std::vector<float> costs;
        for (int index = 0; index < NavMeshLayers::kLayerCount; ++index)
            costs.push_back(layers->GetLayerCost(index));
        return costs;
    }

    NavMeshLayers* layers = nullptr;
};

TEST_F(NavMeshLayersTest, NamesMatchExactlyAndFirst)
{
    // The lowest matching index wins: the empty name finds layer 3, the first one without a name.
    // Case and trailing spaces count, and -1 means no match.
    struct NameCase
    {
        const char* name;
        int layer;
    } const cases[] = {{"Default", 0}, {"Not Walkable", 1}, {"Jump", 2}, {"jump", -1}, {"Jump ", -1}, {"", 3}};
    for (const NameCase& entry : cases)
        EXPECT_EQ(layers->GetNavMeshLayerFromName(entry.name), entry.layer) << entry.name;
}

TEST_F(NavMeshLayersTest, DefaultCostsAndOutOfRangeIndices)
{
    std::vector<float> expected(NavMeshLayers::kLayerCount, 1.0f);
    expected[2] = 2.0f;
    EXPECT_EQ(Costs(), expected);

    // These indices lie just outside 0 to 31. The comparison after the loop shows that no valid
    // layer took the refused cost.
    for (const int index : {-1, 32})
    {
        LogCapture log;
        layers->SetLayerCost(index, 5.0f);
        EXPECT_TRUE(log.Contains("Index out of bounds")) << index;
        EXPECT_EQ(layers->GetLayerCost(index), 0.0f) << index;
    }
    EXPECT_EQ(Costs(), expected);

    layers->SetLayerCost(31, 7.5f);
    EXPECT_EQ(layers->GetLayerCost(31), 7.5f);
}

// 32 stored records: layer 0 renamed "Walk" with cost 4, user layer 0
// (index 3) named "Water" with cost 3 and no edit rights, the rest defaults.
std::vector<std::uint8_t> EditedLayerBytes()
{
    std::vector<std::uint8_t> bytes;
    for (int index = 0; index < NavMeshLayers::kLayerCount; ++index)
    {
        // Layers 1 and 2 get empty names, so loading this stream also removes their built-in ones.
        const char* name = index == 0 ? "Walk" : index == 3 ? "Water" : "";
        const float cost = index == 0 ? 4.0f : index == 3 ? 3.0f : 1.0f;
        const int editType = index == 3 ? 0 : 3;
        // The order name, cost, editType must match the record's field order, or the reader would
        // take one field's bytes for another's.
        AppendStreamedString(bytes, name);
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&cost),
                     reinterpret_cast<const std::uint8_t*>(&cost) + sizeof(cost));
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&editType),
                     reinterpret_cast<const std::uint8_t*>(&editType) + sizeof(editType));
    }
    return bytes;
}

TEST_F(NavMeshLayersTest, ReadsStoredLayersAndWritesThemBackUnchanged)
{
    const std::vector<std::uint8_t> bytes = EditedLayerBytes();
    EXPECT_EQ(ReadObjectBytes(*layers, bytes), bytes.size());
    EXPECT_EQ(layers->GetNavMeshLayerFromName("Walk"), 0);
    EXPECT_EQ(layers->GetNavMeshLayerFromName("Water"), 3);
    EXPECT_EQ(layers->GetLayerCost(0), 4.0f);
    EXPECT_EQ(layers->GetLayerCost(3), 3.0f);
    EXPECT_EQ(WriteObjectBytes(*layers), bytes);
}

TEST_F(NavMeshLayersTest, ResetRestoresTheTableButKeepsUserNames)
{
    ReadObjectBytes(*layers, EditedLayerBytes());
    // Layer 3 comes after the three built-in layers, so its name survives while its cost falls
    // from 3 to 1. Layer 0 gets both back.
    layers->Reset();
    EXPECT_EQ(layers->GetNavMeshLayerFromName("Default"), 0);
    EXPECT_EQ(layers->GetNavMeshLayerFromName("Walk"), -1);
    EXPECT_EQ(layers->GetNavMeshLayerFromName("Water"), 3);
    EXPECT_EQ(layers->GetLayerCost(0), 1.0f);
    EXPECT_EQ(layers->GetLayerCost(3), 1.0f);
}

struct LayerFlags
{
    int layer;
    std::uint32_t name;
    std::uint32_t cost;
};

// The name and cost meta flags of the listed layers, alignment marks aside.
void ExpectLayerFlags(Object& object, const std::vector<LayerFlags>& cases)
{
    TypeTree tree;
    BuildTypeTree(object, tree, 0);
    for (const LayerFlags& entry : cases)
    {
        const TypeTree& record = *std::next(tree.m_Children.begin(), entry.layer);
        ASSERT_EQ(record.m_Children.size(), 3u);
        std::vector<std::uint32_t> flags;
        for (const TypeTree& field : record.m_Children)
            flags.push_back(field.m_MetaFlag & ~std::uint32_t(kAnyChildAlignsMetaFlag));
        EXPECT_EQ(flags, (std::vector<std::uint32_t>{entry.name, entry.cost, 17u})) << entry.layer;
    }
}

TEST_F(NavMeshLayersTest, TypeTreeNamesTheLayersInOrder)
{
    TypeTree tree;
    BuildTypeTree(*layers, tree, 0);
    std::vector<std::string> expectedNames = {"Built-in Layer 0", "Built-in Layer 1", "Built-in Layer 2"};
    // User layer n sits at index n + 3: 3 built-in and 29 user names fill the 32 places, and User
    // Layer 28 is index 31.
    for (int user = 0; user <= 28; ++user)
        expectedNames.push_back("User Layer " + std::to_string(user));
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(child.m_Type, "NavMeshLayerData");
        std::vector<std::string> fields;
        for (const TypeTree& field : child.m_Children)
            fields.push_back(field.m_Name);
        EXPECT_EQ(fields, (std::vector<std::string>{"name", "cost", "editType"}));
        names.push_back(child.m_Name);
    }
    EXPECT_EQ(names, expectedNames);
}

TEST_F(NavMeshLayersTest, TypeTreeHidesWhatTheCurrentEditTypeLocks)
{
    // 16 marks a locked field. At first the name is locked on layers 0 to 2 and the cost on layer
    // 1, while layer 3 is open.
    ExpectLayerFlags(*layers, {{0, 16, 0}, {1, 16, 16}, {2, 16, 0}, {3, 0, 0}});
    ReadObjectBytes(*layers, EditedLayerBytes());
    // The stored edit types decide now: layer 0 was loaded with 3 and opens fully, layer 3 with 0
    // and locks both fields.
    ExpectLayerFlags(*layers, {{0, 0, 0}, {3, 16, 16}});
}
} // namespace
