#pragma once

#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"

// How one engine texture format goes to GL: the format itself when the GL
// takes it, else the format it is converted or decoded into.
struct GLES20UploadChoice
{
    int uploadFormat;
    bool compressed;
    bool decompress;
};
GLES20UploadChoice ChooseUploadFormat(int format);

// Texture uploads and read-back of the ES 2.0 device. Render surfaces keep
// the doing-nothing defaults of the hooks.
class TexturesGLES20 : public GLES20TextureHooks
{
public:
    void UploadTexture2D(int textureID, int dimension, const std::uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, bool newTexture, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const std::uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(int textureID, const std::uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, bool newTexture, int colorSpace) override;
    bool ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
};

// The device's texture hooks, installed when the device is made.
void InstallTexturesGLES20();
