/*
 * Draws a string as textured glyph quads and reports the pixel rectangle it covers. Both paths
 * pick a font and material with fallbacks, turn the fields into settings through
 * SetupTextGenerator and leave the layout to the installed GUITextGenerator; without one nothing
 * is drawn and the rectangle is empty. Placement stays out of the layout: the rectangle applies it
 * by arithmetic, the drawing through the view matrix, so the two sets of formulas have to change
 * together. The generator and the default font are shared between texts.
 */
#include "Runtime/Camera/RenderLayers/GUIText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Utf8.h"

IMPLEMENT_OBJECT_SERIALIZE(GUIText)

namespace
{
constexpr const char* kSourcePath = "Runtime/Camera/RenderLayers/GUIText";
// Position and first texture coordinate; the colour comes from the material.
constexpr std::uint32_t kTextChannels = 1u | 8u;

// Not owned: nothing here deletes the generator, so whoever installed it must set null before
// destroying it.
GUITextGenerator*& InstalledGenerator()
{
    static GUITextGenerator* generator = nullptr;
    return generator;
}

// By instance ID: the engine destroys every object when it stops.
PPtr<Font>& DefaultFont()
{
    static PPtr<Font> font;
    return font;
}

void LogError(const char* message, int line)
{
    LogConsoleMessage(message, 0, kSourcePath, line, kLogError);
}

struct TextPlacement
{
    Vector3f position;
    Vector3f scale;
};

TextPlacement PlacementOf(const Transform* transform)
{
    // Without a transform the text sits at the viewport origin at its natural size.
    if (transform == nullptr)
        return {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    return {transform->GetPosition(), transform->GetLossyScale()};
}

// Where pixel-correct text starts: whole pixels, halves rounded up.
float SnapPixel(float viewport, float size, float offset)
{
    // For example, viewport 0.5 of 801 pixels with no offset is 400.5, and floor(401.0) gives 401.
    return std::floor(viewport * size + offset + 0.5f);
}

// Scales first, then moves: with scale 0.05 and x 0.5, a vertex at 2 lands at 0.6. The translation
// is in column 3.
Matrix4x4f TranslateScale(float x, float y, float scaleX, float scaleY)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(scaleX, scaleY, 1.0f));
    matrix.Get(0, 3) = x;
    matrix.Get(1, 3) = y;
    return matrix;
}
} // namespace

void SetGUITextGenerator(GUITextGenerator* generator)
{
    InstalledGenerator() = generator;
}

GUITextGenerator* GetGUITextGenerator()
{
    return InstalledGenerator();
}

Font* GetGUITextDefaultFont()
{
    // A failed lookup leaves the reference null, so the next call asks the built-in resources
    // again.
    if (Font* font = DefaultFont())
        return font;
    Font* font = DynamicCast<Font>(GetBuiltinResourceAccess().GetBuiltinResource("Arial.ttf", Font::kClassID));
    DefaultFont() = font;
    return font;
}

void GUIText::Reset()
{
    // Text, font, material, font size and font style are not touched by the assignments below.
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

// Fills in the two halves separately. A text with its own material but no font gets the default
// font with that material; a text whose font has no material keeps the font and borrows the
// default font's material. The default font is looked up just when a half is missing.
std::pair<Font*, Material*> GUIText::GetFontAndMaterial()
{
    Font* font = m_Font.Resolve();
    Material* material = m_Material.Resolve();
    if (material == nullptr && font != nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return {font, material};

    // Has to be read before GetGUITextDefaultFont, which fills the same reference.
    const bool firstLoad = DefaultFont().Resolve() == nullptr;
    Font* defaultFont = GetGUITextDefaultFont();
    if (defaultFont == nullptr)
    {
        LogError("Couldn't load default font!", 314);
        return {nullptr, nullptr};
    }
    // Checked on the first load alone. Later calls pass this point and can return a font with a
    // null material, so callers that draw must test both halves.
    if (firstLoad && defaultFont->GetMaterial() == nullptr)
    {
        LogError("Couldn't load default font material!", 319);
        return {nullptr, nullptr};
    }
    if (font == nullptr)
        font = defaultFont;
    if (material == nullptr)
        material = defaultFont->GetMaterial();
    return {font, material};
}

Font* GUIText::GetFont()
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetGUITextDefaultFont();
}

GUITextGeneratorSettings GUIText::SetupTextGenerator(Font* font)
{
    // Clearing the fields changes the text itself: the message is not repeated on the next layout
    // unless an override is set again.
    if ((m_FontSize != 0 || m_FontStyle != 0) && font != nullptr && !font->IsDynamic())
    {
        LogError("Font size and style overrides are only supported for dynamic fonts.", 44);
        m_FontSize = 0;
        m_FontStyle = 0;
    }
    const bool gridFont = font != nullptr && font->IsGridFont();
    GUITextGeneratorSettings settings;
    settings.font = font;
    dynamic_array<std::uint16_t> text;
    ConvertUTF8ToUTF16String(std::string_view(m_Text), text);
    // Longer text is cut, not refused: of 20000 units the first 16383 are laid out.
    const std::size_t laidOut = std::min(text.size(), static_cast<std::size_t>(kMaxLaidOutUnits));
    settings.text.assign(text.data(), text.data() + laidOut);
    settings.zOffset = 0.0f;
    settings.alignment = m_Alignment;
    settings.anchor = m_Anchor;
    // Text sized in viewport units is laid out at a tenth of the size, unless the font is a grid
    // font; the 0.05 factor in GetScreenRect and RenderGUIElement is applied on top of this.
    settings.scale = !m_PixelCorrect && !gridFont ? 0.1f : 1.0f;
    settings.lineSpacing = m_LineSpacing;
    // The tab size counts tab units of the font, so the generator receives a width: size 4 with a
    // unit of 8 gives 32.
    settings.tabWidth = font != nullptr ? m_TabSize * font->GetTabUnitWidth() : 0.0f;
    settings.pixelCorrect = m_PixelCorrect;
    settings.fontSize = m_FontSize;
    settings.fontStyle = m_FontStyle;
    return settings;
}

Rectf GUIText::GetScreenRect(const Rectf& cameraRect)
{
    GUITextGenerator* generator = GetGUITextGenerator();
    if (m_Text.empty() || generator == nullptr)
        return Rectf();
    Font* font = GetFontAndMaterial().first;
    if (font == nullptr)
        return Rectf();
    Vector2f c;
    Vector2f e;
    generator->GetBounds(SetupTextGenerator(font), c, e);
    const Rectf& window = GetRenderManager().GetWindowRect();
    const float w = window.width;
    const float h = window.height;
    const TextPlacement placement = PlacementOf(GetTransform());
    const Vector3f& p = placement.position;

    if (!m_PixelCorrect)
    {
        // Generator units become viewport units at 0.05 times the world scale, and then window
        // pixels. At scale 1 a half-extent of 10 is 0.5 of the viewport, so in an 800 wide window
        // the rectangle is 800 wide.
        const Vector2f s(placement.scale.x * 0.05f, placement.scale.y * 0.05f);
        const Vector2f centre(c.x * s.x + p.x + m_PixelOffset.x / cameraRect.width,
                              c.y * s.y + p.y + m_PixelOffset.y / cameraRect.height);
        const Vector2f extents(e.x * s.x, e.y * s.y);
        return Rectf((centre.x - extents.x) * w, (centre.y - extents.y) * h, 2.0f * extents.x * w,
                     2.0f * extents.y * h);
    }
    // The font's pixel scale divides generator units down to pixels. With a scale of 2, start 401,
    // centre 0 and half-extent 20, the rectangle starts at 391 and is 20 wide. World scale plays
    // no part here.
    const float k = font->GetPixelScale();
    const float x0 = SnapPixel(p.x, w, m_PixelOffset.x);
    const float y0 = SnapPixel(p.y, h, m_PixelOffset.y);
    return Rectf(x0 + (c.x - e.x) / k, y0 + (c.y - e.y) / k, 2.0f * e.x / k, 2.0f * e.y / k);
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    GUITextGenerator* generator = GetGUITextGenerator();
    if (m_Text.empty() || generator == nullptr)
        return;
    const auto [font, material] = GetFontAndMaterial();
    if (font == nullptr || material == nullptr)
        return;
    Shader* shader = material->GetShader();

    const GUITextGeneratorSettings settings = SetupTextGenerator(font);
    // Has to follow SetupTextGenerator, which may just have cleared the size and style passed
    // here.
    font->CacheFontForText(settings.text.data(), static_cast<int>(settings.text.size()), m_FontSize,
                           static_cast<std::uint32_t>(m_FontStyle));
    const int units = static_cast<int>(settings.text.size());
    // Text that is not well-formed UTF-8 converts to nothing.
    if (units == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Asks for the worst case of one quad a unit: 10 units reserve 40 vertices and 60 indices. The
    // returns up to here come before the matrices are saved, so they have nothing to restore.
    if (!vbo.GetChunk(kTextChannels, 4 * units, 6 * units, kDrawIndexedTriangles, &vertices, &indices))
        return;
    int vertexCount = 0;
    int indexCount = 0;
    generator->WriteQuads(settings, static_cast<TextVertex*>(vertices), static_cast<std::uint16_t*>(indices),
                          vertexCount, indexCount);
    // Hands back what was really written; if 9 of 10 units gave a quad, that is 36 vertices, 54
    // indices and 18 triangles to draw.
    vbo.ReleaseChunk(vertexCount, indexCount);

    DeviceMatrices saved;
    SaveDeviceMatrices(device, saved);
    const TextPlacement placement = PlacementOf(GetTransform());
    const Vector3f& p = placement.position;
    Matrix4x4f view;
    if (!m_PixelCorrect)
    {
        Matrix4x4f projection;
        // The projection spans 0 to 1 on both axes, so the view matrix below can place the text
        // directly in viewport units.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection.GetPtr());
        view = TranslateScale(p.x + m_PixelOffset.x / cameraRect.width, p.y + m_PixelOffset.y / cameraRect.height,
                              0.05f * placement.scale.x, 0.05f * placement.scale.y);
    }
    else
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
        const float k = GetFont()->GetPixelScale();
        view = TranslateScale(SnapPixel(p.x, cameraRect.width, m_PixelOffset.x),
                              SnapPixel(p.y, cameraRect.height, m_PixelOffset.y), 1.0f / k, 1.0f / k);
    }
    device.SetViewMatrix(view.GetPtr());
    const int passCount = material->GetPassCount();
    // A pass that yields no channel bindings is skipped.
    for (int pass = 0; pass < passCount; ++pass)
        if (const ChannelBindings* channels = material->SetPassWithShader(pass, *shader, 0))
            vbo.DrawChunk(*channels, indexCount / 3);
    RestoreDeviceMatrices(device, saved);
}

Material* GUIText::GetMaterialForScripts()
{
    Material* material = GetFontAndMaterial().second;
    if (material == nullptr)
        material = DynamicCast<Material>(GetBuiltinResourceAccess().GetBuiltinResource("Font.mat", Material::kClassID));
    Material* instance = Material::GetInstantiatedMaterial(material, GetInstanceID(), false);
    // Storing the instance makes later draws and calls find it through m_Material instead of the
    // shared font material.
    if (instance != material)
        m_Material = instance;
    return instance;
}
