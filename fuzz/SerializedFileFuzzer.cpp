// Feeds arbitrary bytes to the serialized-file reader and reads every object
// it then offers. The input is
//   one options byte: bit 0 the built-in resources option; bit 1 read through
//     the file cache instead of memory blocks; bits 2-4 the file cache's block
//     size (small ones make every value cross blocks); bits 5-6 its number of
//     cached blocks less one;
//   two bytes (little-endian): the length of the resource image that follows;
//   the resource image, served to the file cache's reads as slot 1;
//   the serialized file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "fuzz/SerializedFileFuzzClasses.h"

namespace
{
constexpr std::size_t kPrefixSize = 3;
constexpr std::size_t kFileCacheBlockSizes[8] = {4, 16, 64, 256, 1024, 4096, 16384, SerializedFile::kMemoryBlockSize};

FuzzPersistentManager* gFuzzManager = nullptr;
std::string gFilePath;
std::string gImagePath;

// The file's bytes in reader-sized blocks, so reads past a block end are
// caught; the file keeps pointers into both vectors while it is open.
struct MemoryBlocks
{
    std::vector<std::unique_ptr<std::uint8_t[]>> storage;
    std::vector<std::uint8_t*> blocks;
};

std::unique_ptr<SerializedFile> OpenFromMemoryBlocks(const std::uint8_t* data, std::size_t length,
                                                     std::uint32_t options, MemoryBlocks& memory)
{
    std::vector<std::unique_ptr<std::uint8_t[]>>& storage = memory.storage;
    std::vector<std::uint8_t*>& blocks = memory.blocks;
    for (std::size_t offset = 0; offset < length || blocks.empty(); offset += SerializedFile::kMemoryBlockSize)
    {
        const std::size_t count = std::min(SerializedFile::kMemoryBlockSize, length - std::min(offset, length));
        storage.emplace_back(new std::uint8_t[count > 0 ? count : 1]);
        std::copy(data + offset, data + offset + count, storage.back().get());
        blocks.push_back(storage.back().get());
    }
    auto file = std::make_unique<SerializedFile>();
    if (!file->OpenFromMemory(blocks.data(), length, 0, options))
        return nullptr;
    return file;
}

std::unique_ptr<SerializedFile> OpenThroughFileCache(const std::uint8_t* data, std::size_t length,
                                                     const std::uint8_t* image, std::size_t imageLength,
                                                     std::uint8_t selector, std::uint32_t options)
{
    if (!WriteBytesToFile(data, length, gFilePath) || !WriteBytesToFile(image, imageLength, gImagePath))
        std::abort();
    ResourceImageGroup images;
    images.LoadImage(FuzzedStoredObject::kImageSlot, gImagePath);
    const std::size_t blockSize = kFileCacheBlockSizes[(selector >> 2) & 7];
    const int cachedBlocks = 1 + ((selector >> 5) & 3);
    auto file = std::make_unique<SerializedFile>();
    if (!file->OpenFromFile(gFilePath, images, blockSize, cachedBlocks, options))
        return nullptr;
    return file;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartSerializedFileFuzzing();
    gFuzzManager = new FuzzPersistentManager();
    char folder[] = "/tmp/quorva-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    gFilePath = std::string(folder) + "/fuzzed.assets";
    gImagePath = gFilePath + ".res";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kPrefixSize)
        return 0;
    const std::uint8_t selector = data[0];
    const std::uint32_t options = (selector & 1) != 0 ? SerializedFile::kBuiltinResourcesOption : 0;
    const std::size_t imageLength = std::min<std::size_t>(data[1] | data[2] << 8, size - kPrefixSize);
    const std::uint8_t* image = data + kPrefixSize;
    const std::uint8_t* fileBytes = image + imageLength;
    const std::size_t length = size - kPrefixSize - imageLength;

    MemoryBlocks memory;
    std::unique_ptr<SerializedFile> file =
        (selector & 2) != 0 ? OpenThroughFileCache(fileBytes, length, image, imageLength, selector, options)
                            : OpenFromMemoryBlocks(fileBytes, length, options, memory);
    if (file == nullptr)
        return 0;
    const int index = gFuzzManager->IndexOfPathName("fuzz", true);
    std::vector<std::int32_t> pathIDs;
    file->CollectLivePathIDs(pathIDs);
    gFuzzManager->Adopt(index, std::move(file));
    for (std::int32_t pathID : pathIDs)
    {
        Object* object = nullptr;
        const int instanceID = gFuzzManager->GetRemapper().GetOrCreateInstanceID(index, pathID);
        gFuzzManager->ReadObjectOfFile(index, pathID, instanceID, kCreateObjectDefault, true, object);
        DestroySingleObject(object);
    }
    gFuzzManager->CloseStream(index);
    gFuzzManager->GetRemapper().RemoveFile(index);
    return 0;
}
