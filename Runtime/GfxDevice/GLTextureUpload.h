#pragma once

#include <cstdint>
#include <vector>

// How an engine texture format goes to an OpenGL ES library (both ES
// versions share the enumerants): its GL internal format, format and type
// (0 where GL has none), and the format it falls back to otherwise.
struct GLTextureFormat
{
    unsigned internalFormat;
    unsigned format;
    unsigned type;
    int fallback;
};
GLTextureFormat GetGLTextureFormat(int format);

// How one engine texture format is uploaded on this device: the format itself
// when GL takes it, else the format it is converted or decoded into (with a
// console warning for compressed formats decoded in software).
struct GLUploadChoice
{
    int uploadFormat;
    bool compressed;
    bool decompress;
};
GLUploadChoice ChooseUploadFormat(int format);

// One level made ready for GL: the caller's bytes when GL takes them as they
// are, else decoded or converted into the reused scratch buffer. Null when
// the level cannot be decoded.
const std::uint8_t* PrepareTextureLevel(const GLUploadChoice& choice, int format, const std::uint8_t* source,
                                        int width, int height, std::vector<std::uint8_t>& scratch);
