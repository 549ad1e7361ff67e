// Feeds arbitrary bytes to the serialized-file reader as a memory image and
// reads every object it then offers.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "fuzz/SerializedFileFuzzClasses.h"

namespace
{
FuzzPersistentManager* gFuzzManager = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartSerializedFileFuzzing();
    gFuzzManager = new FuzzPersistentManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the options; the rest is the file, copied into
    // reader-sized blocks so reads past a block end are caught.
    if (size == 0)
        return 0;
    const std::uint32_t options = (data[0] & 1) != 0 ? SerializedFile::kBuiltinResourcesOption : 0;
    const std::size_t length = size - 1;
    std::vector<std::unique_ptr<std::uint8_t[]>> storage;
    std::vector<std::uint8_t*> blocks;
    for (std::size_t offset = 0; offset < length || blocks.empty(); offset += SerializedFile::kMemoryBlockSize)
    {
        const std::size_t count = std::min(SerializedFile::kMemoryBlockSize, length - std::min(offset, length));
        storage.emplace_back(new std::uint8_t[count > 0 ? count : 1]);
        std::copy(data + 1 + offset, data + 1 + offset + count, storage.back().get());
        blocks.push_back(storage.back().get());
    }

    auto file = std::make_unique<SerializedFile>();
    if (!file->OpenFromMemory(blocks.data(), length, 0, options))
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
