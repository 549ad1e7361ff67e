/*
 * Checks the tag and layer tables through the free lookup functions and through the bytes the tag
 * manager reads and writes. The lookup functions take no manager, so what a test registers
 * outlives its manager, and teardown has to restore the default tables for the next test. One
 * helper builds stored bytes for the manager to read and another turns written bytes back into a
 * tag list, so reading and writing are checked apart as well as in a round trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
class TagManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { manager = NewTestObject<TagManager>(); }
    void TearDown() override
    {
        DestroyObjectLocked(manager);
        // Without this, a tag such as "Enemy" left at 20000 by one test would still be found by
        // the test that expects -1 for it.
        RegisterDefaultTagsAndLayerMasks();
    }

    // A stored tag manager: the tag list, then the 32 layer names.
    static std::vector<std::uint8_t> StoredTables(const std::vector<std::string>& tags,
                                                  const std::vector<std::pair<int, std::string>>& layerNames)
    {
        std::vector<std::uint8_t> bytes;
        AppendStreamedCount(bytes, static_cast<std::uint32_t>(tags.size()));
        for (const std::string& tag : tags)
            AppendStreamedString(bytes, tag);
        // The stream carries no layer index, so each of the 32 layers needs an entry, an empty one
        // if it has no name; a skipped layer would shift the names after it.
        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            std::string name;
            for (const auto& [index, text] : layerNames)
            {
                if (index == layer)
                    name = text;
            }
            AppendStreamedString(bytes, name);
        }
        return bytes;
    }

    // The tag list is the first field written, so it can be read back alone and the layer names
    // behind it are left unread.
    std::vector<std::string> WrittenTags()
    {
        const std::vector<std::uint8_t> bytes = WriteObjectBytes(*manager);
        std::vector<std::string> tags;
        ReadTransferredTags(bytes, tags);
        return tags;
    }

    static void ReadTransferredTags(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& tags)
    {
        dynamic_array<std::uint8_t> buffer(kMemDefault);
        buffer.Assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader cache(buffer);
        StreamedReadTransfer transfer;
        transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
        transfer.Transfer(tags, "tags");
    }

    TagManager* manager = nullptr;
};

TEST_F(TagManagerTest, DefaultTagsAndLayersAreNamed)
{
    struct TagCase
    {
        const char* name;
        int tag;
    } const tags[] = {{"Untagged", 0}, {"Respawn", 1}, {"Finish", 2}, {"EditorOnly", 3}, {"MainCamera", 5},
                      {"Player", 6},   {"GameController", 7}, {"Enemy", -1}, {"", -1}};
    for (const TagCase& tag : tags)
    {
        EXPECT_EQ(StringToTag(tag.name), tag.tag) << tag.name;
        // -1 means that no tag has the name, so only the names that were found are looked up in
        // reverse.
        if (tag.tag >= 0)
        {
            EXPECT_EQ(TagToString(tag.tag), tag.name);
        }
    }
    // 4 lies in the gap between EditorOnly (3) and MainCamera (5); a number without a tag gives
    // the empty string.
    EXPECT_EQ(TagToString(4), "");

    EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(NameToLayer("Water"), 4);
    EXPECT_EQ(NameToLayer(""), -1);
    EXPECT_EQ(GetDefaultLayer(), 0);
    // Layer 3 is in range but unnamed, so it gives an empty name without a message. 32 and -1 lie
    // outside 0 to 31 and add one message each.
    LogCapture log;
    EXPECT_EQ(LayerToString(1), "TransparentFX");
    EXPECT_EQ(LayerToString(3), "");
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(LayerToString(32), "");
    EXPECT_EQ(LayerToString(-1), "");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Layer index out of bounds", "Layer index out of bounds"}));
}

TEST_F(TagManagerTest, DuplicateRegistrationsKeepTheFirstAndAreNoted)
{
    LogCapture log;
    RegisterTag(20000, "Player");
    RegisterTag(6, "Hero");
    RegisterLayer(9, "Water");
    RegisterLayer(0, "Ground");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Default GameObject Tag: Player already registered",
                                                        "Default GameObject Tag for name: Hero already registered",
                                                        "Default GameObject BitMask: Water already registered",
                                                        "Default GameObject BitMask for name: Ground already "
                                                        "registered"}));
    // Each direction keeps its own first entry. Number 20000 was free and now gives "Player",
    // while that name still gives 6; "Hero" was free and now gives 6, while 6 still gives
    // "Player".
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(StringToTag("Hero"), 6);
    EXPECT_EQ(TagToString(20000), "Player");
    EXPECT_EQ(TagToString(6), "Player");
    EXPECT_EQ(NameToLayer("Water"), 4);
    EXPECT_EQ(LayerToString(9), "Water");
    EXPECT_EQ(LayerToString(0), "Default");
    EXPECT_EQ(NameToLayer("Ground"), 0);
}

TEST_F(TagManagerTest, ReadingRegistersUserTagsAndUserLayersOverTheDefaults)
{
    // This tag is not in the stored list, so its loss below shows that reading replaces the user
    // tags and does not add to them.
    RegisterTag(20005, "Stale");
    LogCapture log;
    ReadObjectBytes(*manager, StoredTables({"Enemy", ""}, {{0, "Renamed"}, {2, "Other"}, {8, "Ground"},
                                                           {9, "Ground"}, {12, "Sky"}}));
    // The place in the list decides the number: entry 0 becomes 20000, and the empty entry 1 gives
    // 20001 no name.
    EXPECT_EQ(StringToTag("Enemy"), 20000);
    EXPECT_EQ(TagToString(20001), "");
    EXPECT_EQ(StringToTag("Stale"), -1);
    EXPECT_EQ(StringToTag("Player"), 6);

    // Stored names for layers 0 and 2 are passed over without a message; only layers from 8 up
    // take theirs from the stream.
    EXPECT_EQ(LayerToString(0), "Default");
    EXPECT_EQ(LayerToString(2), "Ignore Raycast");
    EXPECT_EQ(NameToLayer("Renamed"), -1);
    EXPECT_EQ(LayerToString(9), "Ground");
    EXPECT_EQ(NameToLayer("Ground"), 8);
    EXPECT_EQ(NameToLayer("Sky"), 12);
    // Unnamed user layers are entered too: the empty name finds the lowest.
    EXPECT_EQ(NameToLayer(""), 10);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Default GameObject BitMask: Ground already registered"});

    // The closing empty entry is not written twice.
    EXPECT_EQ(WrittenTags(), (std::vector<std::string>{"Enemy", ""}));
}

TEST_F(TagManagerTest, WrittenTagListsAlwaysEndWithOneEmptyEntry)
{
    EXPECT_EQ(WrittenTags(), std::vector<std::string>{""});
    RegisterTag(20000, "Enemy");
    RegisterTag(30000, "Last");
    // One past 30000, the last number whose tag is written, so "Beyond" is missing below. The
    // numbers between 20000 and 30000 that have no tag leave no entries either.
    RegisterTag(30001, "Beyond");
    EXPECT_EQ(WrittenTags(), (std::vector<std::string>{"Enemy", "Last", ""}));
}

TEST_F(TagManagerTest, RoundTripKeepsUserTagsAndLayerNames)
{
    RegisterTag(20000, "Enemy");
    RegisterTag(20001, "Pickup");
    RegisterLayer(31, "Overlay");
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*manager);
    // Puts the tables back to the defaults, so that the names found afterwards can only have come
    // from the bytes.
    RegisterDefaultTagsAndLayerMasks();
    ReadObjectBytes(*manager, bytes);
    EXPECT_EQ(StringToTag("Pickup"), 20001);
    EXPECT_EQ(NameToLayer("Overlay"), 31);
    EXPECT_EQ(WriteObjectBytes(*manager), bytes);
}

TEST_F(TagManagerTest, TypeTreeNamesTheFieldsWithTheirFlags)
{
    TypeTree tree;
    BuildTypeTree(*manager, tree, 0);
    struct FieldCase
    {
        const char* path;
        const char* type;
        std::uint32_t metaFlags;
    } const fields[] = {{"tags", "vector", 0x800},
                        {"Builtin Layer 0", "string", 16},
                        {"Builtin Layer 7", "string", 16},
                        {"User Layer 8", "string", 0},
                        {"User Layer 31", "string", 0}};
    for (const FieldCase& field : fields)
    {
        const TypeTree* node = FindFieldByPath(tree, field.path);
        ASSERT_NE(node, nullptr) << field.path;
        EXPECT_EQ(node->m_Type, field.type) << field.path;
        // Other flag bits may be set on the node; the mask leaves just the two under test.
        EXPECT_EQ(node->m_MetaFlag & (0x800 | 16), field.metaFlags) << field.path;
    }
    // One tag list and 32 layer names make 33.
    EXPECT_EQ(tree.m_Children.size(), 33u);
}
} // namespace
