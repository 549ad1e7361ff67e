/*
 * Loads the companion images of a serialized file, one per slot. LoadImagesBeside builds each path
 * from the slot's suffix and passes those that exist to LoadImage, which reads the file into a new
 * image or, for the streamed slot, stores just the path. Refilling a slot gives up only the
 * group's own reference to the former image.
 */
#include "Runtime/Serialize/ResourceImageGroup.h"

#include <cstdint>
#include <limits>

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Indexed by slot number, so the last entry has to stay at kStreamedSlot.
const char* const kResourceImageSuffixes[ResourceImageGroup::kSlotCount] = {"resG", "res", "resS"};

std::shared_ptr<ResourceImage> ReadWholeResourceImage(const std::string& path)
{
    const std::uint64_t length = GetFileLength(path);
    // Image sizes are stored in 32 bits; a larger companion cannot be one.
    const bool fits = length <= std::numeric_limits<std::uint32_t>::max();
    auto image = std::make_shared<ResourceImage>(path, fits ? static_cast<std::uint32_t>(length) : 0);
    // A file that is too large gets an image of size 0 and is reported without a read; an empty
    // file has size 0 too but is no error.
    if (!fits || (image->GetSize() != 0 && !ReadFromFile(path, image->GetData(), image->GetSize())))
    {
        LogConsoleMessage("Resource image couldn't be loaded completely", 0, "Runtime/Serialize/CacheWrap", __LINE__,
                          kLogError);
        image->Drop();
    }
    return image;
}
} // namespace

const char* ResourceImageGroup::GetSlotSuffix(int slot)
{
    return kResourceImageSuffixes[slot];
}

void ResourceImageGroup::LoadImage(int slot, const std::string& path)
{
    m_Images[slot] = slot == kStreamedSlot ? std::make_shared<ResourceImage>(path, 0) : ReadWholeResourceImage(path);
}

void ResourceImageGroup::LoadImagesBeside(const std::string& serializedFilePath)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const std::string path = AppendPathNameExtension(serializedFilePath, kResourceImageSuffixes[slot]);
        if (IsRegularFile(path))
            LoadImage(slot, path);
    }
}

ResourceImage* ResourceImageGroup::GetImage(int slot) const
{
    return m_Images[slot].get();
}
