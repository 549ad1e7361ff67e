#pragma once

#include <cstddef>
#include <cstdint>

class Texture2D;

// Decodes a JPEG, else a PNG, into texture and uploads it. Bytes that are
// neither give the texture an 8x8 question-mark picture, which counts as
// success too. markNonReadable drops the memory copy after the upload.
bool LoadImageIntoTexture(Texture2D& texture, const std::uint8_t* bytes, std::size_t size, bool markNonReadable);
// One decoder each: a JPEG into an RGB24 texture, a PNG into an ARGB32 one.
// A texture of the decoded size and format is reused, otherwise it is
// initialized again (keeping its mipmap setting). False leaves the texture
// as it was unless decoding failed after the size was known.
bool LoadJPEGIntoTexture(Texture2D& texture, const std::uint8_t* bytes, std::size_t size);
bool LoadPNGIntoTexture(Texture2D& texture, const std::uint8_t* bytes, std::size_t size);
// Whether a picture of that size can be held: the pixel count fits in 28 bits.
bool CheckImageSizeOverflow(std::uint32_t width, std::uint32_t height);
