/*
 * Checks which serialized files open, what their objects read back as, and which log messages go
 * with a refusal. The header and metadata tests build a file with SerializedFileWriter or by hand,
 * often change a few bytes at computed offsets, and open the result from memory; the object tests
 * go through a file on disk and a TestPersistentManager. The header refusals in the table are
 * silent while corrupt metadata is logged, so a LogCapture has to exist before the open it
 * observes. Byte offsets depend on the version: version 9 keeps its metadata right after the
 * header, the older versions used here at the end of the file.
 */
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// Owns a copy of the bytes split into the reader's memory blocks.
class MemoryImage
{
public:
    // The blocks are pointers into m_Bytes, not copies, so the image must stay in place while a
    // file reads from it. The max with 1 gives even an empty image one block, so the reader is not
    // handed an empty list.
    explicit MemoryImage(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes))
    {
        for (std::size_t offset = 0; offset < std::max<std::size_t>(m_Bytes.size(), 1);
             offset += SerializedFile::kMemoryBlockSize)
            m_Blocks.push_back(m_Bytes.data() + offset);
    }
    bool Open(SerializedFile& file, std::uint32_t options = 0)
    {
        return file.OpenFromMemory(m_Blocks.data(), m_Bytes.size(), 0, options);
    }

private:
    std::vector<std::uint8_t> m_Bytes;
    std::vector<std::uint8_t*> m_Blocks;
};

bool OpensFromMemory(const std::vector<std::uint8_t>& bytes, std::uint32_t options = 0)
{
    SerializedFile file;
    MemoryImage image(bytes);
    return image.Open(file, options);
}

// The header stores its integers high byte first: 0x01020304 goes in as 1, 2, 3, 4. The four bytes
// are overwritten, not inserted, so they must already exist.
void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t GetBigEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

std::vector<std::uint8_t> FileWithObject(std::uint32_t version, std::size_t objectSize = 8)
{
    SerializedFileWriter::Settings settings;
    settings.version = version;
    SerializedFileWriter writer(settings);
    // Eight zero bytes are fewer than the 28 a StoredSampleObject needs at least, which does not
    // matter to tests that open the file without reading the object.
    writer.AddObjectBytes(1, StoredSampleObject::kClassID, std::vector<std::uint8_t>(objectSize, 0));
    return writer.Write();
}

std::vector<std::uint8_t> EmptyFile(std::uint32_t version)
{
    SerializedFileWriter::Settings settings;
    settings.version = version;
    return SerializedFileWriter(settings).Write();
}

// The entry of the only object (version 8 or 9): where its byte size is stored.
std::size_t ByteSizeFieldOfOnlyEntry(const std::vector<std::uint8_t>& bytes, std::uint32_t version)
{
    // Version 9 metadata follows the 20-byte header. In version 8 it is the last block of the
    // file, so it starts at file size minus metadata size, plus one for the endianness byte in
    // front of it. For version 9 the final result is 20 + 8 + 16 + 8 = 52, the first 8 being the
    // text 3.5.5f3 with its terminator.
    const std::size_t metadataStart =
        version == 9 ? 20 : GetBigEndian(bytes, 4) - GetBigEndian(bytes, 0) + 1;
    const std::size_t versionText = std::strlen(SerializedFileLayout::kExpectedEngineVersion) + 1;
    // version text, build target, type-tree count, 64-bit flag, object count, path ID, byte start
    return metadataStart + versionText + 4 * 4 + 4 + 4;
}

// The header holds the metadata size at offset 0, the file size at 4, the version at 8, the data
// offset at 12 and the endianness byte at 16. Each refused variant starts from a file the writer
// made and spoils one thing, so an unexpected result points at a single check.
TEST(SerializedFileHeader, SourcesAndHeaderValuesDecideSilently)
{
    std::vector<std::uint8_t> nineteen = EmptyFile(9);
    // One byte short of the 20-byte header.
    nineteen.resize(19);
    std::vector<std::uint8_t> versionOne = EmptyFile(9);
    PutBigEndian(versionOne, 8, 1);
    std::vector<std::uint8_t> versionTen = EmptyFile(9);
    PutBigEndian(versionTen, 8, 10);
    std::vector<std::uint8_t> refusedMetadataSize = EmptyFile(9);
    PutBigEndian(refusedMetadataSize, 0, 0xFFFFFFFF);
    std::vector<std::uint8_t> dataOffsetAtEnd = EmptyFile(9);
    PutBigEndian(dataOffsetAtEnd, 12, static_cast<std::uint32_t>(dataOffsetAtEnd.size()));
    std::vector<std::uint8_t> dataOffsetPastEnd = dataOffsetAtEnd;
    // The limit is inclusive: a file without objects has no object data, so its data offset may
    // equal the file size, but one more is refused.
    PutBigEndian(dataOffsetPastEnd, 12, static_cast<std::uint32_t>(dataOffsetAtEnd.size() + 1));
    std::vector<std::uint8_t> fileSizePastSource = EmptyFile(9);
    PutBigEndian(fileSizePastSource, 4, static_cast<std::uint32_t>(fileSizePastSource.size() + 1));
    std::vector<std::uint8_t> metadataPastFile = EmptyFile(9);
    // The size alone would fit, but version 9 metadata begins after the 20-byte header, so this
    // block would end 20 bytes past the file.
    PutBigEndian(metadataPastFile, 0, static_cast<std::uint32_t>(metadataPastFile.size()));
    std::vector<std::uint8_t> badEndianness = EmptyFile(9);
    badEndianness[16] = 2;
    std::vector<std::uint8_t> endMetadataSizeZero = EmptyFile(7);
    // In the end layout the metadata size counts the endianness byte too, so a block of size 0 has
    // no room even for that.
    PutBigEndian(endMetadataSizeZero, 0, 0);
    std::vector<std::uint8_t> endMetadataLargerThanFile = EmptyFile(7);
    PutBigEndian(endMetadataLargerThanFile, 0, static_cast<std::uint32_t>(endMetadataLargerThanFile.size() + 1));

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool opens;
    };
    const Case cases[] = {
        {"19 bytes", nineteen, false},
        {"version 1", versionOne, false},
        {"version 10", versionTen, false},
        {"version 0 with the end layout", EmptyFile(0), true},
        {"version 2", EmptyFile(2), true},
        {"version 8", EmptyFile(8), true},
        {"metadata size 0xFFFFFFFF", refusedMetadataSize, false},
        {"data offset at the file end", dataOffsetAtEnd, true},
        {"data offset past the file end", dataOffsetPastEnd, false},
        {"file size past the source", fileSizePastSource, false},
        {"version 9 metadata past the file", metadataPastFile, false},
        {"endianness 2", badEndianness, false},
        {"end layout metadata size 0", endMetadataSizeZero, false},
        {"end layout metadata larger than the file", endMetadataLargerThanFile, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(OpensFromMemory(c.bytes), c.opens) << c.name;
        EXPECT_EQ(log.Count(), 0u) << c.name;
    }
}

TEST(SerializedFileHeader, EndLayoutMetadataMayCoverTheWholeFile)
{
    // The endianness byte is then the file's first byte (1 here: big-endian)
    // and the metadata reads the header itself: one type tree (logged), no
    // objects, and 512 external references with empty names.
    std::vector<std::uint8_t> bytes(0x01000000, 0);
    PutBigEndian(bytes, 0, 0x01000000);
    PutBigEndian(bytes, 4, 0x01000000);
    // Metadata reading starts at byte 1, so it sees the header shifted by one. Bytes 1 to 4 are 00
    // 00 00 01, the type-tree count, whose 1 is the top byte of the file size. Bytes 5 to 8 are
    // zero, the object count. Bytes 9 to 12 are 00 00 02 00, which turns this version number 2
    // into 512 external references.
    PutBigEndian(bytes, 8, 2);
    PutBigEndian(bytes, 12, 0);
    SerializedFile file;
    MemoryImage image(bytes);
    EXPECT_TRUE(image.Open(file));
    EXPECT_TRUE(file.IsBigEndian());
    EXPECT_EQ(file.GetObjectCount(), 0u);
    EXPECT_EQ(file.GetExternalReferenceCount(), 512u);
}

TEST(SerializedFileHeader, SourceOffsetPlusFileSizeIsCheckedWithoutWrapping)
{
    std::vector<std::uint8_t> bytes(64, 0);
    const std::vector<std::uint8_t> serialized = EmptyFile(9);
    bytes.insert(bytes.end(), serialized.begin(), serialized.end());
    // Added to the source offset 64, this size is 0x100000030. Cut to 32 bits that is 0x30, or 48,
    // which would seem to lie well inside the source, so the sum has to be made in a wider type or
    // compared by subtraction.
    PutBigEndian(bytes, 64 + 4, 0xFFFFFFF0u);
    std::vector<std::uint8_t*> blocks{bytes.data()};
    SerializedFile file;
    EXPECT_FALSE(file.OpenFromMemory(blocks.data(), bytes.size(), 64, 0));

    // The same bytes at the same offset with their true file size: this shows that the refusal
    // above comes from the size and not from the offset of 64.
    std::vector<std::uint8_t> intact(64, 0);
    intact.insert(intact.end(), serialized.begin(), serialized.end());
    std::vector<std::uint8_t*> intactBlocks{intact.data()};
    SerializedFile readable;
    EXPECT_TRUE(readable.OpenFromMemory(intactBlocks.data(), intact.size(), 64, 0));
}

TEST(SerializedFileMetadata, ObjectMustEndWithinTheObjectData)
{
    // Version 9 and version 8 put the metadata on different sides of the object data, so the end
    // of that data is found in different ways.
    for (std::uint32_t version : {9u, 8u})
    {
        std::vector<std::uint8_t> bytes = FileWithObject(version);
        const std::size_t field = ByteSizeFieldOfOnlyEntry(bytes, version);
        ASSERT_EQ(bytes[field], 8) << version;
        // The writer leaves no room after the last object: its end is the limit.
        EXPECT_TRUE(OpensFromMemory(bytes)) << version;

        // Moves the object's end one byte past the limit. Changing one byte is enough because the
        // metadata is little-endian here and the low byte comes first, as the ASSERT on the value
        // 8 confirms.
        bytes[field] = 9;
        LogCapture log;
        EXPECT_FALSE(OpensFromMemory(bytes)) << version;
        EXPECT_TRUE(log.Contains("Failed to read file 'none' because it is corrupted.")) << version;
    }
}

TEST(SerializedFileMetadata, CountsAndOffsetsBeyondTheBlockAreCorruption)
{
    const std::vector<std::uint8_t> intact = FileWithObject(9);
    const std::size_t byteSize = ByteSizeFieldOfOnlyEntry(intact, 9);
    // Counted back from the byte size, the entry holds the byte start 4 bytes earlier and the path
    // ID 8 bytes earlier; the object count stands directly before the entry, 12 bytes back.
    const std::size_t objectCount = byteSize - 12;
    const std::size_t byteStart = byteSize - 4;

    struct Patch
    {
        const char* name;
        std::size_t offset;
        std::int32_t value;
    };
    // The two byte starts test both ends of the arithmetic. With the data offset of 80, -1000
    // lands at -920, before the file. 0x7FFFFFF8 plus the object's 8 bytes is 0x80000000, which no
    // longer fits a signed 32-bit integer and must not come out as a small or negative end.
    const Patch patches[] = {
        {"object count beyond the block", objectCount, 1000},
        {"negative object count", objectCount, -1},
        {"byte start before the file", byteStart, -1000},
        {"byte start near the 32-bit limit", byteStart, 0x7FFFFFF8},
        {"negative byte size", byteSize, -1},
    };
    for (const Patch& patch : patches)
    {
        std::vector<std::uint8_t> bytes = intact;
        // Copies the value in the host's byte order, so the patch means what the table says only
        // where that matches the little-endian metadata.
        std::memcpy(&bytes[patch.offset], &patch.value, sizeof(patch.value));
        LogCapture log;
        EXPECT_FALSE(OpensFromMemory(bytes)) << patch.name;
        EXPECT_TRUE(log.Contains("Failed to read file 'none' because it is corrupted.")) << patch.name;
    }

    // A metadata block cut short (external-reference count missing).
    std::vector<std::uint8_t> cut = intact;
    // The block shrinks from 49 bytes to 43. That takes away the empty trailing text (1 byte), the
    // external-reference count (4) and the last byte of the object entry, while the rest of the
    // file stays as it was.
    PutBigEndian(cut, 0, GetBigEndian(cut, 0) - 6);
    LogCapture log;
    EXPECT_FALSE(OpensFromMemory(cut));
    EXPECT_EQ(log.Count(), 1u);
}

TEST(SerializedFileMetadata, ExternalReferenceCountBeyondTheBlockIsCorruption)
{
    SerializedFileWriter writer;
    ExternalReference reference;
    reference.pathName = "shared.assets";
    writer.AddExternalReference(reference);
    std::vector<std::uint8_t> bytes = writer.Write();
    // No objects: count sits after version text, target, type trees, flag, object count.
    const std::size_t countField = 20 + std::strlen(SerializedFileLayout::kExpectedEngineVersion) + 1 + 16;
    ASSERT_EQ(bytes[countField], 1);
    ASSERT_TRUE(OpensFromMemory(bytes));
    // This is the high byte of a little-endian count, so 1 becomes 0x10000001, some 268 million
    // references in a block of a few dozen bytes. The successful open just before proves that
    // nothing else in the file is at fault.
    bytes[countField + 3] = 0x10;
    LogCapture log;
    EXPECT_FALSE(OpensFromMemory(bytes));
    EXPECT_EQ(log.Count(), 1u);
}

// One combination of inputs to the version check and its outcome. The text alone does not decide:
// the same 3.5.4f1 is refused or accepted depending on the type trees and on whether the file has
// an object.
struct VersionCase
{
    const char* text;
    std::int32_t typeTreeCount;
    std::uint32_t options;
    bool withObject;
    bool opens;
};

TEST(SerializedFileMetadata, EngineVersionRule)
{
    // The expected text passes alone or followed by a line holding 1, but not 2. A different
    // version still passes when the file has no objects or brings type trees, and an empty text
    // passes with the builtin-resources option. The refused cases all have an object and no type
    // trees.
    const VersionCase cases[] = {
        {"3.5.5f3", 0, 0, true, true},
        {"3.5.5f3\n1", 0, 0, true, true},
        {"3.5.5f3\n2", 0, 0, true, false},
        {"3.5.4f1", 0, 0, true, false},
        {"3.5.4f1", 0, 0, false, true},
        {"3.5.4f1", 1, 0, true, true},
        {"", 0, SerializedFile::kBuiltinResourcesOption, true, true},
    };
    for (const VersionCase& c : cases)
    {
        SerializedFileWriter writer;
        writer.GetSettings().engineVersion = c.text;
        writer.GetSettings().typeTreeCount = c.typeTreeCount;
        if (c.withObject)
            writer.AddObjectBytes(1, StoredSampleObject::kClassID, std::vector<std::uint8_t>(4, 0));
        LogCapture log;
        EXPECT_EQ(OpensFromMemory(writer.Write(), c.options), c.opens) << c.text;
        if (!c.opens)
        {
            EXPECT_TRUE(log.Contains(std::string("Invalid serialized file version. File: \"none\". Expected version: "
                                                 "3.5.5f3. Actual version: ") +
                                     c.text + "."))
                << c.text;
            EXPECT_TRUE(log.Contains("Failed to read file 'none' because it is corrupted.")) << c.text;
        }
        // The type-tree message goes with the count and not with the result: it is expected in the
        // one case that has a type tree, although that file opens, and must be absent from all the
        // others.
        EXPECT_EQ(log.Contains("Serialized file contains typetree's but the target can't use them. Will ignore "
                               "typetrees."),
                  c.typeTreeCount != 0)
            << c.text;
    }
    // Without a version text, an older file with objects fails the rule.
    SerializedFileWriter older;
    // Version 6 metadata carries no version text, so there is nothing to match 3.5.5f3 and the
    // object makes the check count.
    older.GetSettings().version = 6;
    older.AddObjectBytes(1, StoredSampleObject::kClassID, {});
    LogCapture log;
    EXPECT_FALSE(OpensFromMemory(older.Write()));
}

TEST(SerializedFileMetadata, OtherBuildTargetsAreRefusedWithTwoMessages)
{
    SerializedFileWriter writer;
    // The accepted target is 9, the one in the hand-made fixture. The file has no objects, so the
    // engine version cannot be what refuses it, and the exact count of two below rules out a
    // further message.
    writer.GetSettings().buildTarget = 2;
    LogCapture log;
    EXPECT_FALSE(OpensFromMemory(writer.Write()));
    EXPECT_TRUE(log.Contains("The file can not be loaded because it was created for another build target that is not "
                             "compatible with this platform.\nPlease make sure to build asset bundles using the build "
                             "target platform that it is used by.\nFile's Build target is: 2\n"));
    EXPECT_TRUE(log.Contains("Failed to read file 'none' because it is corrupted."));
    EXPECT_EQ(log.Count(), 2u);
}

TEST(SerializedFileMetadata, BigEndianMetadataAndWidePathIDs)
{
    for (std::uint8_t endianness : {SerializedFileLayout::kLittleEndian, SerializedFileLayout::kBigEndian})
    {
        // Version 9 and version 7 cover metadata after the header and at the end of the file; with
        // both byte orders this makes four combinations, and the same expectations hold for each.
        for (std::uint32_t version : {9u, 7u})
        {
            SerializedFileWriter::Settings settings;
            settings.version = version;
            settings.endianness = endianness;
            settings.use64BitPathIDs = true;
            SerializedFileWriter writer(settings);
            // A stored 64-bit path ID keeps only its low 32 bits when read: 0x100000005 is found
            // as 5.
            writer.AddObjectBytes((std::int64_t{1} << 32) + 5, StoredSampleObject::kClassID, {});
            // The last argument marks the entry as destroyed. Path ID 7 is therefore not
            // available, yet it still counts for the highest path ID, so a destroyed ID is not
            // taken for a free one.
            writer.AddObjectBytes(7, StoredSampleObject::kClassID, {}, 1);
            ExternalReference reference;
            reference.secondPath = "second";
            reference.guid.data[0] = 0x01020304;
            reference.type = 3;
            reference.pathName = "Library/Other";
            writer.AddExternalReference(reference);

            SerializedFile file;
            MemoryImage image(writer.Write());
            ASSERT_TRUE(image.Open(file)) << int(endianness) << " " << version;
            EXPECT_EQ(file.IsBigEndian(), endianness == SerializedFileLayout::kBigEndian);
            EXPECT_TRUE(file.IsObjectAvailable(5));
            EXPECT_FALSE(file.IsObjectAvailable(7));
            EXPECT_EQ(file.GetHighestPathID(), 7);
            EXPECT_EQ(file.GetClassIDOfPath(5), StoredSampleObject::kClassID);
            ASSERT_EQ(file.GetExternalReferenceCount(), 1u);
            EXPECT_EQ(file.GetExternalReference(0).secondPath, "second");
            // Four different bytes make a wrong byte order visible: unswapped, the value would
            // read 0x04030201.
            EXPECT_EQ(file.GetExternalReference(0).guid.data[0], 0x01020304u);
            EXPECT_EQ(file.GetExternalReference(0).type, 3);
            EXPECT_EQ(file.GetExternalReference(0).pathName, "Library/Other");
        }
    }
}

// Gives each test a temporary folder of its own, as gtest builds a new fixture object per test.
// Within one test, writing under the same name again replaces the earlier file.
class SerializedFileObjectTest : public ::testing::Test
{
protected:
    std::string WriteFile(SerializedFileWriter& writer, const std::string& name)
    {
        const std::string path = folder.file(name);
        EXPECT_TRUE(writer.WriteToFile(path));
        return path;
    }

    quorva::test::TemporaryDirectory folder;
};

TEST_F(SerializedFileObjectTest, ObjectsReadBackAndWriteAgainToTheSameBytes)
{
    StoredSampleObject* first = NewTestObject<StoredSampleObject>();
    StoredSampleObject* second = NewTestObject<StoredSampleObject>();
    StoredSampleObject* outside = NewTestObject<StoredSampleObject>();
    first->m_Value = 42;
    first->m_Text = "abc";
    first->m_Other = second;
    first->m_Numbers = {1, 2, 3};
    second->m_Value = -7;
    second->m_Other = outside;

    SerializedFileWriter writer;
    // Added in the order 4, 2 here and 2, 4 in the second writer. The final comparison of bytes
    // therefore also shows that the order of the calls does not affect the stored file.
    writer.AddObject(*second, 4);
    writer.AddObject(*first, 2);
    writer.MapExternalObject(outside->GetInstanceID(), "Library/Shared", 9);
    const std::string path = WriteFile(writer, "level.assets");
    const std::vector<std::uint8_t> written = ReadWholeFile(path);

    TestPersistentManager manager;
    const int index = manager.OpenFile("Level", path);
    ASSERT_GE(index, 0);
    // Object 2 refers to object 4, which has not been read yet. The reference gets its instance ID
    // from the remapper, and reading path ID 4 afterwards uses that same ID, which the comparison
    // of m_Other below relies on.
    auto* readFirst = DynamicCast<StoredSampleObject>(manager.ReadObject(index, 2));
    auto* readSecond = DynamicCast<StoredSampleObject>(manager.ReadObject(index, 4));
    ASSERT_NE(readFirst, nullptr);
    ASSERT_NE(readSecond, nullptr);
    EXPECT_TRUE(readFirst->IsPersistent());
    EXPECT_EQ(readFirst->m_Value, 42);
    EXPECT_EQ(readFirst->m_Text, "abc");
    EXPECT_EQ(readFirst->m_Numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(readFirst->m_Other.GetInstanceID(), readSecond->GetInstanceID());
    // Looked up in lower case and with false, unlike the true that OpenFile passes for a name it
    // may have to add. A valid index shows that opening the file registered its external file and
    // that letter case is ignored.
    const int sharedIndex = manager.IndexOfPathName("library/shared", false);
    ASSERT_GE(sharedIndex, 0);
    EXPECT_EQ(readSecond->m_Other.GetInstanceID(), manager.GetRemapper().GetOrCreateInstanceID(sharedIndex, 9));

    SerializedFileWriter again;
    again.AddObject(*readFirst, 2);
    again.AddObject(*readSecond, 4);
    // The new writer knows nothing of the first one's mapping. The outside object has to be mapped
    // again, this time under the instance ID that reading gave the reference, not under that of
    // the original object.
    again.MapExternalObject(readSecond->m_Other.GetInstanceID(), "Library/Shared", 9);
    EXPECT_EQ(again.Write(), written);

    for (Object* object : {static_cast<Object*>(first), static_cast<Object*>(second), static_cast<Object*>(outside),
                           static_cast<Object*>(readFirst), static_cast<Object*>(readSecond)})
        DestroySingleObject(object);
}

// Follows three entries through one file: path ID 1 is marked destroyed, 2 has a class that cannot
// be produced, and 3 is an ordinary live object that is never read.
TEST_F(SerializedFileObjectTest, UnknownDestroyedAndUnproducibleObjects)
{
    SerializedFileWriter writer;
    writer.AddObjectBytes(1, StoredSampleObject::kClassID, {}, 1);
    // No class is registered under 219.
    writer.AddObjectBytes(2, 219, {});
    writer.AddObjectBytes(3, StoredSampleObject::kClassID, std::vector<std::uint8_t>(16, 0));
    TestPersistentManager manager;
    const int index = manager.OpenFile("Things", WriteFile(writer, "things.assets"));
    ASSERT_GE(index, 0);

    {
        LogCapture log;
        EXPECT_EQ(manager.ReadObject(index, 1), nullptr);
        // There is no entry 99. A missing object and a destroyed one both give null without a
        // message, unlike the unknown class below.
        EXPECT_EQ(manager.ReadObject(index, 99), nullptr);
        EXPECT_EQ(log.Count(), 0u);
    }
    {
        LogCapture log;
        EXPECT_EQ(manager.ReadObject(index, 2), nullptr);
        EXPECT_TRUE(log.Contains("Could not produce class with ID 219"));
    }

    SerializedFile* file = manager.GetOpenStream(index);
    std::vector<std::int32_t> live;
    file->CollectLivePathIDs(live);
    // Path ID 2 is absent although its entry was not written as destroyed, so at this point an
    // object whose class could not be produced does not count as live.
    EXPECT_EQ(live, (std::vector<std::int32_t>{3}));

    // Marking an ID without an entry returns false but is still remembered: the highest path ID
    // rises from 3 to 10. For the live object 3 the same call returns true.
    EXPECT_FALSE(file->MarkObjectDestroyed(10));
    EXPECT_FALSE(file->IsObjectAvailable(10));
    EXPECT_EQ(file->GetHighestPathID(), 10);
    EXPECT_TRUE(file->MarkObjectDestroyed(3));
    EXPECT_FALSE(file->IsObjectAvailable(3));
}

// The object's own bytes as the writer stores them, with four more after them
// than its class reads back.
std::vector<std::uint8_t> StoredBytesWithFourExtra(Object& object)
{
    SerializedFileWriter probe;
    probe.AddObject(object, 1);
    const std::vector<std::uint8_t> plain = probe.Write();
    std::int32_t storedSize = 0;
    std::memcpy(&storedSize, &plain[ByteSizeFieldOfOnlyEntry(plain, 9)], sizeof(storedSize));
    // The only object's data ends the file, so its bytes are the last storedSize ones. This would
    // pick the wrong bytes if the probe held a second object or the writer padded the end.
    std::vector<std::uint8_t> objectBytes(plain.end() - storedSize, plain.end());
    objectBytes.insert(objectBytes.end(), 4, 0);
    return objectBytes;
}

TEST_F(SerializedFileObjectTest, ShortObjectKeepsWhatWasReadAndIsReported)
{
    StoredSampleObject* builtin = NewTestObject<StoredSampleObject>();
    builtin->m_Value = 5;
    MonoBehaviour* script = NewTestObject<MonoBehaviour>();
    struct Case
    {
        Object* source;
        const char* before;
        const char* after;
        std::size_t entries;
    } const cases[] = {
        {builtin, "Mismatched serialization in the builtin class 'StoredSampleObject'. (Read ", " bytes)", 1},
        // The behaviour names no script, which it reports as well.
        {script, "A script behaviour has a different serialization layout when loading. (Read ",
         " bytes)\nDid you #ifdef MIRUN_EDITOR a section of your serialized properties in any of your scripts?", 2},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> objectBytes = StoredBytesWithFourExtra(*c.source);
        SerializedFileWriter writer;
        writer.AddObjectBytes(1, c.source->GetClassID(), objectBytes);
        TestPersistentManager manager;
        const int index = manager.OpenFile("Short", WriteFile(writer, "short.assets"));
        // Started after OpenFile, so the exact count below covers only messages from reading the
        // object.
        LogCapture log;
        Object* object = manager.ReadObject(index, 1);
        ASSERT_NE(object, nullptr) << c.source->GetClassName();
        EXPECT_EQ(object->GetClassID(), c.source->GetClassID());
        const int expected = static_cast<int>(objectBytes.size());
        // The class stops four bytes before the stored end. For the builtin sample with its empty
        // text and list that is 28 bytes read of 32 expected. The object is still returned with
        // the fields it read.
        EXPECT_TRUE(log.Contains(c.before + std::to_string(expected - 4) + " bytes but expected " +
                                 std::to_string(expected) + c.after))
            << c.source->GetClassName();
        EXPECT_EQ(log.Count(), c.entries) << c.source->GetClassName();
        if (auto* sample = DynamicCast<StoredSampleObject>(object))
        {
            EXPECT_EQ(sample->m_Value, 5);
        }
        DestroySingleObject(object);
    }
    DestroySingleObject(builtin);
    DestroySingleObject(script);
}

TEST_F(SerializedFileObjectTest, BuiltinResourcesAreHiddenAndBigEndianObjectsAreNotRead)
{
    StoredSampleObject* source = NewTestObject<StoredSampleObject>();
    source->m_Value = 9;
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriter writer;
        // An empty version text with an object in the file gets through only because the file is
        // opened with the builtin-resources option.
        writer.GetSettings().engineVersion = "";
        writer.GetSettings().endianness = bigEndian ? 1 : 0;
        writer.AddObject(*source, 1);
        TestPersistentManager manager;
        const int index =
            manager.OpenFile("Builtin", WriteFile(writer, "builtin.assets"), SerializedFile::kBuiltinResourcesOption);
        ASSERT_GE(index, 0);
        auto* object = DynamicCast<StoredSampleObject>(manager.ReadObject(index, 1));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetHideFlags(), 0xF);
        // A big-endian file opens and its object is created with the hide flags set, but its
        // fields are not filled, so m_Value keeps its initial 0 instead of the stored 9.
        EXPECT_EQ(object->m_Value, bigEndian ? 0 : 9);
        DestroySingleObject(object);
    }
    DestroySingleObject(source);
}
} // namespace

namespace
{
// one-object-v9.assets, 108 bytes:
//   header     00000031 0000006C 00000009 00000050 00 000000   (big-endian)
//   metadata   "3.5.5f3\0", target 9, no type trees, 32-bit path IDs,
//              1 object: path ID 1, start 0, size 28, type 213, class 213, live;
//              no external references, empty trailing text
//   padding    to the data offset 80
//   object     m_Value 42, empty text, two null references, empty list
TEST(SerializedFileFixture, HandMadeFileReadsAndIsWhatTheWriterWrites)
{
    const std::string path = SerializedFileTestPath("one-object-v9.assets");
    const std::vector<std::uint8_t> fixture = ReadWholeFile(path);
    // 80 bytes up to the data offset plus 28 for the object. Stopping here on a wrong size keeps a
    // damaged fixture from showing up as a reader or writer failure.
    ASSERT_EQ(fixture.size(), 108u);

    TestPersistentManager manager;
    const int index = manager.OpenFile("Fixture", path);
    ASSERT_GE(index, 0);
    auto* object = DynamicCast<StoredSampleObject>(manager.ReadObject(index, 1));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_Value, 42);

    SerializedFileWriter writer;
    writer.AddObject(*object, 1);
    // The bytes were not produced by the writer under test, so this catches a mistake that the
    // reader and writer share, which a round trip would let through.
    EXPECT_EQ(writer.Write(), fixture);
    DestroySingleObject(object);
}
} // namespace
