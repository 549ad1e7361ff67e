/*
 * Builds type trees from small sample types and checks names, sizes, indices, flags and memory
 * offsets node by node. Real objects go through BuildTypeTree, while plain structs go straight
 * through a TypeTreeTransfer that knows their address and size. Both end up in the types' Transfer
 * functions, whose call order fixes the order of the child nodes. The tests then look nodes up by
 * dotted path and compare their offsets with the real field addresses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// A bool followed by an int, the smallest layout in which alignment leaves a gap between two
// fields.
class FlagAndCountObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 22;
    static constexpr const char* kClassName = "FlagAndCountObject";
    static constexpr bool kIsAbstract = false;

    FlagAndCountObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    bool m_Enabled = false;
    int m_Count = 0;
};

template <class TransferFunction> void FlagAndCountObject::Transfer(TransferFunction& transfer)
{
    // The base goes first, but EditorExtension adds no nodes of its own, so m_Enabled becomes the
    // first child.
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    // Must directly follow the bool, because alignment is recorded on the field transferred last.
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
}

// Initialising this constant calls AddTestClass during static setup, before a test body creates
// the class.
const int kFlagAndCountRegistered = AddTestClass<FlagAndCountObject>();

struct ListHolder
{
    static const char* GetTypeString() { return "ListHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_List, "m_List");
    }
    std::vector<int> m_List;
};

// Mixes fixed and variable sizes: the list sits one struct deeper, the string comes late, and
// fixed-size fields stand on both sides of it.
struct NestedSample
{
    static const char* GetTypeString() { return "NestedSample"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Holder, "m_Holder");
        // The only field with kNoIndexMetaFlag, so the index test can compare it with its
        // neighbour m_Position.
        transfer.Transfer(m_Hidden, "m_Hidden", kNoIndexMetaFlag);
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Label, "m_Label");
        transfer.Transfer(m_Bounds, "m_Bounds");
    }
    ListHolder m_Holder;
    float m_Hidden = 0;
    Vector3f m_Position;
    std::string m_Label;
    AABB m_Bounds;
};

struct Shapes
{
    static const char* GetTypeString() { return "Shapes"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Target, "m_Target");
        transfer.TransferTypeless(m_Size, "m_Blob");
        // Follows TransferTypeless with the same count. The null pointer fits because m_Size is 0
        // and there are no bytes to move.
        transfer.TransferTypelessData(m_Size, nullptr);
        transfer.Transfer(m_Tint, "m_Tint");
    }
    PPtr<EditorExtension> m_Target;
    std::uint32_t m_Size = 0;
    ColorRGBA32 m_Tint;
};

// The tree of a NestedSample as it lies in memory.
void BuildSampleTree(NestedSample& sample, TypeTree& tree, std::uint32_t flags)
{
    // The address and size give the transfer the memory range from which it works out m_ByteOffset
    // for each field.
    TypeTreeTransfer transfer(tree, flags, &sample, sizeof(sample));
    transfer.Transfer(sample, "Base");
}

// Distance in bytes from the start of the object, the same measure as m_ByteOffset. The field must
// lie inside that object.
int OffsetInside(const void* object, const void* field)
{
    return static_cast<int>(static_cast<const char*>(field) - static_cast<const char*>(object));
}

// The path is relative to the given node and must exist there, since the result is a reference. A
// failed lookup prints the path.
const TypeTree& Child(const TypeTree& node, const char* path)
{
    const TypeTree* found = FindFieldByPath(node, path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(FlagAndCountObject)

TEST(TypeTreeTransferTests, AClassWithoutFieldsIsOneRootNode)
{
    EditorExtension* object = NewTestObject<EditorExtension>();
    TypeTree tree;
    BuildTypeTree(*object, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "EditorExtension");
    // An empty type has the fixed size 0, which differs from the -1 used for variable sizes.
    EXPECT_EQ(tree.m_ByteSize, 0);
    EXPECT_EQ(tree.m_Index, 0);
    EXPECT_EQ(tree.m_ByteOffset, 0);
    EXPECT_TRUE(tree.m_Children.empty());
    DestroySingleObject(object);
}

TEST(TypeTreeTransferTests, AlignedFieldIsMarkedAndPaddingIsNotCounted)
{
    FlagAndCountObject* object = NewTestObject<FlagAndCountObject>();
    TypeTree tree;
    BuildTypeTree(*object, tree, 0);
    EXPECT_EQ(tree.m_Type, "FlagAndCountObject");
    const TypeTree& enabled = Child(tree, "m_Enabled");
    const TypeTree& count = Child(tree, "m_Count");
    EXPECT_EQ(enabled.m_Type, "bool");
    EXPECT_EQ(enabled.m_ByteSize, 1);
    // Align() leaves its mark on the bool before it rather than adding a node, which is why
    // m_Count still gets index 2: root 0, m_Enabled 1, m_Count 2.
    EXPECT_EQ(enabled.m_MetaFlag, kAlignBytesMetaFlag);
    EXPECT_EQ(enabled.m_ByteOffset, OffsetInside(object, &object->m_Enabled));
    EXPECT_EQ(count.m_Index, 2);
    EXPECT_EQ(count.m_MetaFlag, 0u);
    // The parent gets a different flag from the aligned field, saying only that something below it
    // aligns.
    EXPECT_EQ(tree.m_MetaFlag, kAnyChildAlignsMetaFlag);
    // 1 byte for the bool plus 4 for the int. The three padding bytes in the stream are left out.
    EXPECT_EQ(tree.m_ByteSize, 5);

    // Building again starts from a fresh tree.
    BuildTypeTree(*object, tree, 0);
    // Still two children, not four, so the second build did not append to the first.
    EXPECT_EQ(tree.m_Children.size(), 2u);
    DestroySingleObject(object);
}

TEST(TypeTreeTransferTests, VariableSizesClimbToEveryAncestor)
{
    NestedSample sample;
    TypeTree tree;
    BuildSampleTree(sample, tree, 0);

    // A single variable-size field makes the whole chain above it variable: m_List gives -1 to
    // m_Holder, and m_Holder to the root.
    EXPECT_EQ(tree.m_ByteSize, -1);
    EXPECT_EQ(Child(tree, "m_Holder").m_ByteSize, -1);
    const TypeTree& list = Child(tree, "m_Holder.m_List");
    EXPECT_EQ(list.m_Type, "vector");
    EXPECT_EQ(list.m_ByteSize, -1);
    const TypeTree& array = Child(list, "Array");
    EXPECT_EQ(array.m_IsArray, 1);
    EXPECT_EQ(Child(array, "size").m_Type, "SInt32");
    // Elements are not in the object's memory.
    EXPECT_EQ(Child(array, "data").m_ByteOffset, -1);
    EXPECT_EQ(Child(array, "size").m_ByteOffset, -1);

    // Strings align themselves after their characters.
    const TypeTree& label = Child(tree, "m_Label");
    EXPECT_EQ(label.m_ByteSize, -1);
    EXPECT_EQ(label.m_MetaFlag, kAnyChildAlignsMetaFlag);
    // The alignment flag sits on the inner Array, so the string node above carries only
    // kAnyChildAlignsMetaFlag.
    EXPECT_EQ(Child(label, "Array").m_MetaFlag, 0x1u | kAlignBytesMetaFlag);
    EXPECT_EQ(Child(label, "Array.data").m_Type, "char");

    // Six floats of 4 bytes. Variable-size siblings do not affect a fixed-size node.
    EXPECT_EQ(Child(tree, "m_Bounds").m_ByteSize, 24);
}

TEST(TypeTreeTransferTests, CompactValueTypesMarkTheirMembersButPaddingIsNeverInherited)
{
    NestedSample sample;
    TypeTree tree;
    BuildSampleTree(sample, tree, 0);
    const TypeTree& position = Child(tree, "m_Position");
    EXPECT_EQ(position.m_ByteSize, 12);
    for (const TypeTree& member : position.m_Children)
        EXPECT_EQ(member.m_MetaFlag, kCompactValueTypeMetaFlag) << member.m_Name;
    // Offsets count from the root object, not from the parent, so z is measured from the start of
    // the sample.
    EXPECT_EQ(Child(tree, "m_Position.z").m_ByteOffset, OffsetInside(&sample, &sample.m_Position.z));

    // The root carries 0x8000 from the string, its later children do not.
    EXPECT_NE(tree.m_MetaFlag & kAnyChildAlignsMetaFlag, 0u);
    // m_Bounds comes after the string, so a flag leaking from the root into later children would
    // show here.
    EXPECT_EQ(Child(tree, "m_Bounds").m_MetaFlag & kAnyChildAlignsMetaFlag, 0u);
}

TEST(TypeTreeTransferTests, UnindexedFieldsGiveUpTheirNumberOnlyWhenAsked)
{
    NestedSample sample;
    TypeTree plain;
    BuildSampleTree(sample, plain, 0);
    const int hiddenIndex = Child(plain, "m_Hidden").m_Index;
    EXPECT_GT(hiddenIndex, 0);

    TypeTree skipping;
    BuildSampleTree(sample, skipping, kSkipIndexOfUnindexedFields);
    EXPECT_EQ(Child(skipping, "m_Hidden").m_Index, -1);
    // m_Position takes the number m_Hidden had in the plain tree, so skipping leaves no gap in the
    // numbering.
    EXPECT_EQ(Child(skipping, "m_Position").m_Index, hiddenIndex);
}

TEST(TypeTreeTransferTests, FieldPathsMatchWholeNamesOnly)
{
    NestedSample sample;
    TypeTree tree;
    BuildSampleTree(sample, tree, 0);
    const TypeTree& bounds = Child(tree, "m_Bounds");

    const TypeTree* centreX = FindFieldByPath(bounds, "m_Center.x");
    ASSERT_NE(centreX, nullptr);
    EXPECT_EQ(centreX->m_Father->m_Name, "m_Center");
    // The centre's x is the first float of the box, so its offset equals that of m_Bounds itself.
    EXPECT_EQ(centreX->m_ByteOffset, OffsetInside(&sample, &sample.m_Bounds));

    // In turn: a trailing dot, a mere prefix, an unknown member, an empty segment, an empty path
    // and wrong letter case. None may match.
    for (const char* path : {"m_Center.", "m_Cent", "m_Center.w", "m_Center..x", "", "m_center.x"})
        EXPECT_EQ(FindFieldByPath(bounds, path), nullptr) << path;
}

TEST(TypeTreeTransferTests, ReferencesAndTypelessDataHaveFixedShapes)
{
    Shapes shapes;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &shapes, sizeof(shapes));
    transfer.Transfer(shapes, "Base");

    const TypeTree& target = Child(tree, "m_Target");
    EXPECT_EQ(target.m_Type, "PPtr<EditorExtension>");
    EXPECT_EQ(target.m_ByteSize, 8);
    // The first number lies where the reference itself starts. The second has no place of its own
    // in memory and therefore gets -1.
    EXPECT_EQ(Child(target, "m_FileID").m_ByteOffset, OffsetInside(&shapes, &shapes.m_Target));
    EXPECT_EQ(Child(target, "m_PathID").m_ByteOffset, -1);
    EXPECT_EQ(Child(target, "m_PathID").m_MetaFlag, 0x1u);

    const TypeTree& blob = Child(tree, "m_Blob");
    EXPECT_EQ(blob.m_Type, "TypelessData");
    EXPECT_EQ(blob.m_IsArray, 1);
    EXPECT_EQ(blob.m_ByteSize, -1);
    EXPECT_EQ(blob.m_MetaFlag, kAlignBytesMetaFlag);
    // TransferTypeless received m_Size itself, so the size node points at that member even though
    // the blob's bytes have no field.
    EXPECT_EQ(Child(blob, "size").m_ByteOffset, OffsetInside(&shapes, &shapes.m_Size));
    EXPECT_EQ(Child(blob, "data").m_Type, "UInt8");

    const TypeTree& tint = Child(tree, "m_Tint");
    EXPECT_EQ(tint.m_Version, 2);
    EXPECT_EQ(Child(tint, "rgba").m_Type, "UInt32");
}
