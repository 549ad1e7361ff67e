/*
 * Treats the images of a 2D texture as depth slices and sends them to the device as one volume.
 * Setup checks the three sides and leaves the rest to the 2D class.
 */
#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

int Texture3D::GetDimension() const
{
    return kTexDim3D;
}

bool Texture3D::InitTexture(int width, int height, int format, int flags, int depth)
{
    // Checked before the base call, so a refused size leaves the current image as it was.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth))
    {
        LogConsoleMessageString("Texture has non-power of two size", 0, "Runtime/Graphics/Texture3D", 0, kLogError,
                                GetInstanceID());
        return false;
    }
    return Super::InitTexture(width, height, format, flags, depth);
}

void Texture3D::Upload(bool newTexture)
{
    // Returning here leaves the texture not marked as uploaded.
    if (GetRawImageData() == nullptr || !IsGfxDevice())
        return;
    // Depth counts towards the device's mip levels too.
    const int deviceMips = HasMipMap() ? CalculateMipMapCount(GetGLWidth(), GetGLHeight(), GetDepth()) : 1;
    GetGfxDeviceForTextures().UploadTexture3D(GetTextureID(), GetRawImageData(), GetCompleteImageSize(),
                                              GetGLWidth(), GetGLHeight(), GetDepth(), GetTextureFormat(),
                                              deviceMips, newTexture);
    ApplySettings();
    MarkUploaded();
}
