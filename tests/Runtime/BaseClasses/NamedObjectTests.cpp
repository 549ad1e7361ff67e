/*
 * Tests NamedObject through a small concrete subclass, since the class itself can't be produced.
 * One test covers the name in memory: empty at first, replaced by SetName and emptied by null. The
 * other writes the object to bytes, reads it back from an empty name and checks how the type tree
 * describes the field.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

namespace
{
// NamedObject itself is abstract.
class TestAsset : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 49;
    static constexpr const char* kClassName = "TextAsset";
    static constexpr bool kIsAbstract = false;

    TestAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
};

TEST(NamedObject, IsAbstractWithTheObjectsOwnName)
{
    EXPECT_EQ(Object::Produce(NamedObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(GetBaseClassID(NamedObject::kClassID), 18);

    TestAsset* asset = NewTestObject<TestAsset>();
    EXPECT_STREQ(asset->GetName(), "");
    asset->SetName("Body");
    EXPECT_STREQ(asset->GetName(), "Body");
    // The same name keeps the stored text where it is.
    const char* stored = asset->GetName();
    // The temporary string has its own address, so equality has to be judged by content. An
    // unchanged pointer afterwards shows that the text was not stored anew.
    asset->SetName(std::string("Body").c_str());
    EXPECT_EQ(asset->GetName(), stored);
    asset->SetName(nullptr);
    EXPECT_STREQ(asset->GetName(), "");
    DestroyObjectLocked(asset);
}

TEST(NamedObject, NameIsStoredAsAnAlignedString)
{
    TestAsset* asset = NewTestObject<TestAsset>();
    asset->SetName("Arvie");
    std::vector<std::uint8_t> expected;
    AppendStreamedString(expected, "Arvie");
    // "Arvie" takes 12 bytes: 4 for the length, 5 for the text and 3 of padding. Exact equality
    // also shows that the name is the only field written.
    EXPECT_EQ(WriteObjectBytes(*asset), expected);

    std::vector<std::uint8_t> empty;
    AppendStreamedString(empty, "");
    // The object still holds "Arvie" here, so the read has to overwrite the old name even when the
    // stored length is 0.
    ReadObjectBytes(*asset, empty);
    EXPECT_STREQ(asset->GetName(), "");

    TypeTree tree;
    BuildTypeTree(*asset, tree, 0);
    const TypeTree* name = FindFieldByPath(tree, "m_Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->m_Type, "string");
    EXPECT_EQ(name->m_MetaFlag & 1u, 1u);
    DestroyObjectLocked(asset);
}
} // namespace
