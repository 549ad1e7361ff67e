#pragma once

#include <cstdint>

// Texture format numbers as stored in texture data (`m_TextureFormat`).
enum TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatRGB24Alt = 8,
    kTexFormatAlphaLum16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatFirstBlockFormat = 13,
    kTexFormatLastBlockFormat = 20,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatBGRA32 = 37,
    kTexFormatLastReserved = 40
};

bool IsValidTextureFormat(int format);
bool IsCompressedTextureFormat(int format);
bool IsValidImageFormat(int width, int height, int format);
bool IsPVRTCFormat(int format);
int GetBytesFromTextureFormat(int format);

// Block formats 13-20 are described by bits per pixel and block dimensions.
int GetBlockFormatBitsPerPixel(int format);
int GetBlockFormatAlignedSize(int format, int width, int height);
// The smallest square the software decoders handle for the format.
int GetMinDecompressionSize(int format);

std::uint32_t NextPowerOfTwo(std::uint32_t value);
// The nearer of the powers of two around value; a tie goes to the larger.
std::uint32_t ClosestPowerOfTwo(std::uint32_t value);
// False for 0 and negative sizes.
bool IsPowerOfTwo(int size);
int ComputeRowBytes(int width, int format);
int ComputeImageSize(int width, int height, int format);
int ComputeTextureSize(int width, int height, int format, int mipCount);
int CalculateMipMapCount(int width, int height, int depth);
int ComputeMipmapSize(int width, int height, int format);
