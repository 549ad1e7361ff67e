/*
 * Checks the size rules of cube maps and volume textures and the form in which they reach the
 * device. The fixture installs a device that turns each cube or volume upload into a short string,
 * and switches cube map support on. Tests size a texture, upload it and compare the strings, so a
 * change in faces, slices or mip levels shows up as a text difference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Records cube and volume uploads as "size,faceBytes,mips" / "w,h,depth,mips".
class VolumeRecordingDevice final : public RecordingGfxDevice
{
public:
    void UploadTextureCube(int, const std::uint8_t*, int dataSize, int faceDataSize, int size, int, int mipCount,
                           bool, int) override
    {
        // The middle figure is the whole data size divided by that of one face, which gives the
        // number of faces.
        cubeUploads.push_back(std::to_string(size) + "," + std::to_string(dataSize / faceDataSize) + "," +
                              std::to_string(mipCount));
    }
    void UploadTexture3D(int, const std::uint8_t*, int, int width, int height, int depth, int, int mipCount,
                         bool) override
    {
        volumeUploads.push_back(std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(depth) +
                                "," + std::to_string(mipCount));
    }
    std::vector<std::string> cubeUploads;
    std::vector<std::string> volumeUploads;
};

class CubemapAndVolumeTest : public ::testing::Test
{
protected:
    CubemapAndVolumeTest()
    {
        SetGfxDevice(&device);
        // The capabilities are shared global state, so a copy is kept and put back in the
        // destructor; tests may then change them freely.
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasCubeMaps = true;
    }
    ~CubemapAndVolumeTest() override
    {
        // Textures are destroyed before the device is taken away, and before its members go.
        for (Object* object : made)
            DestroyObjectLocked(object);
        GetGraphicsCaps() = savedCaps;
        SetGfxDevice(nullptr);
    }
    template <class T> T* Make()
    {
        T* texture = NewTestObject<T>();
        made.push_back(texture);
        return texture;
    }

    VolumeRecordingDevice device;
    DeviceCaps savedCaps;
    std::vector<Object*> made;
};

TEST_F(CubemapAndVolumeTest, CubemapFacesMustBeSquarePowersOfTwo)
{
    auto* cube = Make<Cubemap>();
    struct Case
    {
        int width;
        int height;
        const char* message;
    };
    // 64 x 32 has two powers of two but is not square, while 48 x 48 is square but not a power of
    // two, so each case fails on one rule alone.
    for (const Case& bad : {Case {64, 32, "Cubemap faces must be square"},
                            Case {48, 48, "Texture has non-power of two size"}})
    {
        LogCapture log;
        EXPECT_FALSE(cube->InitTexture(bad.width, bad.height, kTexFormatRGBA32, 0));
        EXPECT_TRUE(log.Contains(bad.message)) << bad.width << "x" << bad.height;
    }
    EXPECT_EQ(cube->GetDataWidth(), 0) << "a refused size leaves the cube map as it was";
    // One image is asked for here, and the count checked next is still six.
    ASSERT_TRUE(cube->InitTexture(32, 32, kTexFormatRGBA32, Texture2D::kInitMipMaps, 1));
    EXPECT_EQ(cube->GetImageCount(), 6) << "six faces, whatever count was asked";
    EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);
}

TEST_F(CubemapAndVolumeTest, CubemapsUploadAllFacesAndAlwaysClamp)
{
    auto* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kInitMipMaps));
    cube->UploadToGfxDevice();
    // Size 16 has the levels 16, 8, 4, 2 and 1, hence five mips for the six faces.
    EXPECT_EQ(device.cubeUploads, (std::vector<std::string>{"16,6,5"}));
    EXPECT_TRUE(device.uploads.empty()) << "never the 2D path";
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 1);

    // The count stays at the one upload made above.
    GetGraphicsCaps().hasCubeMaps = false;
    cube->UploadToGfxDevice();
    EXPECT_EQ(device.cubeUploads.size(), 1u) << "nothing when the device has no cube maps";
}

TEST_F(CubemapAndVolumeTest, VolumesArePowersOfTwoAndUploadTheirSlices)
{
    auto* volume = Make<Texture3D>();
    {
        LogCapture log;
        // Width and height are valid, so the depth of 3 is what gets this refused.
        EXPECT_FALSE(volume->InitTexture(8, 8, kTexFormatRGBA32, 0, 3));
        EXPECT_TRUE(log.Contains("Texture has non-power of two size"));
    }
    ASSERT_TRUE(volume->InitTexture(8, 4, kTexFormatRGBA32, Texture2D::kInitMipMaps, 16));
    EXPECT_EQ(volume->GetDimension(), kTexDim3D);
    volume->UploadToGfxDevice();
    // The mip count follows the largest side: depth 16 gives five levels, where 8 x 4 alone would
    // give four.
    EXPECT_EQ(device.volumeUploads, (std::vector<std::string>{"8,4,16,5"})) << "mips follow the depth too";
}
} // namespace
