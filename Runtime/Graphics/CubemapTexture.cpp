/*
 * Holds the cube-specific rules over a 2D texture: creation accepts only square power-of-two sizes
 * and fixes the image count at six, and the upload hands all faces to the device in one call. Both
 * log an error against the texture when the shape is wrong.
 */
#include "Runtime/Graphics/CubemapTexture.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kFaceCount = 6;
constexpr int kWrapClamp = 1;

void LogCubemapError(const char* message, int instanceID)
{
    LogConsoleMessageString(message, 0, "Runtime/Graphics/CubemapTexture", 0, kLogError, instanceID);
}
} // namespace

int Cubemap::GetDimension() const
{
    return kTexDimCUBE;
}

bool Cubemap::InitTexture(int width, int height, int format, int flags, int)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        LogCubemapError("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        LogCubemapError("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // The caller's image count is ignored, and width stands in for height because the two are
    // equal by now.
    return Super::InitTexture(width, width, format, flags, kFaceCount);
}

void Cubemap::Upload(bool newTexture)
{
    if (!GetGraphicsCaps().hasCubeMaps || GetRawImageData() == nullptr || !IsGfxDevice())
        return;
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != kFaceCount)
    {
        LogCubemapError("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
        return;
    }
    GetGfxDeviceForTextures().UploadTextureCube(GetTextureID(), GetRawImageData(),
                                                GetCompleteImageSize() * kFaceCount, GetCompleteImageSize(),
                                                GetGLWidth(), GetTextureFormat(), GetGLMipmapCount(), newTexture,
                                                GetUploadColorSpace());
    // Set again on each upload and before ApplySettings, so that a wrap mode chosen elsewhere does
    // not reach the device.
    m_TextureSettings.m_WrapMode = kWrapClamp;
    ApplySettings();
    MarkUploaded();
}
