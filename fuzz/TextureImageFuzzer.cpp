// Feeds any bytes to the loader that turns downloaded or script-given JPEG
// and PNG files into texture pixels. The first byte chooses what the texture
// was before: bit 0 marks the load non-readable; bits 1-2 shape the texture
// first (1: 8x8 ARGB32, 2: 4x4 RGB24 with mipmaps, otherwise as the last
// input left it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "fuzz/FuzzInput.h"

namespace
{
Texture2D* gTexture = nullptr;

void Shape(Texture2D& texture, int shape)
{
    if (shape == 1)
        texture.InitTexture(8, 8, kTexFormatARGB32, 0, 1);
    else if (shape == 2)
        texture.InitTexture(4, 4, kTexFormatRGB24, Texture2D::kInitMipMaps, 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterAllClasses();
    InitializeClassRegistry();
    gTexture = static_cast<Texture2D*>(CreateObjectOfClass<Texture2D>(kMemBaseObject, kCreateObjectDefault));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using quorva::fuzz::require;
    if (size == 0)
        return 0;
    Texture2D& texture = *gTexture;
    texture.SetIsReadable(true);
    Shape(texture, (data[0] >> 1) & 3);
    const bool markNonReadable = (data[0] & 1) != 0;
    require(LoadImageIntoTexture(texture, data + 1, size - 1, markNonReadable), "a load always ends with pixels");
    const int format = texture.GetTextureFormat();
    require(texture.GetDataWidth() > 0 && texture.GetDataHeight() > 0, "the texture has a size");
    require(format == kTexFormatARGB32 || format == kTexFormatRGB24, "the texture holds a decoded format");
    if (!texture.HasImageData())
        return 0;
    // Reading every pixel of the first level shows the memory matches the size.
    std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(texture.GetDataWidth()) *
                                    static_cast<std::size_t>(texture.GetDataHeight()));
    require(texture.GetPixels32(0, pixels.data()), "a decoded texture can be read back");
    return 0;
}
