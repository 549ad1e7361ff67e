// Files in each layout the reader accepts, spelled out byte by byte here
// rather than made by our writer, so a misreading that the writer shares
// with the reader still shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Be32(std::uint32_t v)
{
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}
Bytes Le32(std::uint32_t v)
{
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
Bytes Be16(std::uint16_t v) { return {std::uint8_t(v >> 8), std::uint8_t(v)}; }
Bytes Le16(std::uint16_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8)}; }
// A metadata string: its bytes and the closing 0.
Bytes Text(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}
Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// Version 8, little-endian, metadata at the end (193 bytes).
//   20   object 1: m_Value 42, m_Text "hi", m_Other (0, 2), m_Owned null, m_Numbers {5, -1}  (40 bytes)
//   60   object 2: m_Value 7, m_Text "", m_Other (1, 7), m_Owned null, m_Numbers {}          (28 bytes)
//   88   metadata (105 bytes): endianness, version text, target, type trees, path ID width,
//        two entries, one external reference (second path, GUID, type, path), trailing text
const Bytes kVersion8 = Cat({
    Be32(105), Be32(193), Be32(8), Be32(0), {0, 0, 0, 0},
    Le32(42), Le32(2), {'h', 'i', 0, 0}, Le32(0), Le32(2), Le32(0), Le32(0), Le32(2), Le32(5), Le32(0xFFFFFFFF),
    Le32(7), Le32(0), Le32(1), Le32(7), Le32(0), Le32(0), Le32(0),
    {0}, Text("3.5.5f3"), Le32(9), Le32(0), Le32(0),
    Le32(2),
    Le32(1), Le32(20), Le32(40), Le32(213), Le16(213), Le16(0),
    Le32(2), Le32(60), Le32(28), Le32(213), Le16(213), Le16(0),
    Le32(1), Text(""), Le32(0xA1), Le32(0xA2), Le32(0xA3), Le32(0xA4), Le32(0), Text("library/other"),
    Text(""),
});

// Version 5, little-endian, metadata at the end (114 bytes): no version text,
// no target, no path ID width; external references carry no second path.
//   20   object 3: m_Value -1, m_Text "", null references, m_Numbers {9}  (32 bytes)
//   52   metadata (62 bytes), trailing text "x"
const Bytes kVersion5 = Cat({
    Be32(62), Be32(114), Be32(5), Be32(0), {0, 0, 0, 0},
    Le32(0xFFFFFFFF), Le32(0), Le32(0), Le32(0), Le32(0), Le32(0), Le32(1), Le32(9),
    {0}, Le32(0),
    Le32(1),
    Le32(3), Le32(20), Le32(32), Le32(213), Le16(213), Le16(0),
    Le32(1), Le32(0x11111111), Le32(0x22222222), Le32(0x33333333), Le32(0x44444444), Le32(2), Text("Shared"),
    Text("x"),
});

// Version 9, little-endian, 64-bit path IDs, two external references (232 bytes).
//   20   metadata (149 bytes); entries of 24 bytes: path (1 << 32) + 5, and path 9 marked destroyed
//   169  padding to the data offset 176
//   176  object 5: m_Value 5, m_Text "", m_Other (2, 11), m_Owned (1, 4), m_Numbers {}  (28 bytes)
//   204  object 9: 28 zero bytes
const Bytes kVersion9Wide = Cat({
    Be32(149), Be32(232), Be32(9), Be32(176), {0, 0, 0, 0},
    Text("3.5.5f3"), Le32(9), Le32(0), Le32(1),
    Le32(2),
    Le32(5), Le32(1), Le32(0), Le32(28), Le32(213), Le16(213), Le16(0),
    Le32(9), Le32(0), Le32(28), Le32(28), Le32(213), Le16(213), Le16(1),
    Le32(2),
    Text("sp"), Le32(0x01020304), Le32(0), Le32(0), Le32(0), Le32(3), Text("Library/Other"),
    Text(""), Le32(0), Le32(0), Le32(0), Le32(0), Le32(0), Text("library/third"),
    Text(""),
    Zeros(7),
    Le32(5), Le32(0), Le32(2), Le32(11), Le32(1), Le32(4), Le32(0),
    Zeros(28),
});

// Version 9, big-endian (132 bytes): the metadata in big-endian order; the
// object data is never read, so the object keeps its constructed state.
//   20   metadata (82 bytes): one entry, path 4; one external reference
//   102  padding to the data offset 104
//   104  object 4: m_Value 42 (big-endian) and zeros  (28 bytes)
const Bytes kVersion9BigEndian = Cat({
    Be32(82), Be32(132), Be32(9), Be32(104), {1, 0, 0, 0},
    Text("3.5.5f3"), Be32(9), Be32(0), Be32(0),
    Be32(1),
    Be32(4), Be32(0), Be32(28), Be32(213), Be16(213), Be16(0),
    Be32(1),
    Text(""), Be32(0x01020304), Be32(0x05060708), Be32(0), Be32(0), Be32(7), Text("Library/Big"),
    Text(""),
    Zeros(2),
    Be32(42), Zeros(24),
});

class SerializedFileLayoutFixture : public ::testing::Test
{
protected:
    int Open(const Bytes& bytes, std::uint32_t options = 0)
    {
        const std::string path = folder.file("fixture" + std::to_string(++m_Files) + ".assets");
        WriteWholeFile(path, bytes);
        return manager.OpenFile("Fixture" + std::to_string(m_Files), path, options);
    }

    StoredSampleObject* Read(int index, std::int32_t pathID)
    {
        return DynamicCast<StoredSampleObject>(manager.ReadObject(index, pathID));
    }

    // The file index and path ID a reference read from a file points at.
    SerializedObjectIdentifier Target(const PPtr<Object>& reference)
    {
        SerializedObjectIdentifier identifier;
        EXPECT_TRUE(manager.GetRemapper().Lookup(reference.GetInstanceID(), identifier));
        return identifier;
    }

    SerializedFile& File(int index) { return *manager.GetStream(index); }

    quorva::test::TemporaryDirectory folder;
    TestPersistentManager manager;

private:
    int m_Files = 0;
};

TEST_F(SerializedFileLayoutFixture, VersionEightKeepsItsMetadataAtTheEnd)
{
    ASSERT_EQ(kVersion8.size(), 193u);
    const int index = Open(kVersion8);
    ASSERT_GE(index, 0);
    EXPECT_EQ(File(index).GetHighestPathID(), 2);
    ASSERT_EQ(File(index).GetExternalReferenceCount(), 1u);
    const ExternalReference& external = File(index).GetExternalReference(0);
    EXPECT_EQ(external.secondPath, "");
    EXPECT_EQ(external.guid.data[0], 0xA1u);
    EXPECT_EQ(external.guid.data[3], 0xA4u);
    EXPECT_EQ(external.pathName, "library/other");

    EXPECT_EQ(File(index).GetClassIDOfPath(3), -1);
    StoredSampleObject* second = Read(index, 2);
    StoredSampleObject* first = Read(index, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_Value, 42);
    EXPECT_EQ(first->m_Text, "hi");
    EXPECT_EQ(first->m_Other.GetInstanceID(), second->GetInstanceID());
    EXPECT_EQ(first->m_Numbers, (std::vector<int>{5, -1}));
    EXPECT_EQ(second->m_Value, 7);
    const SerializedObjectIdentifier outside = Target(second->m_Other);
    EXPECT_EQ(outside.serializedFileIndex, manager.IndexOfPathName("library/other", false));
    EXPECT_EQ(outside.pathID, 7);
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(SerializedFileLayoutFixture, VersionFiveHasNoVersionTextAndReadsOnlyAsBuiltInResources)
{
    ASSERT_EQ(kVersion5.size(), 114u);
    EXPECT_LT(Open(kVersion5), 0) << "objects without a version text fail the engine version rule";

    const int index = Open(kVersion5, SerializedFile::kBuiltinResourcesOption);
    ASSERT_GE(index, 0);
    ASSERT_EQ(File(index).GetExternalReferenceCount(), 1u);
    const ExternalReference& external = File(index).GetExternalReference(0);
    EXPECT_EQ(external.guid.data[1], 0x22222222u);
    EXPECT_EQ(external.type, 2);
    EXPECT_EQ(external.pathName, "Shared");

    StoredSampleObject* object = Read(index, 3);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_Value, -1);
    EXPECT_EQ(object->m_Numbers, (std::vector<int>{9}));
    EXPECT_EQ(object->GetHideFlags(), 0xF);
    DestroySingleObject(object);
}

TEST_F(SerializedFileLayoutFixture, WidePathIDsKeepTheirLowWordAndReferencesNameTheirFiles)
{
    ASSERT_EQ(kVersion9Wide.size(), 232u);
    const int index = Open(kVersion9Wide);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(File(index).IsObjectAvailable(5));
    EXPECT_FALSE(File(index).IsObjectAvailable(9)) << "marked destroyed";
    EXPECT_EQ(File(index).GetHighestPathID(), 9);
    ASSERT_EQ(File(index).GetExternalReferenceCount(), 2u);
    EXPECT_EQ(File(index).GetExternalReference(0).secondPath, "sp");
    EXPECT_EQ(File(index).GetExternalReference(0).guid.data[0], 0x01020304u);
    EXPECT_EQ(File(index).GetExternalReference(0).type, 3);
    EXPECT_EQ(File(index).GetExternalReference(1).pathName, "library/third");

    StoredSampleObject* object = Read(index, 5);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_Value, 5);
    const SerializedObjectIdentifier other = Target(object->m_Other);
    EXPECT_EQ(other.serializedFileIndex, manager.IndexOfPathName("library/third", false));
    EXPECT_EQ(other.pathID, 11);
    const SerializedObjectIdentifier owned = Target(object->m_Owned);
    EXPECT_EQ(owned.serializedFileIndex, manager.IndexOfPathName("LIBRARY/other", false)) << "any letter case";
    EXPECT_EQ(owned.pathID, 4);
    DestroySingleObject(object);
}

TEST_F(SerializedFileLayoutFixture, BigEndianMetadataReadsAndObjectsKeepTheirConstructedState)
{
    ASSERT_EQ(kVersion9BigEndian.size(), 132u);
    const int index = Open(kVersion9BigEndian);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(File(index).IsBigEndian());
    EXPECT_EQ(File(index).GetClassIDOfPath(4), 213);
    ASSERT_EQ(File(index).GetExternalReferenceCount(), 1u);
    EXPECT_EQ(File(index).GetExternalReference(0).guid.data[0], 0x01020304u);
    EXPECT_EQ(File(index).GetExternalReference(0).guid.data[1], 0x05060708u);
    EXPECT_EQ(File(index).GetExternalReference(0).type, 7);
    EXPECT_EQ(File(index).GetExternalReference(0).pathName, "Library/Big");

    StoredSampleObject* object = Read(index, 4);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_Value, 0);
    DestroySingleObject(object);
}
} // namespace
