/*
 * Lets scripts create, read, write, resize, pack and encode 2D textures by turning managed calls
 * into work on the native Texture2D. A call finds its texture through Receiver, or through
 * Readable when an unreadable texture must raise. Colour and byte arrays are unpacked by
 * ArrayContents, and results are copied into new managed arrays. The table at the end ties the
 * functions to their managed names, and Texture2DRegistrations hands it out. ScreenReadAllowed is
 * shared state that gates reading the screen.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTexture2D.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"

unsigned char ScreenReadAllowed = 1;

// Raising ends the call, so code after this check may touch the pixel memory. PackTextures tests
// IsReadable itself, so that one unreadable input does not end the whole call.
void RequireReadable(const Texture2D& texture)
{
    if (!texture.IsReadable())
        RaiseMirunException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
}

// The internal calls of MirunEngine.Texture2D: creation, pixels, images and
// atlases. Pixel rectangles, levels and formats are the engine's to check.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsTexture2DBindings
{
using ReceiverBindingHelpers::Receiver;

// GetPixels, for one, calls this before it looks at its area, so an unreadable texture raises even
// when the size alone would give null.
Texture2D& Readable(MonoObject* self)
{
    Texture2D& texture = Receiver<Texture2D>(self);
    RequireReadable(texture);
    return texture;
}

void Create(MonoObject* self, int width, int height, int format, MonoBoolean mipmap, MonoBoolean linear)
{
    // CreateScriptTexture runs the lambda on a new texture and binds it to self. If InitTexture
    // returns false it destroys the texture and raises, so the colour space is set only on one
    // that was made.
    const int flags = mipmap != 0 ? Texture2D::kInitMipMaps : 0;
    Texture2D& texture = CreateScriptTexture<Texture2D>(
        self, [&](Texture2D& made) { return made.InitTexture(width, height, format, flags, 1); });
    texture.SetStoredColorSpace(linear != 0 ? kLinearColorSpace : kGammaColorSpace);
}

int GetFormat(MonoObject* self)
{
    return Receiver<Texture2D>(self).GetTextureFormat();
}

int GetMipmapCount(MonoObject* self)
{
    return Receiver<Texture2D>(self).GetMipmapCount();
}

ColorRGBAf GetPixel(MonoObject* self, int x, int y)
{
    return Readable(self).GetPixel(0, x, y);
}

void SetPixel(MonoObject* self, int x, int y, const ColorRGBAf* color)
{
    Readable(self).SetPixel(0, x, y, *color);
}

ColorRGBAf GetPixelBilinear(MonoObject* self, float u, float v)
{
    return Readable(self).GetPixelBilinear(0, u, v);
}

// A negative side, or an area past 32 bits, gives null rather than an
// array of a wrapped size.
MonoArray* GetPixels(MonoObject* self, int x, int y, int width, int height, int mipLevel)
{
    const Texture2D& texture = Readable(self);
    // Multiplied in 64 bits so that it cannot wrap: 65536 by 32768 gives 2147483648, one more than
    // a 32-bit int holds, and so null.
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    if (width < 0 || height < 0 || count > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    MonoArray* colors = NewArray(kCommonColor, static_cast<std::size_t>(count));
    // An empty area gives an empty array without asking the engine, so its position and level go
    // unchecked.
    if (count > 0)
        texture.GetPixels(x, y, width, height, mipLevel, ManagedArrayElements<ColorRGBAf>(colors));
    return colors;
}

void SetPixels(MonoObject* self, int x, int y, int width, int height, MonoArray* colors, int mipLevel)
{
    Texture2D& texture = Readable(self);
    // A null array becomes count 0 with a null pointer. The count is passed along with the
    // rectangle and is not compared with it here.
    const auto [count, first] = ArrayContents<ColorRGBAf>(colors);
    texture.SetPixels(x, y, width, height, count, first, mipLevel);
}

MonoArray* GetPixels32(MonoObject* self, int mipLevel)
{
    const Texture2D& texture = Readable(self);
    // GetPixels32 is passed no count, so the array must fit the level exactly. A 256 by 64 texture
    // at level 7 has sides 2 and 1, the second raised from 0, which makes 2 elements.
    const std::size_t count = static_cast<std::size_t>(MipLevelSide(texture.GetDataWidth(), mipLevel)) *
                              MipLevelSide(texture.GetDataHeight(), mipLevel);
    MonoArray* colors = NewArray(kCommonColor32, count);
    texture.GetPixels32(mipLevel, ManagedArrayElements<ColorRGBA32>(colors));
    return colors;
}

void SetPixels32(MonoObject* self, MonoArray* colors, int mipLevel)
{
    Texture2D& texture = Readable(self);
    const std::int64_t needed = static_cast<std::int64_t>(MipLevelSide(texture.GetDataWidth(), mipLevel)) *
                                MipLevelSide(texture.GetDataHeight(), mipLevel);
    const auto [count, first] = ArrayContents<ColorRGBA32>(colors);
    // SetPixels32 gets a bare pointer, so a short array has to be stopped here. Both sides are at
    // least 1, so needed is too, and a null array, counted as 0, is also refused. A longer array
    // is accepted.
    if (count < needed)
    {
        LogConsoleMessage("Array size must be at least width*height", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    texture.SetPixels32(mipLevel, first);
}

void Apply(MonoObject* self, MonoBoolean updateMipmaps, MonoBoolean makeNoLongerReadable)
{
    Readable(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

// The engine refuses an unreadable texture itself, with its own message.
MonoBoolean Resize(MonoObject* self, int width, int height, int format, MonoBoolean mipmap)
{
    return Receiver<Texture2D>(self).Resize(width, height, format, mipmap != 0);
}

MonoBoolean ResizeKeepingFormat(MonoObject* self, int width, int height)
{
    // An unreadable texture raises here, unlike in Resize. The format and mipmap flag are read
    // before the engine's Resize runs, so the old values carry over.
    Texture2D& texture = Readable(self);
    return texture.Resize(width, height, texture.GetTextureFormat(), texture.HasMipMap());
}

// Only logs for an unreadable texture: this player keeps textures as they are.
void Compress(MonoObject* self, MonoBoolean)
{
    Receiver<Texture2D>(self).Compress();
}

MonoBoolean LoadImage(MonoObject* self, MonoArray* bytes)
{
    // Uses Receiver, so an unreadable texture is not refused here. A null array reaches the
    // decoder as a null pointer with size 0.
    Texture2D& texture = Receiver<Texture2D>(self);
    const auto [count, first] = ArrayContents<std::uint8_t>(bytes);
    return LoadImageIntoTexture(texture, first, static_cast<std::size_t>(count), false);
}

MonoArray* EncodeToPNG(MonoObject* self)
{
    // Encoded into a vector first, because a managed array cannot grow and the length is known
    // only afterwards. A failed encoding gives null.
    std::vector<std::uint8_t> encoded;
    if (!Readable(self).EncodeToPNG(encoded))
        return nullptr;
    MonoArray* bytes = NewArray(kCommonByte, encoded.size());
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (!encoded.empty())
        std::memcpy(ManagedArrayElements<std::uint8_t>(bytes), encoded.data(), encoded.size());
    return bytes;
}

void ReadPixels(MonoObject* self, const Rectf* source, int destX, int destY, MonoBoolean recalculateMipMaps)
{
    Texture2D& texture = Readable(self);
    if (ScreenReadAllowed == 0)
        RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                               "without proper crossdomain.xml authorization");
    // The casts cut toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
    texture.ReadPixels(0, static_cast<int>(source->x), static_cast<int>(source->y), static_cast<int>(source->width),
                       static_cast<int>(source->height), destX, destY, false, recalculateMipMaps != 0);
}

MonoArray* PackTextures(MonoObject* self, MonoArray* textures, int padding, int maximumAtlasSize,
                        MonoBoolean makeNoLongerReadable)
{
    const std::size_t count = textures != nullptr ? mono_array_length(textures) : 0;
    std::vector<Texture2D*> packed(count, nullptr);
    for (std::size_t i = 0; i < count; ++i)
    {
        Texture2D* texture = ManagedToNative<Texture2D>(mono_array_get(textures, MonoObject*, i));
        // An entry without a native texture stays null silently; an unreadable one is logged
        // first.
        if (texture != nullptr && !texture->IsReadable())
        {
            LogConsoleMessage("Texture atlas needs textures to have Readable flag set!", 0, __FILE__, __LINE__,
                              kLogError);
            texture = nullptr;
        }
        // The slot is kept even for a null, so packed and textures share their indexes.
        packed[i] = texture;
    }
    MonoArray* rects = NewArray(kCommonRect, count);
    Texture2D& atlas = Receiver<Texture2D>(self);
    std::vector<Rectf> placed;
    if (!atlas.PackTextures(maximumAtlasSize, packed, placed, padding, true, makeNoLongerReadable != 0))
        return nullptr;
    // Copies no more than either side holds. With 3 inputs and 2 placed rectangles the third stays
    // zero, as mono_array_new clears new arrays.
    std::copy_n(placed.begin(), std::min(placed.size(), count), ManagedArrayElements<Rectf>(rects));
    return rects;
}

// The first argument becomes text and joins the prefix, so Internal_ResizeWH is registered as
// "MirunEngine.Texture2D::Internal_ResizeWH" and runs ResizeKeepingFormat. It must be spelled as
// in the managed class; the function's own name is free.
#define TEXTURE2D_CALL(name, function) RegisterBinding<"MirunEngine.Texture2D::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    TEXTURE2D_CALL(Internal_Create, &Create),
    TEXTURE2D_CALL(get_format, &GetFormat),
    TEXTURE2D_CALL(get_mipmapCount, &GetMipmapCount),
    TEXTURE2D_CALL(GetPixel, &GetPixel),
    TEXTURE2D_CALL(INTERNAL_CALL_SetPixel, &SetPixel),
    TEXTURE2D_CALL(GetPixelBilinear, &GetPixelBilinear),
    TEXTURE2D_CALL(GetPixels, &GetPixels),
    TEXTURE2D_CALL(SetPixels, &SetPixels),
    TEXTURE2D_CALL(GetPixels32, &GetPixels32),
    TEXTURE2D_CALL(SetPixels32, &SetPixels32),
    TEXTURE2D_CALL(Apply, &Apply),
    TEXTURE2D_CALL(INTERNAL_CALL_Resize, &Resize),
    TEXTURE2D_CALL(Internal_ResizeWH, &ResizeKeepingFormat),
    TEXTURE2D_CALL(INTERNAL_CALL_Compress, &Compress),
    TEXTURE2D_CALL(LoadImage, &LoadImage),
    TEXTURE2D_CALL(EncodeToPNG, &EncodeToPNG),
    TEXTURE2D_CALL(INTERNAL_CALL_ReadPixels, &ReadPixels),
    TEXTURE2D_CALL(PackTextures, &PackTextures),
};
} // namespace GraphicsTexture2DBindings

std::span<const InternalCallRegistration> Texture2DRegistrations()
{
    // The span only refers to the table, whose static storage keeps it valid after the return.
    return GraphicsTexture2DBindings::kRegistrations;
}
