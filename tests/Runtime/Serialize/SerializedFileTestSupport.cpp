/*
 * Two serializable object classes, a manager that opens and reads them from files on disk, and
 * byte helpers shared by the serialization tests. A test gets a file's index from OpenFile and
 * passes it to ReadObject with a path ID. The Transfer functions then fill the fields in the order
 * they are listed, which is also their order in the stored bytes.
 */
#include "tests/Runtime/Serialize/SerializedFileTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Utilities/File.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

template <class TransferFunction> void StoredSampleObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Other, "m_Other");
    transfer.Transfer(m_Owned, "m_Owned", kOwnedReferenceMetaFlag);
    transfer.Transfer(m_Numbers, "m_Numbers");
}
IMPLEMENT_OBJECT_SERIALIZE(StoredSampleObject)

void StoredSampleObject::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_FinishLoadModes.push_back(awakeMode);
}

template <class TransferFunction> void StoredImageArrayObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // With image 0 active, the array transfer itself consumes a count and an offset instead of
    // elements, so writing stores just those two integers, in that order. Swapping them would make
    // the reader take the offset for the count.
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
    {
        transfer.GetCachedReader().SetActiveResourceImage(0);
        transfer.Transfer(m_Samples, "m_Samples");
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedWriteTransfer>)
    {
        transfer.Transfer(m_StoredCount, "ri_size");
        transfer.Transfer(m_StoredOffset, "ri_offset");
    }
    else
    {
        transfer.Transfer(m_Samples, "m_Samples");
    }
}
IMPLEMENT_OBJECT_SERIALIZE(StoredImageArrayObject)

namespace
{
// Initialized before the tests run: reading has only the class ID stored in the file to go by, and
// an unregistered class cannot be produced.
const int kStoredSampleRegistered = AddTestClass<StoredSampleObject>();
const int kStoredImageArrayRegistered = AddTestClass<StoredImageArrayObject>();
} // namespace

int TestPersistentManager::OpenFile(const std::string& pathName, const std::string& realPath, std::uint32_t options)
{
    const int index = IndexOfPathName(pathName, true);
    ResourceImageGroup images;
    images.LoadImagesBeside(realPath);
    auto file = std::make_unique<SerializedFile>();
    if (!file->OpenFromFile(realPath, std::move(images), 7168, GetMaximumCachedBlocks(), options))
        return -1;
    AdoptStream(index, std::move(file));
    return index;
}

Object* TestPersistentManager::ReadObject(int serializedFileIndex, std::int32_t pathID)
{
    const int instanceID = GetRemapper().GetOrCreateInstanceID(serializedFileIndex, pathID);
    Object* object = nullptr;
    ReadObjectOfFile(serializedFileIndex, pathID, instanceID, kCreateObjectDefault, true, object);
    return object;
}

std::vector<std::uint8_t> LittleEndianInts(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t value : values)
    {
        // Low byte first: 0x01020304 gives 4, 3, 2, 1, and -2 gives FE FF FF FF.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    }
    return bytes;
}

std::string SerializedFileTestPath(const std::string& name)
{
    return std::string(QUORVA_FIXTURES_DIR) + "/serialize/" + name;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    std::string contents;
    // A gtest ASSERT needs a function returning void, so this one reports with EXPECT and returns
    // whatever was read.
    EXPECT_TRUE(ReadFileToBuffer(contents, path)) << path;
    return std::vector<std::uint8_t>(contents.begin(), contents.end());
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path)) << path;
}
