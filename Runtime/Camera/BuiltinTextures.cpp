/*
 * Makes the engine's small built-in textures in code, binds most of them to the device's named
 * shader slots and sets the fallback textures per dimension. CreateBuiltinTextures drives it: a
 * pixel function fills each image texel by texel, the texture is uploaded, and its slots are then
 * pointed at it. Four textures are remembered by instance ID for the getters at the end. Creation
 * needs a graphics device and does nothing while the white texture is still loaded.
 */
#include "Runtime/Camera/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/LightAttenuationCurve.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Utilities/XorShiftRandom.h"

namespace
{
constexpr int kHiddenDontSave = 13;
constexpr int kDefaultTexEnvCount = 6;
constexpr int kCubeFaceCount = 6;

// Instance IDs rather than pointers, so a texture destroyed in the meantime is noticed at lookup
// instead of leaving a dangling pointer. 0 means not made yet.
struct BuiltinHandles
{
    int white = 0;
    int black = 0;
    int attenuation = 0;
    int halo = 0;
};
BuiltinHandles gHandles;

// The rotation texture's only source, started afresh for each creation so
// its content is the same on every run.
XorShiftRandom gRotationRandom(0);

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255. The clamp catches values that
// rounding pushes just outside the range.
std::uint8_t UnitToByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The colour is a template argument so that each instance is a plain function usable as a
// BuiltinPixelFunction. It writes four bytes, so the format must have at least that many per
// texel.
template <std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t A>
void FillConstant(int, int, int, int, std::uint8_t* texel)
{
    texel[0] = R;
    texel[1] = G;
    texel[2] = B;
    texel[3] = A;
}

// Stores the rotation matrix (c, -s, s, c) with -1..1 mapped to 0..255, so angle 0 gives 255, 128,
// 128, 255. It ignores the coordinates: content depends on the order in which FillImage visits the
// texels.
void FillRandomRotation(int, int, int, int, std::uint8_t* texel)
{
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kLow23BitsToUnit = 1.0f / 8388608.0f;
    // 23 bits fit a float exactly, and dividing by 2^23 keeps the fraction below 1.
    const float angle = static_cast<float>(gRotationRandom.NextUInt32() & 0x7FFFFFu) * kLow23BitsToUnit * kTwoPi;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    texel[0] = UnitToByte(c * 0.5f + 0.5f);
    texel[1] = UnitToByte(0.5f - s * 0.5f);
    texel[2] = UnitToByte(s * 0.5f + 0.5f);
    texel[3] = UnitToByte(c * 0.5f + 0.5f);
}

// Needs a width of at most 256, since a larger x would wrap round in the byte.
void FillGrayscaleRamp(int x, int, int, int, std::uint8_t* texel)
{
    std::fill_n(texel, 4, static_cast<std::uint8_t>(x));
}

// Falls off with the squared distance from the centre. At 64 x 64, texel (32, 32) gives 255, (16,
// 32) has d = 0.25 and gives 191, and (0, 32) has d = 1 and gives 0. Width and height must be at
// least 2, or the division is by zero.
void FillHaloFalloff(int x, int y, int width, int height, std::uint8_t* texel)
{
    const int cx = width / 2;
    const int cy = height / 2;
    const float dx = static_cast<float>(x - cx) / static_cast<float>(cx);
    const float dy = static_cast<float>(y - cy) / static_cast<float>(cy);
    const float d = dx * dx + dy * dy;
    texel[0] = d > 1.0f ? 0 : static_cast<std::uint8_t>((1.0f - d) * 255.0f + 0.5f);
}

void FillAttenuation(int x, int, int width, int, std::uint8_t* texel)
{
    // Dividing by the width, not width - 1, means the last of 1024 texels samples the curve at
    // 1023/1024, just short of 1.
    const float value = LightAttenuationCurve(static_cast<float>(x) / static_cast<float>(width));
    texel[0] = static_cast<std::uint8_t>(std::floor(value * 255.0f + 0.5f));
}

// Leaves the texture as it is when no view of the image can be had. Rows are visited top index
// last, from y = 0, and the fill function may write no more than bytesPerTexel bytes.
void FillImage(Texture2D& texture, int imageIndex, BuiltinPixelFunction fill)
{
    ImageView image;
    if (!texture.GetImageView(image, imageIndex, 0))
        return;
    const int bytesPerTexel = GetBytesFromTextureFormat(texture.GetTextureFormat());
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        std::uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x)
            fill(x, y, image.GetWidth(), image.GetHeight(), row + x * bytesPerTexel);
    }
}

// The cast is unchecked; it relies on T::kClassID producing a T.
template <class T> T* ProduceBuiltinTexture()
{
    auto* texture = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->SetHideFlags(kHiddenDontSave);
    return texture;
}

// Points the device's built-in slots of these names at the texture, each with
// its "_TexelSize" vector.
void BindBuiltinSlots(Texture2D& texture, std::initializer_list<const char*> names)
{
    if (!IsGfxDevice())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (const char* name : names)
    {
        // For "white" this looks up "white_TexelSize", so the vector slot goes with the texture
        // slot of the same name.
        const int vectorSlot = FindBuiltinVectorParam((std::string(name) + "_TexelSize").c_str());
        values.GetTexEnvParam(FindBuiltinTexEnvParam(name)).SetTexture(&texture, nullptr, vectorSlot);
    }
}

// Clamping keeps filtering at one edge from blending in the opposite edge, which would spoil a
// ramp or falloff.
Texture2D* CreateClampedTexture2D(int width, int height, int format, BuiltinPixelFunction fill)
{
    Texture2D* texture = CreateBuiltinTexture2D(width, height, format, fill, false);
    texture->SetWrapMode(kTexWrapClamp);
    return texture;
}

void SetDefaultTexture(int dimension, Texture2D* texture)
{
    Glazier::GetDefaultTexEnv(dimension).SetTexture(texture, nullptr, -1);
}

// The white texture stands for the whole set: if it alone is destroyed, the next
// CreateBuiltinTextures makes all of them again.
bool BuiltinTexturesExist()
{
    return gHandles.white != 0 && LookUpLoadedObject(gHandles.white) != nullptr;
}
} // namespace

// Storage must be initialised before the fill, and the upload must follow it, or the device would
// not get the filled texels.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinPixelFunction fill, bool mipmaps)
{
    auto* texture = ProduceBuiltinTexture<Texture2D>();
    texture->InitTexture(width, height, format, mipmaps ? Texture2D::kInitMipMaps : 0, 1);
    texture->SetAnisoLevel(0);
    FillImage(*texture, 0, fill);
    if (mipmaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// The fill function is not told the face, so all six faces get the same rule.
Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinPixelFunction fill)
{
    auto* texture = ProduceBuiltinTexture<Cubemap>();
    texture->InitTexture(size, size, format, 0, kCubeFaceCount);
    texture->SetAnisoLevel(0);
    for (int face = 0; face < kCubeFaceCount; ++face)
        FillImage(*texture, face, fill);
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

void CreateBuiltinTextures()
{
    // Programs that start the engine without a graphics device (tools, most
    // tests) have nothing to make textures on; a later call with a device
    // makes them.
    if (BuiltinTexturesExist() || !IsGfxDevice())
        return;
    gHandles = BuiltinHandles();
    // Drops fallbacks left from an earlier set before new ones are made.
    for (int dimension = 0; dimension < kDefaultTexEnvCount; ++dimension)
        SetDefaultTexture(dimension, nullptr);
    gRotationRandom.SetSeed(0);

    Texture2D* bump = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillConstant<127, 127, 255, 127>, false);
    BindBuiltinSlots(*bump, {"bump"});

    Texture2D* white = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillConstant<255, 255, 255, 255>, false);
    BindBuiltinSlots(*white, {"white"});

    Texture2D* black = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillConstant<0, 0, 0, 0>, false);
    // Black also fills the lightmap slots, so a shader sampling one that nothing else has bound
    // reads zero.
    BindBuiltinSlots(*black, {"black", "lightmap", "mirun_Lightmap", "mirun_LightmapInd", "mirun_LightmapThird"});

    Texture2D* rotation = CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, FillRandomRotation, false);
    BindBuiltinSlots(*rotation, {"mirun_RandomRotation16"});

    Texture2D* red = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillConstant<255, 0, 0, 0>, true);
    BindBuiltinSlots(*red, {"red"});

    Texture2D* gray = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillConstant<127, 127, 127, 127>, false);
    BindBuiltinSlots(*gray, {"gray", "grey"});

    Texture2D* ramp = CreateClampedTexture2D(256, 2, kTexFormatRGBA32, FillGrayscaleRamp);
    BindBuiltinSlots(*ramp, {"grayscaleRamp", "greyscaleRamp"});

    // Halo and attenuation are bound to no slot here; callers reach them through the getters.
    Texture2D* halo = CreateClampedTexture2D(64, 64, kTexFormatAlpha8, FillHaloFalloff);
    Texture2D* attenuation = CreateClampedTexture2D(1024, 1, kTexFormatAlpha8, FillAttenuation);

    Texture2D* default2D = CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, FillConstant<128, 128, 128, 128>, false);
    SetDefaultTexture(kTexDim2D, default2D);
    if (GetGraphicsCaps().hasCubeMaps)
    {
        Cubemap* defaultCube = CreateBuiltinCubemap(1, kTexFormatRGBA32, FillConstant<128, 128, 128, 128>);
        defaultCube->SetWrapMode(kTexWrapClamp);
        SetDefaultTexture(kTexDimCUBE, defaultCube);
    }
    SetDefaultTexture(kTexDimAny, default2D);

    // Recorded last, so BuiltinTexturesExist cannot report a set that is only partly made.
    gHandles.white = white->GetInstanceID();
    gHandles.black = black->GetInstanceID();
    gHandles.halo = halo->GetInstanceID();
    gHandles.attenuation = attenuation->GetInstanceID();
}

// Resolved anew on each call, so callers should not assume that the texture outlives a later
// destruction.
Texture2D* GetBuiltinWhiteTexture()
{
    return DynamicCast<Texture2D>(LookUpLoadedObject(gHandles.white));
}

Texture2D* GetBuiltinHaloTexture()
{
    return DynamicCast<Texture2D>(LookUpLoadedObject(gHandles.halo));
}

Texture2D* GetBuiltinAttenuationTexture()
{
    return DynamicCast<Texture2D>(LookUpLoadedObject(gHandles.attenuation));
}

// Gives 0 when the black texture is not loaded.
int GetBuiltinBlackTextureID()
{
    const Texture2D* black = DynamicCast<Texture2D>(LookUpLoadedObject(gHandles.black));
    return black != nullptr ? black->GetTextureID() : 0;
}

int GetBuiltinDefaultTextureID(int dimension)
{
    if (dimension < 0 || dimension >= kDefaultTexEnvCount)
        return 0;
    return Glazier::GetDefaultTexEnv(dimension).GetTextureID();
}
