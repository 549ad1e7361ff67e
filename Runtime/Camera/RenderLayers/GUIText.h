#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUITextGenerator.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"

// A string shown on the screen with a font, placed by the game object's world
// position in viewport units. Pixel-correct text keeps the font's own size in
// whole screen pixels; other text is sized in viewport units and follows the
// game object's world scale.
class GUIText final : public GUIElement
{
public:
    using Super = GUIElement;
    static constexpr int kClassID = 132;
    static constexpr const char* kClassName = "GUIText";
    static constexpr bool kIsAbstract = false;

    // The most UTF-16 units laid out: four vertices each must stay within
    // the 65,535 a chunk of 16-bit indices can reach.
    static constexpr int kMaxLaidOutUnits = 16383;

    GUIText(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The font and material the text draws with: its own, else the font's
    // material, else the default font and its material; (null, null) when
    // the default font is needed but cannot be loaded.
    std::pair<Font*, Material*> GetFontAndMaterial();
    // The text's font, else the default font.
    Font* GetFont();
    // The settings of one layout with font. Size and style overrides on a
    // font that is not dynamic are reported and cleared.
    GUITextGeneratorSettings SetupTextGenerator(Font* font);
    // The renderer-owned instance of the material drawn with, kept as the
    // text's own material once made.
    Material* GetMaterialForScripts();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    // By reference: a destroyed font is kept as it is and reads as the default.
    void SetFont(PPtr<Font> font) { m_Font = font; }
    Material* GetMaterial() const { return m_Material.Resolve(); }
    void SetMaterial(Material* material) { m_Material = material; }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = static_cast<std::int16_t>(alignment); }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = static_cast<std::int16_t>(anchor); }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    Vector2f GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }

private:
    std::string m_Text;
    std::int16_t m_Alignment = 0;
    std::int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    Vector2f m_PixelOffset;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
};

// The built-in "Arial.ttf", looked up on first need; null when there is none.
Font* GetGUITextDefaultFont();

template <class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", kSettingMetaFlags);
    transfer.Transfer(m_Anchor, "m_Anchor", kSettingMetaFlags);
    transfer.Transfer(m_Alignment, "m_Alignment", kSettingMetaFlags);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
}
