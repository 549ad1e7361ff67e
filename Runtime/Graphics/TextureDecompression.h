#pragma once

#include <cstdint>

// Software decoding of compressed texture levels into RGBA bytes (r, g, b, a
// per pixel), rows in stored order, destWidth x destHeight pixels of which
// those inside width x height are written. Decodes PVRTC (30-33), DXT1/3/5
// (10-12) and ETC1 (34); false, with nothing written, for every other format
// (ATC among them).
bool DecompressImage(int format, int width, int height, const std::uint8_t* source, int destWidth, int destHeight,
                     std::uint8_t* dest);

// One 4x4 DXT block (8 bytes for DXT1, 16 for DXT3 and DXT5) into sixteen
// RGBA pixels, row by row.
void DecompressDXTBlock(int format, const std::uint8_t* block, std::uint8_t* rgba);
