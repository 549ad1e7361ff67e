/*
 * Checks how pairs of file index and path ID turn into instance IDs and back, first on a bare
 * Remapper and then through a persistent manager that opens files written to a temporary folder.
 * In the manager tests a stored reference is resolved against the external references of the file
 * being read, and instance IDs are turned back into file ID and path ID while a target file is
 * active.
 */
#include "Runtime/Serialize/Remapper.h"

#include <gtest/gtest.h>

#include "tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"

namespace
{
TEST(Remapper, HandsOutEvenIDsOncePerObject)
{
    Remapper remapper;
    EXPECT_EQ(remapper.GetOrCreateInstanceID(0, 5), 2);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(1, 5), 4);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(0, 5), 2);
    // A file index of -1 yields the null ID 0 and uses up no number: the next new pair below takes
    // 6.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(-1, 5), 0);

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.Lookup(4, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{1, 5}));
    remapper.Remove(4);
    EXPECT_FALSE(remapper.Lookup(4, identifier));
    // A failed lookup also resets the output, so the pair found earlier can't pass for a result.
    EXPECT_EQ(identifier.serializedFileIndex, -1);

    remapper.GetOrCreateInstanceID(0, 6);
    remapper.RemoveFile(0);
    EXPECT_FALSE(remapper.Lookup(2, identifier));
    // Removed IDs are not handed out again: (0, 6) took 6, so (0, 5), whose 2 went with its file,
    // gets 8.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(0, 5), 8);
}

TEST(Remapper, PreallocatedRangeIsComputedAndNeverRecorded)
{
    Remapper remapper;
    remapper.SetHighestInstanceID(20);
    const int first = remapper.GetHighestInstanceID() + 2;
    // IDs in the range follow from first + 2 * path ID: with first at 22, path 1 gives 24, path 2
    // gives 26 and path 7 gives the end of the range, 36.
    remapper.SetPreallocatedRange(first, first + 2 * 7, 3);
    remapper.SetHighestInstanceID(first + 2 * 7);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(3, 1), 24);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(3, 2), 26);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(3, 7), 36);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.Lookup(26, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{3, 2}));
    remapper.ClearPreallocatedRange();
    // Nothing was stored for this pair, so the answer goes with the range, while the highest ID
    // stays where it was raised to.
    EXPECT_FALSE(remapper.Lookup(24, identifier));
    EXPECT_EQ(remapper.GetHighestInstanceID(), 36);
}

TEST(PersistentManagerReferences, FileIDsAreRelativeToTheFileBeingRead)
{
    quorva::test::TemporaryDirectory folder;
    // Objects whose m_Other is stored as (file ID, path ID) = (object's path ID / 10, 5),
    // in a file with two external references; file ID 3 names nothing.
    SerializedFileWriter writer;
    for (const char* name : {"Library/First", "Library/Second"})
    {
        ExternalReference reference;
        reference.pathName = name;
        writer.AddExternalReference(reference);
    }
    // File ID 0 is the file itself; 1 and 2 are its external references in the order they were
    // added. The fourth row matches no file and the last has path ID 0, so both must read as null.
    const std::int32_t storedReferences[][2] = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {2, 0}};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        // m_Value, empty m_Text, m_Other, m_Owned, empty m_Numbers
        writer.AddObjectBytes(i + 1, StoredSampleObject::kClassID,
                              LittleEndianInts({i, 0, storedReferences[i][0], storedReferences[i][1], 0, 0, 0}));
    }
    const std::string path = folder.file("level.assets");
    ASSERT_TRUE(writer.WriteToFile(path));

    TestPersistentManager manager;
    const int level = manager.OpenFile("Level", path);
    ASSERT_GE(level, 0);
    const int first = manager.IndexOfPathName("library/first", false);
    const int second = manager.IndexOfPathName("LIBRARY/SECOND", false);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Conversions only mean something while a file is being read.
    EXPECT_EQ(manager.LocalIdentifierToInstanceID(2, 5), 0);

    Remapper& remapper = manager.GetRemapper();
    const int expected[] = {remapper.GetOrCreateInstanceID(level, 5), remapper.GetOrCreateInstanceID(first, 5),
                            remapper.GetOrCreateInstanceID(second, 5), 0, 0};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        auto* object = DynamicCast<StoredSampleObject>(manager.ReadObject(level, i + 1));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_Other.GetInstanceID(), expected[i]) << i;
        DestroySingleObject(object);
    }
}

TEST(PersistentManagerReferences, WritingReferencesAddsExternalFilesToTheActiveFile)
{
    quorva::test::TemporaryDirectory folder;
    SerializedFileWriter writer;
    writer.AddObjectBytes(1, StoredSampleObject::kClassID, LittleEndianInts({0, 0, 0, 0, 0, 0, 0}));
    const std::string path = folder.file("target.assets");
    ASSERT_TRUE(writer.WriteToFile(path));
    TestPersistentManager manager;
    const int target = manager.OpenFile("Target", path);
    const int elsewhere = manager.GetInstanceIDFromPathAndFileID("Library/Elsewhere", 8);
    const int own = manager.GetInstanceIDFromPathAndFileID("Target", 3);

    // Every write of a reference happens while the file is on top of the stack,
    // as during a read of one of its objects; the object's class asks for both.
    struct Recorder
    {
        FileIdentifier elsewhere, own, unknown;
    } seen;
    manager.WithActiveFile(target, [&] {
        // An ID from another file adds that file to the active file's external references. It
        // lands at index 0 and is stored as file ID 1, because 0 means the active file.
        seen.elsewhere = InstanceIDToFileIdentifier(elsewhere);
        seen.own = InstanceIDToFileIdentifier(own);
        seen.unknown = InstanceIDToFileIdentifier(-44);
    });
    EXPECT_EQ(seen.elsewhere.fileID, 1);
    EXPECT_EQ(seen.elsewhere.pathID, 8);
    EXPECT_EQ(seen.own.fileID, 0);
    EXPECT_EQ(seen.own.pathID, 3);
    EXPECT_EQ(seen.unknown.pathID, 0);
    SerializedFile* file = manager.GetOpenStream(target);
    // Neither the file's own object nor the unknown ID, which comes out with path ID 0, may add an
    // entry.
    ASSERT_EQ(file->GetExternalReferenceCount(), 1u);
    EXPECT_EQ(file->GetExternalReference(0).pathName, "Library/Elsewhere");
}
} // namespace
