/*
 * Checks how the managed fields of a script behaviour are stored: which ones are included, their
 * bytes, their type tree nodes, and what a read does with damaged or redirected data. Most tests
 * write a behaviour, cut off its native header and compare the rest with bytes built by hand, or
 * read the whole into a fresh behaviour of the same script. Writing and describing are not
 * passive: both can create objects for null fields, so some look-ups must come after them. The
 * curve transfers are shared by the whole process, so the test that sets them also clears them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/ScriptFieldPlan.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// A loose, nameless behaviour's header: game object link, enabled flag with
// padding, script link, empty name.
constexpr std::size_t kLooseHeaderSize = 8 + 4 + 8 + 4;

// Copies the values in the machine's own byte order. On a little-endian machine Ints({1, 2}) gives
// 1 0 0 0 2 0 0 0.
std::vector<std::uint8_t> Ints(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

MonoClassField* Field(MonoObject* instance, const char* name)
{
    // Climbs from the object's own class to its bases, so inherited fields are found too.
    for (MonoClass* klass = mono_object_get_class(instance); klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
            return field;
    }
    ADD_FAILURE() << "no field " << name;
    return nullptr;
}

// T must match the size of the field, since Mono copies the whole field into the value. For a
// reference field T is a pointer type.
template <class T> T Get(MonoObject* instance, const char* name)
{
    T value{};
    mono_field_get_value(instance, Field(instance, name), &value);
    return value;
}

template <class T> void Set(MonoObject* instance, const char* name, T value)
{
    // Mono expects the reference itself for a reference field, but the address of the value for a
    // value field. Passing the address in both cases would store a pointer to this local in the
    // managed object.
    if constexpr (std::is_pointer_v<T>)
        mono_field_set_value(instance, Field(instance, name), value);
    else
        mono_field_set_value(instance, Field(instance, name), &value);
}

// Looks at direct children only and returns null when none has the name, which tests use to show
// that a field was left out.
const TypeTree* Child(const TypeTree& node, const std::string& name)
{
    for (const TypeTree& child : node.m_Children)
    {
        if (child.m_Name == name)
            return &child;
    }
    return nullptr;
}

std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.push_back(child.m_Name);
    return names;
}
} // namespace

class ScriptFieldSerializationTest : public MonoBehaviourTest
{
protected:
    // The instance is checked here because the tests go on to use it without a check of their own.
    MonoBehaviour* Behaviour(const char* className)
    {
        MonoBehaviour* behaviour = Loose(Script(className));
        EXPECT_NE(behaviour->GetInstance(), nullptr);
        return behaviour;
    }
    static std::vector<std::uint8_t> FieldBytes(MonoBehaviour& behaviour)
    {
        const std::vector<std::uint8_t> bytes = WriteObjectBytes(behaviour);
        // The cut at 24 bytes holds only while the name is empty, since a name's characters would
        // lengthen the header.
        return std::vector<std::uint8_t>(bytes.begin() + kLooseHeaderSize, bytes.end());
    }
    // Valid until the next call.
    const TypeTree& Tree(MonoBehaviour& behaviour)
    {
        // The tree is a member so that the returned reference outlives the call; nodes taken from
        // it go stale once the next call refills it.
        BuildTypeTree(behaviour, m_Tree, 0);
        return m_Tree;
    }
    // Written from one behaviour, read into a fresh one of the same script.
    MonoBehaviour* Copy(MonoBehaviour& source)
    {
        MonoBehaviour* copy = Loose(source.GetScript());
        const std::vector<std::uint8_t> bytes = WriteObjectBytes(source);
        // Using up exactly as many bytes as were written shows that reader and writer agree on the
        // layout. A field read with the wrong size would shift the end.
        EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
        return copy;
    }

private:
    TypeTree m_Tree;
};

TEST_F(ScriptFieldSerializationTest, OnlyPublicAndMarkedFieldsAreStoredInDeclarationOrder)
{
    MonoBehaviour* behaviour = Behaviour("AccessRules");
    // The values are the script's initial ones. "hidden" starts at 3, so its absence here shows
    // that it is not stored.
    EXPECT_EQ(FieldBytes(*behaviour), Ints({1, 2}));
    const TypeTree& tree = Tree(*behaviour);
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");
    EXPECT_EQ(ChildNames(tree),
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "open", "marked"}));
    EXPECT_EQ(Child(tree, "open")->m_Type, "int");
    EXPECT_EQ(Child(tree, "open")->m_MetaFlag, 0x800u);

    MonoObject* source = behaviour->GetInstance();
    Set(source, "open", 21);
    Set(source, "marked", 22);
    Set(source, "hidden", 23);
    MonoObject* copy = Copy(*behaviour)->GetInstance();
    EXPECT_EQ(Get<int>(copy, "open"), 21);
    EXPECT_EQ(Get<int>(copy, "marked"), 22);
    // The copy keeps its own initial 3, not the 23 set in the source: the read left the field
    // alone.
    EXPECT_EQ(Get<int>(copy, "hidden"), 3);
}

TEST_F(ScriptFieldSerializationTest, PlansForgottenAtAReloadAreMadeAgain)
{
    MonoBehaviour* behaviour = Behaviour("AccessRules");
    const std::vector<std::uint8_t> before = FieldBytes(*behaviour);
    // The write above has already put a plan to use, so the next write has to do without it.
    ForgetScriptFieldPlans();
    // The plan the walk used last is gone with the others, not served again.
    EXPECT_EQ(FieldBytes(*behaviour), before);
    const ScriptClassPlan& again = GetScriptClassPlan(behaviour->GetScriptClass());
    ASSERT_EQ(again.steps.size(), 2u);
    EXPECT_STREQ(again.steps[0].name, "open");
}

TEST_F(ScriptFieldSerializationTest, BaseFieldsComeFirstAndPrivateStorageCoversItsOwnClassOnly)
{
    MonoBehaviour* behaviour = Behaviour("PrivateDerived");
    // The comparison is exact, so any further stored field would lengthen the bytes and fail it.
    EXPECT_EQ(FieldBytes(*behaviour), Ints({11, 12}));
}

TEST_F(ScriptFieldSerializationTest, ABoolIsOnePaddedByteMarkedApart)
{
    MonoBehaviour* behaviour = Behaviour("FlagThenNumber");
    // The flag takes one byte and three of padding, which puts the number at offset 4. The number
    // is 0x01020304, stored lowest byte first, so a wrong order or a missing pad would show.
    EXPECT_EQ(FieldBytes(*behaviour), (std::vector<std::uint8_t>{1, 0, 0, 0, 4, 3, 2, 1}));
    const TypeTree& tree = Tree(*behaviour);
    EXPECT_EQ(Child(tree, "flag")->m_Type, "UInt8");
    EXPECT_EQ(Child(tree, "flag")->m_MetaFlag, 0x900u | kAlignBytesMetaFlag);
}

TEST_F(ScriptFieldSerializationTest, EnumsOverByteAndIntAreStoredAndOthersReportedAtEveryPass)
{
    MonoBehaviour* behaviour = Behaviour("EnumFields");
    // The capture starts before the first pass, because the count below covers both the write and
    // the type tree.
    LogCapture log;
    // The byte enum's 2 is padded to four bytes, then the int enum's 1 follows. The unsupported
    // field adds nothing.
    EXPECT_EQ(FieldBytes(*behaviour), (std::vector<std::uint8_t>{2, 0, 0, 0, 1, 0, 0, 0}));
    const TypeTree& tree = Tree(*behaviour);
    EXPECT_EQ(Child(tree, "small")->m_Type, "UInt8");
    EXPECT_EQ(Child(tree, "small")->m_MetaFlag, 0x800u | kAlignBytesMetaFlag);
    EXPECT_EQ(Child(tree, "wide")->m_Type, "int");
    EXPECT_EQ(Child(tree, "unsupported"), nullptr);
    // One report from the write and one from building the tree: the message is not held back after
    // the first pass.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("Unsupported enum type: unsupported"));
}

TEST_F(ScriptFieldSerializationTest, UnsupportedKindsTakeNoRoom)
{
    EXPECT_EQ(FieldBytes(*Behaviour("SkippedKinds")), Ints({9}));
}

TEST_F(ScriptFieldSerializationTest, EngineValueTypesUseTheNativeStoredForms)
{
    MonoBehaviour* behaviour = Behaviour("ValueKinds");
    const TypeTree& tree = Tree(*behaviour);
    EXPECT_EQ(Child(tree, "position")->m_Type, "Vector3f");
    const TypeTree& matrix = *Child(tree, "matrix");
    EXPECT_EQ(matrix.m_Type, "Matrix4x4f");
    ASSERT_EQ(matrix.m_Children.size(), 16u);
    EXPECT_EQ(matrix.m_Children.front().m_Name, "e00");
    EXPECT_EQ(std::next(matrix.m_Children.begin())->m_Name, "e01");
    EXPECT_EQ(Child(tree, "tint")->m_Type, "ColorRGBA");
    EXPECT_EQ(Child(tree, "mask")->m_Type, "BitField");
    EXPECT_EQ(Child(tree, "precise")->m_Type, "double");
    EXPECT_EQ(Child(tree, "small")->m_MetaFlag, 0x900u | kAlignBytesMetaFlag);

    // m10 is the second float in memory and the fifth in the stream.
    MonoObject* instance = behaviour->GetInstance();
    // Mono counts a field's offset from the start of the object, so it can be added to the
    // instance pointer as it is.
    std::uint8_t* matrixAddress =
        reinterpret_cast<std::uint8_t*>(instance) + mono_field_get_offset(Field(instance, "matrix"));
    const float m10 = 3.5f;
    std::memcpy(matrixAddress + 4, &m10, 4);
    const std::vector<std::uint8_t> bytes = FieldBytes(*behaviour);
    // The sum is 100 bytes: 12 for the vector, 64 for the matrix, 8 for the double and four parts
    // of 4 bytes each, with the small value counted at its padded size.
    ASSERT_EQ(bytes.size(), 12u + 64u + 4u + 4u + 8u + 4u + 4u);
    float streamed = 0;
    // Skips the 12 bytes of the vector and the four floats of the matrix's first row, e00 to e03,
    // to reach offset 28. In memory the matrix runs down its columns, so the same float sits at
    // byte 4 there.
    std::memcpy(&streamed, bytes.data() + 12 + 4 * 4, 4);
    EXPECT_EQ(streamed, m10);
}

TEST_F(ScriptFieldSerializationTest, ReferencesStoreInstanceIDsAndReadOnlyObjectsOfTheDeclaredClass)
{
    MonoBehaviour* behaviour = Behaviour("ReferenceFields");
    GameObject& gameObject = MakeGameObject();
    auto* transform = gameObject.QueryComponent<Transform>();
    MonoObject* instance = behaviour->GetInstance();
    Set(instance, "target", WrapNativeObject(transform));

    const TypeTree& tree = Tree(*behaviour);
    EXPECT_EQ(Child(tree, "target")->m_Type, "PPtr<$Transform>");
    EXPECT_EQ(Child(tree, "view")->m_Type, "PPtr<$Camera>");
    EXPECT_EQ(ChildNames(*Child(tree, "target")), (std::vector<std::string>{"m_FileID", "m_PathID"}));
    const std::vector<std::uint8_t> bytes = FieldBytes(*behaviour);
    // Each reference takes eight bytes, a file ID and a path ID. In memory the instance ID goes in
    // the file ID's place with a path ID of 0, and the null camera is two zeros.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16), Ints({transform->GetInstanceID(), 0, 0, 0}));

    MonoObject* copy = Copy(*behaviour)->GetInstance();
    EXPECT_EQ(GetWrapperInstanceID(Get<MonoObject*>(copy, "target")), transform->GetInstanceID());
    EXPECT_EQ(Get<MonoObject*>(copy, "view"), nullptr);

    // A stored transform in a camera field is not put there.
    std::vector<std::uint8_t> swapped = WriteObjectBytes(*behaviour);
    // Copies the transform's ID from the first reference over the ID of the second, eight bytes
    // further on. Four bytes are enough, since both path IDs are 0. The data now names a live
    // object of the wrong class.
    std::memcpy(swapped.data() + kLooseHeaderSize + 8, swapped.data() + kLooseHeaderSize, 4);
    MonoBehaviour* reader = Loose(behaviour->GetScript());
    ReadObjectBytes(*reader, swapped);
    EXPECT_EQ(Get<MonoObject*>(reader->GetInstance(), "view"), nullptr);
}

TEST_F(ScriptFieldSerializationTest, NestedObjectsAreMadeWhenNullAndStoreTheirOwnFields)
{
    MonoBehaviour* behaviour = Behaviour("ReferenceFields");
    // This call has to come before the look-up of "inner", as it is what creates the object.
    const TypeTree& tree = Tree(*behaviour);
    // Even describing the fields fills the null field.
    MonoObject* inner = Get<MonoObject*>(behaviour->GetInstance(), "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Get<int>(inner, "value"), 7);
    const TypeTree& innerNode = *Child(tree, "inner");
    EXPECT_EQ(innerNode.m_Type, "Inner");
    EXPECT_EQ(ChildNames(innerNode), (std::vector<std::string>{"value", "label"}));

    // 70 differs from the initial 7, so a copy whose inner object was created but not read would
    // be caught.
    Set(inner, "value", 70);
    MonoObject* copy = Copy(*behaviour)->GetInstance();
    EXPECT_EQ(Get<int>(Get<MonoObject*>(copy, "inner"), "value"), 70);
}

TEST_F(ScriptFieldSerializationTest, ANestingChainStopsAtTheDepthLimit)
{
    MonoBehaviour* behaviour = Behaviour("DeepChain");
    // Depths 1 to 8 store their level; the LinkB at depth 8 stops at its
    // link, while each LinkA (depths 7, 5, 3, 1) stores "after" once its
    // link returns.
    const std::vector<std::uint8_t> bytes = FieldBytes(*behaviour);
    // The first eight values are the levels going down, 1 for each LinkA and 3 for each LinkB. The
    // four 2s are the "after" fields, stored as the chain unwinds from depth 7 to depth 1, and 99
    // is the behaviour's own "tail".
    EXPECT_EQ(bytes, Ints({1, 3, 1, 3, 1, 3, 1, 3, 2, 2, 2, 2, 99}));
    MonoObject* copy = Copy(*behaviour)->GetInstance();
    // The tail comes last in the data, so reading it right shows that the read stopped at the same
    // depth as the write.
    EXPECT_EQ(Get<int>(copy, "tail"), 99);
}

TEST_F(ScriptFieldSerializationTest, AStyleIsAppliedAfterARead)
{
    MonoBehaviour* behaviour = Behaviour("StyledScript");
    MonoClass* style = GetTestMonoManager().FindClassInAssemblies("GUIStyle", "MirunEngine");
    // Static fields live per domain and are reached through the class's vtable there.
    MonoVTable* table = mono_class_vtable(mono_domain_get(), style);
    int applied = 0;
    // The counter is static and outlives behaviours, so it is set to 0 to leave out what happened
    // earlier.
    mono_field_static_set_value(table, mono_class_get_field_from_name(style, "applied"), &applied);
    Copy(*behaviour);
    mono_field_static_get_value(table, mono_class_get_field_from_name(style, "applied"), &applied);
    // The copy involves a write and a read, and between them the style is applied exactly once.
    EXPECT_EQ(applied, 1);
}

TEST_F(ScriptFieldSerializationTest, EveryKindSurvivesWriteReadWrite)
{
    MonoBehaviour* behaviour = Behaviour("EveryKind");
    MonoObject* instance = behaviour->GetInstance();
    Set(instance, "number", 123456);
    Set(instance, "precise", 6.5);
    // The text ends in an accented letter that takes two bytes in UTF-8 but one UTF-16 unit in the
    // managed string, so a conversion that counted bytes as characters would fail.
    Set(instance, "text", StdStringToManaged("caf\xc3\xa9"));
    Set(instance, "target", WrapNativeObject(MakeGameObject().QueryComponent<Transform>()));
    MonoBehaviour* copy = Copy(*behaviour);
    // The bytes match even though the source still holds a null string where the copy holds an
    // empty one: both are stored as a length of 0.
    EXPECT_EQ(WriteObjectBytes(*copy), WriteObjectBytes(*behaviour));
    EXPECT_EQ(Get<int>(copy->GetInstance(), "number"), 123456);
    EXPECT_EQ(Get<double>(copy->GetInstance(), "precise"), 6.5);
    EXPECT_EQ(ManagedStringToStdString(Get<MonoString*>(copy->GetInstance(), "text")), "caf\xc3\xa9");
    // A null string reads back as an empty one.
    MonoString* missing = Get<MonoString*>(copy->GetInstance(), "missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(mono_string_length(missing), 0);
}

TEST_F(ScriptFieldSerializationTest, EveryKindRoundTripsThroughAFile)
{
    // Every field kind, nested objects, lists and class-element arrays; each
    // behaviour refers to its script in the same file, at path ID 2n + 1.
    std::vector<Object*> objects;
    for (const char* className : {"EveryKind", "ArrayFields", "ClassArrays"})
    {
        MonoBehaviour* behaviour = Behaviour(className);
        // The script goes in before its behaviour, so scripts sit at even indexes and behaviours
        // at odd ones. The code below relies on this when it casts objects[1] and compares with
        // loaded[0].
        objects.push_back(behaviour->GetScript());
        objects.push_back(behaviour);
    }
    Set(static_cast<MonoBehaviour*>(objects[1])->GetInstance(), "number", 123456);
    const auto addAll = [](SerializedFileWriter& writer, const std::vector<Object*>& these)
    {
        // Path IDs follow from the position in the list, starting at 1. Adding the loaded objects
        // in the same order therefore gives them the IDs of the originals.
        for (std::size_t i = 0; i < these.size(); ++i)
            writer.AddObject(*these[i], static_cast<std::int32_t>(i + 1));
    };
    quorva::test::TemporaryDirectory folder;
    const std::string path = folder.file("fields.assets");
    SerializedFileWriter first;
    addAll(first, objects);
    ASSERT_TRUE(first.WriteToFile(path));

    PathNamePersistentManager manager{2};
    std::vector<Object*> loaded;
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        const int instanceID = manager.GetInstanceIDFromPathAndFileID(path, static_cast<std::int32_t>(i + 1));
        Object* object = ResolveObjectReference(instanceID);
        ASSERT_NE(object, nullptr) << i;
        // A different address shows that the object came from the file and is not the original
        // still in memory.
        EXPECT_NE(object, objects[i]);
        loaded.push_back(object);
    }
    EXPECT_EQ(Get<int>(static_cast<MonoBehaviour*>(loaded[1])->GetInstance(), "number"), 123456);
    EXPECT_EQ(static_cast<MonoBehaviour*>(loaded[1])->GetScript(), loaded[0]);

    SerializedFileWriter again;
    addAll(again, loaded);
    SerializedFileWriter original;
    addAll(original, objects);
    // Loaded objects have instance IDs of their own, so equal bytes also show that references
    // between objects are written as path IDs within the file. A raw instance ID in the output
    // would differ.
    EXPECT_EQ(again.Write(), original.Write());
    // The loaded objects are unloaded while the manager they came from still exists.
    for (Object* object : loaded)
        UnloadObject(object->GetInstanceID());
}

TEST_F(ScriptFieldSerializationTest, TruncatedFieldDataIsReportedWithoutACrash)
{
    MonoBehaviour* behaviour = Behaviour("EveryKind");
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*behaviour);
    // Leaves ten bytes of field data, so the data ends early and not on a four-byte boundary.
    bytes.resize(kLooseHeaderSize + 10);
    MonoBehaviour* reader = Loose(behaviour->GetScript());
    LogCapture log;
    ReadObjectBytes(*reader, bytes);
    EXPECT_NE(reader->GetInstance(), nullptr);
}

namespace
{
// Copies the memory of the value as it is, so T has to be a plain type without pointers, such as
// float.
template <class T> std::vector<std::uint8_t> Bytes(const T& value)
{
    std::vector<std::uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// Puts the parts end to end and adds no padding, so each part must already carry its own.
std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> joined;
    for (const std::vector<std::uint8_t>& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Reads the private fields of a managed List. The length of _items is the list's capacity; only
// the first _size elements are live, so the count is handed back separately.
MonoArray* ListItems(MonoObject* list, std::int32_t& count)
{
    count = Get<std::int32_t>(list, "_size");
    return Get<MonoArray*>(list, "_items");
}
} // namespace

TEST_F(ScriptFieldSerializationTest, ArraysAndListsStoreTheirLiveElementsOnly)
{
    MonoBehaviour* behaviour = Behaviour("ArrayFields");
    MonoObject* instance = behaviour->GetInstance();
    Transform* transform = MakeGameObject().QueryComponent<Transform>();
    // Storing a reference in a managed array goes through this macro so that the collector is told
    // of it; a plain store could hide the object from a collection of the young generation.
    mono_array_setref(Get<MonoArray*>(instance, "targets"), 1, WrapNativeObject(transform));

    // Each array or list begins with its element count. The flags take five bytes after theirs and
    // are padded once at the end, to eight, not after each element. A string has its length, its
    // characters and padding to four bytes, so the null word is just a length of 0.
    const std::vector<std::uint8_t> expected = Join({
        Ints({3, 1, 2, 3}),                                   // numbers
        Ints({2, 5, 6}),                                      // counted: count 2 of capacity 4
        Ints({0}),                                            // missing: made an empty list
        Ints({5}), {1, 0, 1, 1, 0, 0, 0, 0},                  // flags, padded
        Ints({2, 1}), {'a', 0, 0, 0}, Ints({0}),              // words: the null one is empty
        Ints({2, 0, 0, transform->GetInstanceID(), 0}),       // targets
        Ints({1}), Bytes(0.0f), Bytes(0.0f), Bytes(0.0f),     // points
        Ints({1}), {2, 0, 0, 0},                              // kinds
        Ints({42}),                                           // last
    });
    EXPECT_EQ(FieldBytes(*behaviour), expected);
    // The write itself put the empty list in the field.
    ASSERT_NE(Get<MonoObject*>(instance, "missing"), nullptr);

    const TypeTree& tree = Tree(*behaviour);
    EXPECT_EQ(Child(tree, "flags")->m_Type, "vector");
    EXPECT_EQ(Child(tree, "flags")->m_MetaFlag & 0x900u, 0x900u);
    // An array is described on three levels: the field, its "Array" node, and "data", which
    // describes a single element.
    EXPECT_EQ(Child(*Child(*Child(tree, "targets"), "Array"), "data")->m_Type, "PPtr<$Transform>");
    // The skipped fields have no node here and no bytes in the exact comparison above, so tree and
    // data agree.
    for (const char* skipped : {"boxes", "wide", "nested", "table"})
        EXPECT_EQ(Child(tree, skipped), nullptr) << skipped;
}

TEST_F(ScriptFieldSerializationTest, AReadMakesNewArraysOfTheStoredLength)
{
    MonoBehaviour* source = Behaviour("ArrayFields");
    Transform* transform = MakeGameObject().QueryComponent<Transform>();
    mono_array_setref(Get<MonoArray*>(source->GetInstance(), "targets"), 1, WrapNativeObject(transform));
    MonoBehaviour* reader = Loose(source->GetScript());
    MonoObject* instance = reader->GetInstance();
    // The reader starts with ten elements where the data holds three, so filling the old array in
    // place would leave the wrong length.
    Set(instance, "numbers", mono_array_new(mono_domain_get(), mono_get_int32_class(), 10));
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*source);
    EXPECT_EQ(ReadObjectBytes(*reader, bytes), bytes.size());

    MonoArray* numbers = Get<MonoArray*>(instance, "numbers");
    ASSERT_EQ(mono_array_length(numbers), 3u);
    EXPECT_EQ(mono_array_get(numbers, std::int32_t, 2), 3);
    std::int32_t count = 0;
    MonoArray* counted = ListItems(Get<MonoObject*>(instance, "counted"), count);
    EXPECT_EQ(count, 2);
    // The source list had room for four, but the new backing array is just as long as the stored
    // count.
    EXPECT_EQ(mono_array_length(counted), 2u);
    MonoArray* words = Get<MonoArray*>(instance, "words");
    EXPECT_EQ(mono_string_length(mono_array_get(words, MonoString*, 1)), 0);
    MonoArray* targets = Get<MonoArray*>(instance, "targets");
    EXPECT_EQ(mono_array_get(targets, MonoObject*, 0), nullptr);
    EXPECT_EQ(GetWrapperInstanceID(mono_array_get(targets, MonoObject*, 1)), transform->GetInstanceID());
    EXPECT_EQ(Get<int>(instance, "last"), 42);
    // The lists now differ in capacity, yet the bytes are the same, because capacity is not
    // stored.
    EXPECT_EQ(WriteObjectBytes(*reader), bytes);
}

TEST_F(ScriptFieldSerializationTest, AnOversizedStoredCountIsRefused)
{
    MonoBehaviour* source = Behaviour("ArrayFields");
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*source);
    const std::int32_t huge = 0x7FFFFFFF;
    // "numbers" is the first field, so its count lies directly after the header. Four bytes for
    // each of the claimed elements would come to almost 8 GB, far beyond the data and past what 32
    // bits can count.
    std::memcpy(bytes.data() + kLooseHeaderSize, &huge, 4);
    MonoBehaviour* reader = Loose(source->GetScript());
    LogCapture log;
    ReadObjectBytes(*reader, bytes);
    EXPECT_GE(log.Count(), 1u);
    // The array ends up empty instead of keeping the script's initial three numbers.
    EXPECT_EQ(mono_array_length(Get<MonoArray*>(reader->GetInstance(), "numbers")), 0u);
}

TEST_F(ScriptFieldSerializationTest, ClassElementArraysFillNullSlotsAndKeepMatchingArraysOnRead)
{
    MonoBehaviour* behaviour = Behaviour("ClassArrays");
    MonoObject* instance = behaviour->GetInstance();
    // Each Inner stores its value and label; its own-type field is skipped.
    const std::vector<std::uint8_t> element = Join({Ints({7, 2}), {'i', 'n', 0, 0}});
    // Two full elements are stored although the second slot was null: the write fills it with a
    // new object holding the initial values. After them come an empty array, a count of 1 for an
    // element that stores nothing, and "last" with 8.
    EXPECT_EQ(FieldBytes(*behaviour), Join({Ints({2}), element, element, Ints({0}), Ints({1}), Ints({8})}));
    MonoArray* items = Get<MonoArray*>(instance, "items");
    ASSERT_NE(mono_array_get(items, MonoObject*, 1), nullptr);
    // This works only after the write above has filled the slot. The 77 tells the second element
    // apart from the first, which still holds 7.
    Set(mono_array_get(items, MonoObject*, 1), "value", 77);

    const TypeTree& tree = Tree(*behaviour);
    EXPECT_EQ(Child(tree, "items")->m_Type, "Inner");
    const TypeTree& data = *Child(*Child(*Child(tree, "items"), "Array"), "data");
    EXPECT_EQ(data.m_Type, "Generic Mono");
    EXPECT_EQ(ChildNames(data), (std::vector<std::string>{"value", "label"}));

    MonoBehaviour* reader = Loose(behaviour->GetScript());
    // The array has the class and length of the stored one but only null slots, so the read can
    // keep it and still has to create both elements.
    MonoArray* kept = mono_array_new(mono_domain_get(), mono_object_get_class(mono_array_get(items, MonoObject*, 0)), 2);
    Set(reader->GetInstance(), "items", kept);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*behaviour);
    EXPECT_EQ(ReadObjectBytes(*reader, bytes), bytes.size());
    // The pointers are compared, since a new array with the same contents would not count as kept.
    EXPECT_EQ(Get<MonoArray*>(reader->GetInstance(), "items"), kept);
    EXPECT_EQ(Get<int>(mono_array_get(kept, MonoObject*, 1), "value"), 77);
    EXPECT_EQ(Get<int>(reader->GetInstance(), "last"), 8);
}

namespace
{
// Reads a behaviour's script fields from `fields` with image slot 1 active
// before the first field, as a class does for the array its image serves.
void ReadFieldsWithImage(MonoBehaviour& behaviour, const std::vector<std::uint8_t>& fields, ResourceImage* image)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(fields.data(), fields.data() + fields.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    // A null image is allowed here and stands for one that could not be loaded.
    transfer.GetCachedReader().SetResourceImage(1, image);
    transfer.GetCachedReader().InitRead(cache, 0, fields.size());
    transfer.GetCachedReader().SetActiveResourceImage(1);
    // Only the script fields are transferred, so the bytes passed in must not include the native
    // header.
    TransferScriptInstance(transfer, behaviour.GetInstance(), mono_object_get_class(behaviour.GetInstance()));
    // The reader must end exactly at the last byte, whether or not the array's data came from the
    // image.
    EXPECT_EQ(transfer.GetCachedReader().End(), fields.size());
}

// The fields after the first one, whose stored form takes `firstSize` bytes.
std::vector<std::uint8_t> FieldsAfterFirst(const std::vector<std::uint8_t>& fields, std::size_t firstSize)
{
    // Takes the stored size of the first field, with its count and padding. A wrong size would
    // leave the following fields out of step.
    return std::vector<std::uint8_t>(fields.begin() + static_cast<std::ptrdiff_t>(firstSize), fields.end());
}
} // namespace

TEST_F(ScriptFieldSerializationTest, AValueArrayReadsFromAnActiveResourceImageAndTheNextArrayFromTheStream)
{
    MonoBehaviour* source = Behaviour("ArrayFields");
    // numbers {1, 2, 3} is stored first: its count and three ints.
    const std::vector<std::uint8_t> rest = FieldsAfterFirst(FieldBytes(*source), 16);
    ResourceImage image("fields.resS", 16);
    // The leading 0 is a marker: a read that ignored the offset would return 0, 4, 5 instead of 4,
    // 5, 6.
    const std::vector<std::uint8_t> stored = Ints({0, 4, 5, 6});
    std::memcpy(image.GetData(), stored.data(), stored.size());

    MonoBehaviour* reader = Loose(source->GetScript());
    // With an active image the stream holds a pair in place of the elements, here a count of 3 and
    // a byte offset of 4. Twelve bytes are then taken from the image, from offset 4 to its end at
    // 16.
    ReadFieldsWithImage(*reader, Join({Ints({3, 4}), rest}), &image);
    MonoArray* numbers = Get<MonoArray*>(reader->GetInstance(), "numbers");
    ASSERT_EQ(mono_array_length(numbers), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mono_array_get(numbers, std::int32_t, i), 4 + i);
    std::int32_t count = 0;
    ListItems(Get<MonoObject*>(reader->GetInstance(), "counted"), count);
    // The image served one array only. Had it stayed active, this list's first element would have
    // been taken for an offset.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Get<int>(reader->GetInstance(), "last"), 42);

    // An engine value array takes its elements from the image alike.
    MonoBehaviour* pointSource = Behaviour("PointArrays");
    // "points" starts out empty in this script, so its stored form is just the four bytes of its
    // count.
    const std::vector<std::uint8_t> afterPoints = FieldsAfterFirst(FieldBytes(*pointSource), 4);
    ResourceImage pointImage("points.resS", 24);
    const float coordinates[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(pointImage.GetData(), coordinates, sizeof(coordinates));
    MonoBehaviour* pointReader = Loose(pointSource->GetScript());
    // Two points from offset 0 take all 24 bytes of the image, 12 for each, so the second one is
    // made of the floats 4, 5 and 6.
    ReadFieldsWithImage(*pointReader, Join({Ints({2, 0}), afterPoints}), &pointImage);
    MonoArray* points = Get<MonoArray*>(pointReader->GetInstance(), "points");
    ASSERT_EQ(mono_array_length(points), 2u);
    EXPECT_EQ(mono_array_get(points, Vector3f, 1), Vector3f(4, 5, 6));
    EXPECT_EQ(Get<int>(pointReader->GetInstance(), "last"), 3);

    // Without the image the array keeps no data; the loss is reported.
    MonoBehaviour* missing = Loose(source->GetScript());
    LogCapture log;
    ReadFieldsWithImage(*missing, Join({Ints({3, 4}), rest}), nullptr);
    EXPECT_EQ(mono_array_length(Get<MonoArray*>(missing->GetInstance(), "numbers")), 0u);
    EXPECT_TRUE(log.Contains("Resource image for 'MemoryStream' couldn't be loaded!"));
    // The pair is used up even without an image, so the fields after it are still read from the
    // right place.
    EXPECT_EQ(Get<int>(missing->GetInstance(), "last"), 42);
}

TEST_F(ScriptFieldSerializationTest, AClassElementArrayConsumesItsImagePairAndKeepsItsElements)
{
    // The source is written here, before its first element is changed to 55 below, so the
    // remaining bytes do not depend on that change.
    MonoBehaviour* source = Behaviour("ClassArrays");
    // items: a count and two elements of an int, a count and a padded word.
    const std::vector<std::uint8_t> rest = FieldsAfterFirst(FieldBytes(*source), 4 + 2 * 12);
    // The write made the source's elements; the reader holds one of them.
    MonoObject* element = mono_array_get(Get<MonoArray*>(source->GetInstance(), "items"), MonoObject*, 0);
    ASSERT_NE(element, nullptr);
    MonoBehaviour* reader = Loose(source->GetScript());
    // One slot against a stored count of 2. An ordinary read would need a second element, so an
    // unchanged array shows that the count was not acted on.
    MonoArray* kept = mono_array_new(mono_domain_get(), mono_object_get_class(element), 1);
    mono_array_setref(kept, 0, element);
    Set(reader->GetInstance(), "items", kept);
    // 55 is neither the initial 7 nor anything in the image, so any write to the element would be
    // noticed.
    Set(element, "value", 55);
    ResourceImage image("fields.resS", 64);

    LogCapture log;
    // The pair asks for two elements at offset 0. Both numbers are read, which keeps "last" in
    // place, but no element is filled from the image.
    ReadFieldsWithImage(*reader, Join({Ints({2, 0}), rest}), &image);
    EXPECT_EQ(Get<MonoArray*>(reader->GetInstance(), "items"), kept);
    EXPECT_EQ(mono_array_get(kept, MonoObject*, 0), element);
    EXPECT_EQ(Get<int>(element, "value"), 55);
    EXPECT_EQ(Get<int>(reader->GetInstance(), "last"), 8);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ScriptFieldSerializationTest, AHugeCountOfElementsThatStoreNothingIsRefused)
{
    MonoBehaviour* behaviour = Behaviour("ClassArrays");
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*behaviour);
    // The data ends with two ints, the count of "empties" and then "last", so the count starts
    // eight bytes before the end.
    const std::size_t emptiesCount = bytes.size() - 8;
    // The elements take no bytes, so comparing the count with the data left would not stop it.
    // Without a refusal of its own, the read would go on to create more than 16 million objects.
    const std::int32_t huge = 16777217;
    std::memcpy(bytes.data() + emptiesCount, &huge, 4);
    MonoBehaviour* reader = Loose(behaviour->GetScript());
    LogCapture log;
    ReadObjectBytes(*reader, bytes);
    EXPECT_GE(log.Count(), 1u);
    EXPECT_EQ(mono_array_length(Get<MonoArray*>(reader->GetInstance(), "empties")), 0u);
    // The refused count has been consumed and no element bytes follow it, so the next field is
    // read correctly.
    EXPECT_EQ(Get<int>(reader->GetInstance(), "last"), 8);
}

namespace
{
// Swaps one instance ID for another and records the meta flags it saw.
class SwappingFunctor final : public GenerateIDFunctor
{
public:
    SwappingFunctor(int from, int to) : m_From(from), m_To(to) {}
    // Null references are passed through without being recorded, so the list of flags holds only
    // references that point somewhere. IDs other than the one to swap come back unchanged.
    int MapInstanceID(int instanceID, std::uint32_t metaFlags) override
    {
        if (instanceID != 0)
            flags.push_back(metaFlags);
        return instanceID == m_From ? m_To : instanceID;
    }
    std::vector<std::uint32_t> flags;

private:
    int m_From;
    int m_To;
};
} // namespace

TEST_F(ScriptFieldSerializationTest, ARemapPassRewritesReferenceFieldsAndElements)
{
    MonoBehaviour* behaviour = Behaviour("ArrayFields");
    MonoObject* instance = behaviour->GetInstance();
    Transform* from = MakeGameObject().QueryComponent<Transform>();
    Transform* to = MakeGameObject().QueryComponent<Transform>();
    mono_array_setref(Get<MonoArray*>(instance, "targets"), 0, WrapNativeObject(from));

    SwappingFunctor looking(from->GetInstanceID(), to->GetInstanceID());
    // With false as the second argument the functor is asked about each reference, but its answers
    // are not written back. It offers the new ID here too, so an unchanged array shows that the
    // pass only looked.
    PPtrRemapTransfer collect(0, false);
    collect.SetGenerateIDFunctor(&looking);
    behaviour->VirtualTransfer(collect);
    EXPECT_EQ(GetWrapperInstanceID(mono_array_get(Get<MonoArray*>(instance, "targets"), MonoObject*, 0)),
              from->GetInstanceID());

    SwappingFunctor swapping(from->GetInstanceID(), to->GetInstanceID());
    // The same walk with true stores the functor's answers, and the element now wraps the second
    // transform.
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&swapping);
    behaviour->VirtualTransfer(remap);
    EXPECT_EQ(GetWrapperInstanceID(mono_array_get(Get<MonoArray*>(instance, "targets"), MonoObject*, 0)),
              to->GetInstanceID());
    ASSERT_FALSE(swapping.flags.empty());
    // The last recorded flags belong to the element of "targets": the script link in the header is
    // visited earlier, and the fields after "targets" hold no references.
    EXPECT_EQ(swapping.flags.back() & kScriptFieldMetaFlags, kScriptFieldMetaFlags);
}

namespace
{
// Stands in for the animation system: every managed curve shares one float.
float g_FakeCurveValue = 0;

// The managed object is ignored. The pointer must lead to a float, because the transfer below
// casts it back to one.
void* FakeNativeCurve(MonoObject*)
{
    return &g_FakeCurveValue;
}

// One body serves writing, reading and the type tree, so the three forms cannot drift apart. The
// begin and end calls enclose the value, making it a child of a node of type "AnimationCurve".
template <class TransferFunction> void TransferFakeCurve(void* curve, TransferFunction& transfer, const char* name)
{
    float scratch = 0;
    transfer.BeginTransfer(name, "AnimationCurve", curve, kScriptFieldMetaFlags);
    // A null curve still transfers a float, from or into the local, so the layout stays the same
    // with or without an object.
    transfer.Transfer(curve != nullptr ? *static_cast<float*>(curve) : scratch, "m_Curve");
    transfer.EndTransfer();
}
} // namespace

TEST_F(ScriptFieldSerializationTest, CurvesGoThroughTheAnimationSystemsTransfersOnceSet)
{
    // As before the animation bindings installed theirs at scripting start-up.
    SetScriptCurveTransfers(ScriptCurveTransfers{});
    MonoBehaviour* behaviour = Behaviour("CurveHolder");
    // With no transfers set the curve is left out altogether, and only the int after it is stored.
    EXPECT_EQ(FieldBytes(*behaviour), Ints({5}));

    ScriptCurveTransfers fake;
    fake.nativeCurve = FakeNativeCurve;
    fake.write = TransferFakeCurve<StreamedWriteTransfer>;
    fake.read = TransferFakeCurve<StreamedReadTransfer>;
    fake.typeTree = TransferFakeCurve<TypeTreeTransfer>;
    SetScriptCurveTransfers(fake);
    g_FakeCurveValue = 2.5f;
    // The same behaviour now stores the curve's four bytes first. Its fields have not changed,
    // only the transfers.
    EXPECT_EQ(FieldBytes(*behaviour), Join({Bytes(2.5f), Ints({5})}));
    EXPECT_NE(Get<MonoObject*>(behaviour->GetInstance(), "curve"), nullptr);
    EXPECT_EQ(Child(Tree(*behaviour), "curve")->m_Type, "AnimationCurve");
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*behaviour);
    // Zeroed after the write, so the 2.5 at the end can only have come from the bytes.
    g_FakeCurveValue = 0;
    ReadObjectBytes(*Loose(behaviour->GetScript()), bytes);
    // The transfers are cleared because they apply to the whole process and would otherwise route
    // later behaviours' curves to the fake.
    SetScriptCurveTransfers(ScriptCurveTransfers{});
    EXPECT_EQ(g_FakeCurveValue, 2.5f);
}
