#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsCubemaps.h"

#include <cstddef>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Mono/CommonScriptingClasses.h"

// The internal calls of MirunEngine.Cubemap: the 2D texture's pixel calls on
// the image of a face. Unlike 2D textures, cube maps are not checked for
// being readable here.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsCubemapBindings
{
using ReceiverBindingHelpers::Receiver;

void Create(MonoObject* self, int size, int format, MonoBoolean mipmap)
{
    const int flags = mipmap != 0 ? Texture2D::kInitMipMaps : 0;
    CreateScriptTexture<Cubemap>(self, [&](Cubemap& made) { return made.InitTexture(size, size, format, flags, 6); });
}

int GetFormat(MonoObject* self)
{
    return Receiver<Cubemap>(self).GetTextureFormat();
}

ColorRGBAf GetPixel(MonoObject* self, int face, int x, int y)
{
    return Receiver<Cubemap>(self).GetPixel(face, x, y);
}

void SetPixel(MonoObject* self, int face, int x, int y, const ColorRGBAf* color)
{
    Receiver<Cubemap>(self).SetPixel(face, x, y, *color);
}

MonoArray* GetPixels(MonoObject* self, int face, int mipLevel)
{
    const Cubemap& cubemap = Receiver<Cubemap>(self);
    const int side = MipLevelSide(cubemap.GetDataWidth(), mipLevel);
    MonoArray* colors = NewArray(kCommonColor, static_cast<std::size_t>(side) * side);
    cubemap.GetPixels(0, 0, side, side, mipLevel, ManagedArrayElements<ColorRGBAf>(colors), face);
    return colors;
}

void SetPixels(MonoObject* self, MonoArray* colors, int face, int mipLevel)
{
    Cubemap& cubemap = Receiver<Cubemap>(self);
    const int side = MipLevelSide(cubemap.GetDataWidth(), mipLevel);
    const auto [count, first] = ArrayContents<ColorRGBAf>(colors);
    cubemap.SetPixels(0, 0, side, side, count, first, mipLevel, face);
}

// Without the mipmap rebuild only the upload happens.
void Apply(MonoObject* self, MonoBoolean updateMipmaps)
{
    Cubemap& cubemap = Receiver<Cubemap>(self);
    if (updateMipmaps != 0)
        cubemap.UpdateImageData();
    else
        cubemap.UpdateImageDataDontTouchMipmap();
}

#define CUBEMAP_CALL(name, function) RegisterBinding<"MirunEngine.Cubemap::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    CUBEMAP_CALL(Internal_Create, &Create),
    CUBEMAP_CALL(get_format, &GetFormat),
    CUBEMAP_CALL(GetPixel, &GetPixel),
    CUBEMAP_CALL(INTERNAL_CALL_SetPixel, &SetPixel),
    CUBEMAP_CALL(GetPixels, &GetPixels),
    CUBEMAP_CALL(SetPixels, &SetPixels),
    CUBEMAP_CALL(Apply, &Apply),
};
} // namespace GraphicsCubemapBindings

std::span<const InternalCallRegistration> CubemapRegistrations()
{
    return GraphicsCubemapBindings::kRegistrations;
}
