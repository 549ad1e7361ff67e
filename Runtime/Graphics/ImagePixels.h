#pragma once

#include <cstdint>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ImageView;

int RepeatInt(int coordinate, int size);
// Repeats (kTexWrapRepeat) or clamps a pixel coordinate into 0..size-1.
int TextureWrap(int coordinate, int size, int wrapMode);

// Reads of texture data (bottom row first). Unsupported formats log an error
// and read as white.
ColorRGBA32 GetImagePixel(const std::uint8_t* data, int width, int height, int format, int wrapMode, int x, int y);
ColorRGBAf GetImagePixelBilinear(const std::uint8_t* data, int width, int height, int format, int wrapMode, float u,
                                 float v);
// Reads a rectangle row by row; logs and fails when it leaves the image.
bool GetImagePixelBlock(const std::uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* outColors);

void SetImagePixel(const ImageView& image, int x, int y, int wrapMode, const ColorRGBAf& color);
bool SetImagePixelBlock(std::uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors);
