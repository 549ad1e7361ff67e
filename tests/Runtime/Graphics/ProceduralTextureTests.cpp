/*
 * Loads procedural textures from hand-built bytes and checks what reaches the graphics device.
 * StoredTexture writes the fields in the order the reader takes them, Load reads them into a new
 * object and finishes the load, and the recording device keeps each upload for comparison. Baked
 * pixels are uploaded during that finishing step and their memory copy is then dropped, so the
 * last test goes through a real serialized file, from which the pixels can be read again after a
 * device reset.
 */
#include "Runtime/Graphics/ProceduralTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// Appends the value's bytes as they lie in memory, in host byte order and without alignment. The
// type of the argument sets the field's size, so a plain 1 takes four bytes and a std::uint64_t
// takes eight.
template <class T> void Append(std::vector<std::uint8_t>& bytes, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

void AppendParameters(std::vector<std::uint8_t>& bytes, int width, int height, int mips, int format)
{
    for (const int value : {width, height, mips, format})
        Append(bytes, value);
}

// A stored procedural texture: generated size 512 x 256 with 9 mips, the
// given Format and baked parameters, and bakedBytes bytes of baked pixels.
std::vector<std::uint8_t> StoredTexture(int format, int bakedWidth, int bakedBytes)
{
    std::vector<std::uint8_t> bytes;
    AppendStreamedString(bytes, "Bricks_Diffuse");
    Append(bytes, std::int32_t {0}); // material reference
    Append(bytes, std::int32_t {0});
    Append(bytes, std::uint64_t {0x1234567890});
    for (const int value : {1, 0, format})
        Append(bytes, value);
    AppendParameters(bytes, 512, 256, 9, kTexFormatDXT5);
    Append(bytes, 1);    // filter
    Append(bytes, 1);    // anisotropy
    Append(bytes, 0.0f); // mip bias
    Append(bytes, 0);    // wrap
    // The byte count comes first, then the pixels. A count of 0 is valid and stands for a texture
    // without baked data.
    AppendStreamedCount(bytes, static_cast<std::uint32_t>(bakedBytes));
    bytes.insert(bytes.end(), static_cast<std::size_t>(bakedBytes), std::uint8_t {0x7f});
    // The next field starts on a multiple of four, counted from the start of the record: a length
    // of 4n + 2 gets two zero bytes, an aligned length none.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    // The baked height stays 256 whatever the caller passes, so a baked width of 0 alone makes the
    // size unusable.
    AppendParameters(bytes, bakedWidth, 256, 9, kTexFormatRGBA32);
    Append(bytes, 0); // lightmap format
    return bytes;
}

class ProceduralTextureTest : public ::testing::Test
{
protected:
    // Runs before the members are destroyed, so the recording device still exists while the
    // textures go. A test that destroys a texture itself must take it out of made first.
    ~ProceduralTextureTest() override
    {
        for (Object* object : made)
            DestroyObjectLocked(object);
    }
    ProceduralTexture* Load(const std::vector<std::uint8_t>& bytes)
    {
        auto* texture = NewTestObject<ProceduralTexture>();
        made.push_back(texture);
        // Consuming exactly all bytes shows that the writer above and the reader agree on the
        // layout; a missing or extra field would shift everything after it.
        EXPECT_EQ(ReadObjectBytes(*texture, bytes), bytes.size());
        texture->FinishLoad(kDidLoadFromDisk);
        return texture;
    }

    ScopedRecordingDevice scoped;
    std::vector<Object*> made;
};

// Nine mips run from 256 x 256 down to 1 x 1, which is 87381 pixels, or 349524 bytes at four bytes
// a pixel.
const int kBakedBytes = ComputeTextureSize(256, 256, kTexFormatRGBA32, 9);

TEST_F(ProceduralTextureTest, BakedPixelsGoUpOnceAndTheMemoryCopyIsDropped)
{
    ProceduralTexture* texture = Load(StoredTexture(1, 256, kBakedBytes));
    ASSERT_EQ(scoped.device.uploads.size(), 1u);
    const RecordedUpload& upload = scoped.device.uploads[0];
    EXPECT_EQ(upload.textureID, texture->GetTextureID());
    EXPECT_EQ(upload.width, 256);
    EXPECT_EQ(upload.height, 256);
    EXPECT_EQ(upload.mipCount, 9);
    EXPECT_EQ(upload.format, kTexFormatRGBA32);
    EXPECT_EQ(upload.data.size(), static_cast<std::size_t>(kBakedBytes));
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_TRUE(texture->GetBakedData().empty());
    EXPECT_EQ(texture->GetDataWidth(), 0) << "no generator will fill it";
    EXPECT_EQ(texture->GetDataHeight(), 256);
    EXPECT_EQ(texture->GetFormat(), 1);

    // The memory copy is already empty, so finishing the load again finds no pixels and the count
    // stays at 1.
    texture->FinishLoad(kDidLoadFromDisk);
    EXPECT_EQ(scoped.device.uploads.size(), 1u) << "nothing left to upload a second time";

    // The ID is read while the texture is alive, because the check comes after its destruction.
    const int textureID = texture->GetTextureID();
    DestroyObjectLocked(texture);
    // Keeps the fixture's destructor from destroying the texture a second time.
    made.clear();
    EXPECT_EQ(scoped.device.deletedTextures.back(), textureID);
}

TEST_F(ProceduralTextureTest, WithoutUsableBakedPixelsNothingIsUploaded)
{
    ProceduralTexture* unbaked = Load(StoredTexture(7, 0, 0));
    EXPECT_FALSE(unbaked->IsUploaded());
    EXPECT_EQ(unbaked->GetFormat(), 0) << "formats other than 0 and 1 read as 0";

    LogCapture log;
    // Four bytes short is a single missing pixel in the whole chain, yet nothing is uploaded, not
    // even the complete larger mips.
    ProceduralTexture* shortened = Load(StoredTexture(0, 256, kBakedBytes - 4));
    EXPECT_FALSE(shortened->IsUploaded());
    EXPECT_TRUE(log.Contains("Baked procedural texture data is smaller than its size and format need"));
    EXPECT_TRUE(scoped.device.uploads.empty());
}
TEST_F(ProceduralTextureTest, AfterADeviceResetTheBakedPixelsAreRereadFromTheirFile)
{
    quorva::test::TemporaryDirectory folder;
    PathNamePersistentManager persistent(2);
    SerializedFileWriter writer;
    writer.AddObjectBytes(1, ProceduralTexture::kClassID, StoredTexture(1, 256, kBakedBytes));
    ASSERT_TRUE(writer.WriteToFile(folder.file("textures.assets")));
    // The object is asked for by the short name, which the remap leads to the file in the
    // temporary folder.
    persistent.SetPathRemap("textures", folder.file("textures.assets"));

    // Resolving the reference loads the object from the file, upload included. It never enters
    // made, so the test destroys it itself.
    auto* texture = DynamicCast<ProceduralTexture>(
        ResolveObjectReference(persistent.GetInstanceIDFromPathAndFileID("textures", 1)));
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(scoped.device.uploads.size(), 1u);
    EXPECT_TRUE(texture->GetBakedData().empty());

    // The memory copy is gone by now, so the second upload can match the first only if the pixels
    // came from the file again.
    ReleaseGraphicsResources(kReloadTextures);
    ASSERT_EQ(scoped.device.uploads.size(), 2u);
    const RecordedUpload& reread = scoped.device.uploads[1];
    EXPECT_EQ(reread.textureID, texture->GetTextureID());
    EXPECT_EQ(reread.mipCount, 9);
    EXPECT_EQ(reread.data, scoped.device.uploads[0].data);
    EXPECT_TRUE(texture->GetBakedData().empty());
    // Gone before its file's manager.
    DestroyObjectLocked(texture);
}
} // namespace
