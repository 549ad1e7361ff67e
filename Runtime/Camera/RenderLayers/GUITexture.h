#pragma once

#include <cstdint>
#include <memory>

#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Material;

// A texture shown as a flat rectangle on the screen, optionally as a
// nine-slice image. Its rectangle is the game object's world position and
// scale in viewport units plus a pixel inset.
class GUITexture final : public GUIElement
{
public:
    using Super = GUIElement;
    static constexpr int kClassID = 131;
    static constexpr const char* kClassName = "GUITexture";
    static constexpr bool kIsAbstract = false;

    GUITexture(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    // Drops the shared material.
    static void CleanupClass();

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // Builds this element's own copy of the shared shader's properties for
    // its texture; nothing without a texture.
    void UpdateMaterial();

    ColorRGBAf GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    Texture* GetTexture() const { return m_Texture.Resolve(); }
    void SetTexture(Texture* texture);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom);
    // Null until the properties were first built.
    const Glazier::PropertySheet* GetProperties() const { return m_Properties.get(); }

private:
    int m_LeftBorder = 0;
    int m_RightBorder = 0;
    int m_TopBorder = 0;
    int m_BottomBorder = 0;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    std::unique_ptr<Glazier::PropertySheet> m_Properties;
    int m_CachedWidth = 0;
    int m_CachedHeight = 0;
    int m_CachedMipLimit = 0;
};

template <class TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kSettingMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kSettingMetaFlags);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

// The engine-wide material every GUI texture draws with, made on first use
// from the built-in "Internal-GUITexture.shader"; null while that shader is
// missing.
Material* GetGUITextureMaterial();
// Drops the shared material (class clean-up).
void ReleaseGUITextureMaterial();

// What fraction of a device texture the image fills when the device pads a
// texture whose data size is not a power of two: (data >> mipLimit) over
// (stored >> mipLimit) per axis, 1 where the stored size shifts to 0.
Vector2f GetNonPowerOfTwoRatio(int dataWidth, int dataHeight, int storedWidth, int storedHeight, int mipLimit);
// The master texture limit when the texture has mip maps, else 0.
int GetEffectiveMipLimit(const Texture& texture);

// Sets texture as the sheet's "_MainTex", scaled so that uv 0 to 1 covers
// the image: the texture's UV scale, times the padding ratio for a 2D
// texture whose data size is not a power of two.
void SetGUITextureProperty(Glazier::PropertySheet& sheet, Texture& texture);

// Draws texture into screenRect, given in GUI coordinates (origin top left,
// y down), showing sourceRect of it (uv units). With all borders 0 a single
// quad, else a nine-slice image whose border strips keep their pixel size.
// material null draws with the shared GUI texture material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITextureSimple(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material);
