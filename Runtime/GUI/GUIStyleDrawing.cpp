/*
 * Draws a control from its style: the background first, then any cursor, selection or composition
 * underline, and the text and image last. Draw and DrawWithTextSelection settle the drawing
 * rectangle and the state once and hand both to the background and content steps. Images and flat
 * rectangles go through DrawGUITexture with the blend material, while text is rendered straight on
 * the device with the text material and a temporary view matrix. The GUI clip rectangle and the
 * device matrices are shared state, so the code that changes them here also puts them back.
 */
#include "Runtime/GUI/GUIStyle.h"

#include <algorithm>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/BuiltinTextures.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClipMask.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GUI/UTF16Text.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;

// The material is remembered by instance ID, not by pointer, so one that has been destroyed is
// noticed and made again. Each caller owns a separate static ID. When the shader is missing the ID
// stays unchanged, so the next call tries again.
Material* BuiltinMaterial(int& instanceID, const char* shaderName)
{
    if (auto* material = DynamicCast<Material>(LookUpLoadedObject(instanceID)))
        return material;
    auto* shader = DynamicCast<Shader>(GetBuiltinResourceAccess().GetBuiltinResource(shaderName, Shader::kClassID));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kHiddenAndNotSaved);
    instanceID = material->GetInstanceID();
    InitializeGUIClipTexture();
    return material;
}

// Restores the GUI clip rectangle when it goes out of scope, if it was changed.
class ClipRectScope
{
public:
    void Narrow(const Rectf& rect)
    {
        // Only the first call saves the old rectangle; a second one would otherwise store an
        // already narrowed clip as the one to restore.
        if (!m_Changed)
            m_Saved = GetGUIClipRect();
        m_Changed = true;
        SetGUIClipRect(rect);
    }
    ~ClipRectScope()
    {
        if (m_Changed)
            SetGUIClipRect(m_Saved);
    }

private:
    Rectf m_Saved;
    bool m_Changed = false;
};

// A flat colour is the white texture tinted, drawn without nine-slice borders.
void FillRect(const Rectf& rect, const ColorRGBAf& color)
{
    DrawGUITexture(rect, GetBuiltinWhiteTexture(), 0, 0, 0, 0, ColorRGBABytes::FromColorRGBA(color),
                   GetGUIBlendMaterial());
}
} // namespace

Material* GetGUIBlendMaterial()
{
    static int instanceID = 0;
    return BuiltinMaterial(instanceID, "Internal-GUITextureClip.shader");
}

Material* GetGUIBlitMaterial()
{
    static int instanceID = 0;
    return BuiltinMaterial(instanceID, "Internal-GUITextureBlit.shader");
}

Material* GetGUITextMaterial()
{
    static int instanceID = 0;
    return BuiltinMaterial(instanceID, "Internal-GUITextureClipText.shader");
}

void GUIStyle::DrawBackground(const Rectf& rect, const GUIStyleState& state) const
{
    Texture2D* background = state.GetBackground();
    if (background == nullptr)
        return;
    const ColorRGBAf tint = WithEnabledAlpha(GetColor() * GetBackgroundColor());
    // Overflow widens the background only; the content is laid out in the rectangle without it.
    DrawGUITexture(overflow.Add(rect), background, border.left, border.right, border.top, border.bottom,
                   ColorRGBABytes::FromColorRGBA(tint), GetGUIBlendMaterial());
}

void GUIStyle::DrawContent(const Rectf& rect, const UTF16Text& content, Texture* image,
                           const GUIStyleState& state) const
{
    const GUIContentLayout layout = LayoutContent(rect, content, image, state);
    // Lives until the method returns, so the text and the image are both drawn under the narrowed
    // clip.
    ClipRectScope clip;
    if (layout.clips)
        clip.Narrow(layout.clipRect);
    // A zero width means there is nothing of that kind to draw. The generator is tested as well,
    // since it is null without a font.
    if (layout.textRect.width != 0.0f && layout.generator != nullptr)
        DrawText(layout.textRect, *layout.generator, layout.textColor);
    if (layout.imageRect.width != 0.0f)
        DrawGUITexture(layout.imageRect, image, 0, 0, 0, 0, ColorRGBABytes::FromColorRGBA(layout.imageColor),
                       GetGUIBlendMaterial());
}

void GUIStyle::DrawText(const Rectf& rect, TextMeshGenerator2& generator, const ColorRGBAf& color)
{
    Material* material = GetGUITextMaterial();
    Font* textFont = generator.GetFont();
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || textFont == nullptr || device == nullptr)
        return;
    static const int colorID = FastPropertyName("_Color").index;
    static const int mainTexID = FastPropertyName("_MainTex").index;
    // The material is shared by the texts drawn here, so colour and glyph texture are set anew for
    // each draw, before SetPass applies them.
    material->SetColor(colorID, color);
    // The font's own texture comes first; the main texture of its material is the fallback.
    Texture* glyphs = textFont->GetTexture();
    if (glyphs == nullptr && textFont->GetMaterial() != nullptr)
        glyphs = textFont->GetMaterial()->GetTexture(mainTexID);
    material->SetTexture(mainTexID, glyphs);

    Matrix4x4f savedView;
    Matrix4x4f savedWorld;
    // Both matrices are copied out before the view is replaced, because the values are needed
    // again after the last pass.
    std::copy_n(device->GetViewMatrix(), 16, savedView.GetPtr());
    std::copy_n(device->GetWorldMatrix(), 16, savedWorld.GetPtr());
    const Vector2f offset = generator.GetTextOffset(rect);
    // Glyph vertices are scaled down by the font's pixel scale: at scale 2 a vertex at x 30 lands
    // 15 from the offset. The offset sits in the translation column, so it is not scaled itself.
    const float unitsPerPixel = 1.0f / textFont->GetPixelScale();
    Matrix4x4f view;
    view.SetScale(Vector3f(unitsPerPixel, unitsPerPixel, 1.0f));
    view.Get(0, 3) = offset.x;
    view.Get(1, 3) = offset.y;
    device->SetViewMatrix(view.GetPtr());
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // A pass that yields no channel bindings is skipped.
        if (const ChannelBindings* channels = material->SetPass(pass))
            generator.Render(*channels);
    }
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}

void GUIStyle::Draw(const Rectf& position, const UTF16Text& content, Texture* image, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus) const
{
    const Rectf rect = GetDrawPosition(position);
    const GUIStyleState& state = GetState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(rect, state);
    DrawContent(rect, content, image, state);
}

void GUIStyle::FillRects(const std::vector<Rectf>& rects, const Rectf& position, const ColorRGBAf& color) const
{
    ClipRectScope clip;
    if (clipping != 0)
    {
        Rectf narrowed = padding.Remove(position);
        ClipRectToRect(narrowed, GetGUIClipRect());
        const Vector2f offset = contentOffset + clipOffset;
        // The content and clip offsets move the corner only; width and height stay as
        // ClipRectToRect left them.
        clip.Narrow(Rectf(narrowed.x + offset.x, narrowed.y + offset.y, narrowed.width, narrowed.height));
    }
    for (const Rectf& rect : rects)
        FillRect(rect, color);
}

void GUIStyle::DrawCursor(const Rectf& position, const UTF16Text& content, Texture* image, int index,
                          const ColorRGBAf& cursorColor) const
{
    // A disabled GUI shows no text cursor.
    if (!GetGUIEnabled())
        return;
    FillRect(GetCursorRect(position, content, image, index, false), cursorColor * GetColor());
}

void GUIStyle::DrawWithTextSelection(const Rectf& position, const UTF16Text& content, Texture* image,
                                     bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                                     bool drawSelectionAsComposition, int first, int last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    // Background, selection and content share this one snapped rectangle, so the highlight lines
    // up with the glyphs.
    const Rectf rect = GetSelectionDrawPosition(position);
    const GUIStyleState& state = GetState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(rect, state);
    if (hasKeyboardFocus && GetGUIEnabled())
    {
        const ColorRGBAf cursor = cursorColor * GetColor();
        if (drawSelectionAsComposition)
        {
            const ColorRGBAf underline =
                state.textColor * GetColor() * GetContentColor();
            FillRects(GetCompositionUnderlineRects(rect, content, image, first, last), rect, underline);
            // During composition the cursor stands at the end of the range and is filled directly,
            // so the clip that FillRects sets for the underlines does not apply to it.
            FillRect(GetCursorRect(rect, content, image, last, false), cursor);
        }
        else if (first == last)
        {
            // An empty selection is a plain cursor. It goes through FillRects and may be clipped
            // at the padding, hence the request to pull it back from the right edge.
            FillRects({GetCursorRect(rect, content, image, last, true)}, rect, cursor);
        }
        else
        {
            FillRects(GetSelectionRects(rect, content, image, first, last), rect,
                      selectionColor * GetColor());
        }
    }
    // Drawn after the selection, so that the glyphs stay visible on top of the highlight.
    DrawContent(rect, content, image, state);
}

