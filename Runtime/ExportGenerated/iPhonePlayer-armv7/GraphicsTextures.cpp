/*
 * Connects the Texture properties that scripts see to the native Texture. Sizes and the native ID
 * are read by small functions, sampler settings by the GetSetting and SetValue templates, and the
 * engine-wide limits by functions from GraphicsTextureHelpers.h, which take no receiver. They meet
 * in one table, which TextureRegistrations hands out.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextures.h"

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"

// The internal calls of MirunEngine.Texture: sizes, sampler settings (their
// setters re-apply only on a change) and the engine-wide limits.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsTextureBindings
{
using ReceiverBindingHelpers::Receiver;

int GetWidth(MonoObject* self)
{
    return Receiver<Texture>(self).GetDataWidth();
}

int GetHeight(MonoObject* self)
{
    return Receiver<Texture>(self).GetDataHeight();
}

void GetTexelSize(MonoObject* self, Vector2f* out)
{
    // Both sizes are returned through out, which must point to storage because it is not tested.
    const Texture& texture = Receiver<Texture>(self);
    *out = Vector2f(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}

// Field is a pointer to a TextureSettings member, fixed at compile time, so each setting gets its
// own function and auto takes that member's type.
template <auto Field>
auto GetSetting(MonoObject* self)
{
    return Receiver<Texture>(self).GetSettings().*Field;
}

int GetNativeTextureID(MonoObject* self)
{
    return Receiver<Texture>(self).GetTextureID();
}

#define TEXTURE_CALL(name, function) RegisterBinding<"MirunEngine.Texture::" #name, function>
// One use yields two table entries, joined by the comma: filterMode gives get_filterMode, which
// reads m_FilterMode directly, and set_filterMode, which goes through Texture::SetFilterMode.
#define TEXTURE_SETTING(name, field, Setter)                                                                     \
    TEXTURE_CALL(get_##name, &GetSetting<&TextureSettings::field>),                                              \
        RegisterBinding<"MirunEngine.Texture::set_" #name, &ReceiverBindingHelpers::SetValue<Texture, &Texture::Setter>>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    TEXTURE_CALL(Internal_GetWidth, &GetWidth),
    TEXTURE_CALL(Internal_GetHeight, &GetHeight),
    TEXTURE_CALL(Internal_GetTexelSize, &GetTexelSize),
    TEXTURE_SETTING(filterMode, m_FilterMode, SetFilterMode),
    TEXTURE_SETTING(anisoLevel, m_Aniso, SetAnisoLevel),
    TEXTURE_SETTING(wrapMode, m_WrapMode, SetWrapMode),
    TEXTURE_SETTING(mipMapBias, m_MipBias, SetMipMapBias),
    TEXTURE_CALL(GetNativeTextureID, &GetNativeTextureID),
    TEXTURE_CALL(get_anisotropicFiltering, &GetGlobalAnisotropicFiltering),
    TEXTURE_CALL(set_anisotropicFiltering, &SetGlobalAnisotropicFiltering),
    TEXTURE_CALL(get_masterTextureLimit, &GetGlobalMasterTextureLimit),
    TEXTURE_CALL(set_masterTextureLimit, &SetGlobalMasterTextureLimit),
};
} // namespace GraphicsTextureBindings

std::span<const InternalCallRegistration> TextureRegistrations()
{
    // The table has static storage, so the span stays valid after the return.
    return GraphicsTextureBindings::kRegistrations;
}
