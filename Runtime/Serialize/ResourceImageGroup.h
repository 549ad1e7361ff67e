#pragma once

#include <memory>
#include <string>

#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/ResourceImage.h"

// The companion images of one serialized file, named after it with the
// suffixes "resG", "res" and "resS". The first two are read into memory
// whole; the streamed one keeps only its path. Images are shared, since
// arrays of objects read from the file point into them and must stay valid
// after the file closes (see ResourceImageUsers).
class ResourceImageGroup
{
public:
    static constexpr int kSlotCount = CachedReader::kResourceImageSlotCount;
    static constexpr int kStreamedSlot = 2;

    static const char* GetSlotSuffix(int slot);

    // A failed read is reported and leaves an image without bytes, so it
    // never serves garbage.
    void LoadImage(int slot, const std::string& path);
    // Loads each companion of the serialized file that exists as a regular file.
    void LoadImagesBeside(const std::string& serializedFilePath);

    ResourceImage* GetImage(int slot) const;
    // Both inline: every object read from the file passes through them.
    // Whether any slot holds bytes that arrays may point into.
    bool HasImageBytes() const
    {
        for (const auto& image : m_Images)
        {
            if (image != nullptr && image->GetSize() != 0)
                return true;
        }
        return false;
    }
    void GiveTo(CachedReader& reader) const
    {
        for (int slot = 0; slot < kSlotCount; ++slot)
            reader.SetResourceImage(slot, m_Images[slot].get());
    }
    const std::shared_ptr<ResourceImage>& GetSharedImage(int slot) const { return m_Images[slot]; }

private:
    std::shared_ptr<ResourceImage> m_Images[kSlotCount];
};
