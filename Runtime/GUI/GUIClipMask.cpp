/*
 * Cuts GUI drawing to a rectangle by giving shaders a small alpha texture and a matrix that turns
 * positions into coordinates on it. InitializeGUIClipTexture publishes the texture under a name
 * tied to the matrix property, and SetGUIClipRect fills that matrix on the device whenever the
 * rectangle changes. The rectangle is also kept here, so GetGUIClipRect can answer without a
 * device.
 */
#include "Runtime/GUI/GUIClipMask.h"

#include <cstdint>
#include <limits>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
constexpr int kMaskSize = 16;
constexpr int kHiddenDontSave = 13;
// The rectangle's edges land on the mask's inner edge, a texel in from each side.
constexpr float kMaskInset = 1.0f / kMaskSize;
// One texel of 16 is 0.0625, so the inside spans 0.875, from 0.0625 to 0.9375.
constexpr float kMaskSpan = 1.0f - 2.0f * kMaskInset;

Rectf gCurrentGUIClipRect;
int gClipTextureInstanceID = 0;

float MaskScale(float size)
{
    return size > 0.0f ? kMaskSpan / size : std::numeric_limits<float>::infinity();
}

bool IsMaskBorder(int x, int y)
{
    return x == 0 || y == 0 || x == kMaskSize - 1 || y == kMaskSize - 1;
}

Texture2D* MakeClipTexture()
{
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->SetHideFlags(kHiddenDontSave);
    texture->InitTexture(kMaskSize, kMaskSize, kTexFormatAlpha8, 0, 1);
    ImageView image;
    if (texture->GetImageView(image, 0, 0))
    {
        for (int y = 0; y < kMaskSize; ++y)
        {
            std::uint8_t* row = image.GetRowPtr(y);
            for (int x = 0; x < kMaskSize; ++x)
                row[x] = IsMaskBorder(x, y) ? 0 : 255;
        }
    }
    // Nearest filtering keeps border and inside alpha from blending, and clamping makes positions
    // beyond the rectangle read the zero border instead of wrapping round to the inside.
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapClamp);
    texture->Apply(false, false);
    return texture;
}
} // namespace

void SetGUIClipRect(const Rectf& rect)
{
    gCurrentGUIClipRect = rect;
    Matrix4x4f mask = Matrix4x4f::identity;
    mask.Get(0, 0) = MaskScale(rect.width);
    mask.Get(1, 1) = MaskScale(rect.height);
    mask.Get(2, 2) = 0.0f;
    // With x 100 and width 200 the scale is 0.004375 and this offset -0.375, so position 100 maps
    // to 0.0625 and 300 to 0.9375.
    mask.Get(0, 3) = kMaskInset - rect.x * mask.Get(0, 0);
    mask.Get(1, 3) = kMaskInset - rect.y * mask.Get(1, 1);
    mask.Get(2, 3) = 1.0f;
    mask.Get(3, 3) = 1.0f;
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        // Looked up once, on the first call that finds a device.
        static const int slot = FindBuiltinMatrixParam("_GUIClipTextureMatrix");
        device->GetBuiltinParamValues().GetMatrixParam(slot) = mask;
    }
}

const Rectf& GetGUIClipRect()
{
    return gCurrentGUIClipRect;
}

void InitializeGUIClipTexture()
{
    // Checked by instance ID, so a texture that has been unloaded is made and published again.
    if (DynamicCast<Texture2D>(LookUpLoadedObject(gClipTextureInstanceID)) != nullptr)
        return;
    Texture2D* texture = MakeClipTexture();
    gClipTextureInstanceID = texture->GetInstanceID();
    Glazier::TexEnv& environment =
        Glazier::GetGlobalProperties()->SetTexture(FastPropertyName("_GUIClipTexture").index, texture);
    environment.UseMatrixProperty(FastPropertyName("_GUIClipTextureMatrix").index);
    // Coordinates from positions after the world and view matrices.
    environment.SetTexGenMode(kTexGenEyeLinear);
}
