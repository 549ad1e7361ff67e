/*
 * Draws textures as screen rectangles, either for a GUITexture element or directly through the
 * DrawGUITexture functions. Both use one shared material made from a built-in shader and write a
 * grid into the dynamic vertex buffer, which is then drawn once for each usable pass. An element
 * keeps its own property sheet, built by UpdateMaterial and rebuilt when the texture's size or mip
 * limit changes, so elements can share the material without overwriting each other's texture. The
 * direct functions write the texture into the material's own sheet instead. Textures padded to a
 * power of two get a texture scale that hides the padding.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"

#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLayers/GUITextureMesh.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

namespace
{
constexpr int kHideAndDontSave = 13;
constexpr int kTexture2DDimension = 2;
constexpr const char* kGUITextureShaderName = "Internal-GUITexture.shader";

// By instance ID: the engine destroys every object when it stops, and the
// material is made again on the next use.
PPtr<Material>& SharedMaterial()
{
    static PPtr<Material> material;
    return material;
}

// The caller passes the size because an element decides by its cached size and a direct draw by
// the texture's current one. A 100 by 128 texture counts as padded, 128 by 64 does not.
bool IsPaddedTexture(const Texture& texture, int dataWidth, int dataHeight)
{
    return texture.GetDimension() == kTexture2DDimension && (!IsPowerOfTwo(dataWidth) || !IsPowerOfTwo(dataHeight));
}

// Sets texture as the sheet's "_MainTex". A padded texture is scaled so that
// uv 0 to 1 covers its image; any other gets unpaddedScale.
void SetMainTexture(Glazier::PropertySheet& sheet, Texture& texture, bool padded, Vector2f unpaddedScale)
{
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTexture(mainTex, &texture);
    // Looked up after SetTexture; when the sheet has no scale slot for the property, the texture
    // stays set without a scale.
    const Glazier::PropertySheet::TextureEntry* entry = sheet.GetTextureEntry(mainTex);
    if (entry == nullptr || entry->scaleOffset == nullptr)
        return;
    Vector2f scale = unpaddedScale;
    if (padded)
    {
        const Vector2f ratio = GetNonPowerOfTwoRatio(texture.GetDataWidth(), texture.GetDataHeight(),
                                                     texture.GetGLWidth(), texture.GetGLHeight(),
                                                     GetEffectiveMipLimit(texture));
        // An image 100 wide stored 128 wide gets 100 / 128 = 0.78125 times the texture's own UV
        // scale, so uv 1 falls on the image's right edge instead of the padding's.
        scale = Vector2f(ratio.x * texture.GetUVScaleX(), ratio.y * texture.GetUVScaleY());
        entry->texEnv->SetTextureIDWithScale(texture.GetTextureID(), scale.x, scale.y);
    }
    *entry->scaleOffset = Vector4f(scale.x, scale.y, 0.0f, 0.0f);
}

// Expects the caller to have just written the chunk to vbo, and draws that same geometry again for
// each pass that yields channel bindings.
void DrawChunkWithEveryPass(Material& material, DynamicVBO& vbo, int triangleCount)
{
    const int passCount = material.GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
        if (const ChannelBindings* channels = material.SetPass(pass))
            vbo.DrawChunk(*channels, triangleCount);
}
} // namespace

Material* GetGUITextureMaterial()
{
    if (Material* material = SharedMaterial())
        return material;
    auto* shader = DynamicCast<Shader>(GetBuiltinResourceAccess().GetBuiltinResource(kGUITextureShaderName,
                                                                                        Shader::kClassID));
    // Nothing is stored on failure, so a later call tries the shader again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kHideAndDontSave);
    SharedMaterial() = material;
    return material;
}

void ReleaseGUITextureMaterial()
{
    // Lets go of the reference alone; the next GetGUITextureMaterial call makes a new material.
    SharedMaterial() = nullptr;
}

Vector2f GetNonPowerOfTwoRatio(int dataWidth, int dataHeight, int storedWidth, int storedHeight, int mipLimit)
{
    // Both sizes are shifted before dividing, because whole-number halving changes the ratio: 100
    // in 128 is 0.78125 at limit 0, but 12 in 16, or 0.75, at limit 3. A stored size shifted down
    // to 0 gives 1 rather than a division by zero.
    const int gw = storedWidth >> mipLimit;
    const int gh = storedHeight >> mipLimit;
    return Vector2f(gw > 0 ? static_cast<float>(dataWidth >> mipLimit) / static_cast<float>(gw) : 1.0f,
                    gh > 0 ? static_cast<float>(dataHeight >> mipLimit) / static_cast<float>(gh) : 1.0f);
}

int GetEffectiveMipLimit(const Texture& texture)
{
    // A texture without mipmaps has no smaller level to fall back on, so the global limit does not
    // apply to it.
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

void SetGUITextureProperty(Glazier::PropertySheet& sheet, Texture& texture)
{
    // Unlike an element's sheet, which uses a scale of 1 for unpadded textures, this passes on the
    // texture's own UV scale.
    SetMainTexture(sheet, texture, IsPaddedTexture(texture, texture.GetDataWidth(), texture.GetDataHeight()),
                   Vector2f(texture.GetUVScaleX(), texture.GetUVScaleY()));
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    Material* shared = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        LogConsoleMessage("DrawGUITexture: texture is null", 0, "Runtime/Camera/RenderLayers/GUITexture", 522,
                          kLogError);
        return;
    }
    // No matrices are set here, so screenRect is read in the space the caller has set up, with y
    // running down. Borders are measured against the texture's unpadded size.
    const GUITextureGrid grid =
        MakeNineSliceGridYDown(screenRect, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                               texture->GetDataWidth(), texture->GetDataHeight());
    // With no borders a plain quad is enough. The same flag has to choose both the writer here and
    // the index count at the draw below.
    const bool quad = leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    if (!(quad ? WriteQuadChunk(vbo, grid, color) : WriteNineSliceChunk(vbo, grid, color)))
        return;
    if (material == nullptr)
        material = shared;
    if (material == nullptr)
        return;
    // Changes the material itself, including one passed in by the caller: the texture stays set on
    // it after the draw.
    SetGUITextureProperty(material->GetProperties(), *texture);
    DrawChunkWithEveryPass(*material, vbo, (quad ? kGUIQuadIndexCount : kGUINineSliceIndexCount) / 3);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder,
                   bottomBorder, color, material);
}

void DrawGUITextureSimple(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, 0, 0, 0, 0, color, material);
}

GUITexture::GUITexture(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_CachedMipLimit(Texture::GetMasterTextureLimit())
{
}

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    SetBorders(0, 0, 0, 0);
    m_PixelInset = Rectf();
}

void GUITexture::FinishLoad(int awakeMode)
{
    // The base class goes first; the sheet is then built from the texture reference the element
    // has after loading.
    Super::FinishLoad(awakeMode);
    UpdateMaterial();
}

void GUITexture::CleanupClass()
{
    ReleaseGUITextureMaterial();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    // Borders are read when the grid is built, so the next draw picks them up without a new
    // property sheet.
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdateMaterial();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    // The size has to be cached before UpdateMaterial, which decides from it whether the texture
    // is padded. For null the old size stays, which does no harm as drawing stops at a missing
    // texture.
    if (texture != nullptr)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipLimit = GetEffectiveMipLimit(*texture);
    }
    else
        m_CachedMipLimit = Texture::GetMasterTextureLimit();
    UpdateMaterial();
}

void GUITexture::UpdateMaterial()
{
    Material* shared = GetGUITextureMaterial();
    Texture* texture = m_Texture.Resolve();
    // Leaves the previous sheet in place; a null texture is caught again when drawing.
    if (shared == nullptr || texture == nullptr)
        return;
    // Starts from a fresh sheet of the shader's properties, so nothing set for an earlier texture
    // carries over.
    m_Properties = shared->GetShader()->CreatePropertySheet();
    if (m_Properties != nullptr)
        SetMainTexture(*m_Properties, *texture, IsPaddedTexture(*texture, m_CachedWidth, m_CachedHeight),
                       Vector2f(1.0f, 1.0f));
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    const Transform* transform = GetTransform();
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Scale 0 without a transform, unlike the 1 used for texts: the rectangle is then the pixel
    // inset alone.
    const Vector3f s = transform != nullptr ? transform->GetLossyScale() : Vector3f(0.0f, 0.0f, 0.0f);
    const float w = cameraRect.width;
    const float h = cameraRect.height;
    // The scaled size is centred on the position, and the inset shifts it and adds to its size.
    // With position 0.5, scale 0.25, an 800 wide camera and an inset of x 10 and width 20, the
    // left edge is 310, the right edge 530 and the width 220.
    const float x = (p.x - 0.5f * s.x) * w + m_PixelInset.x;
    const float y = (p.y - 0.5f * s.y) * h + m_PixelInset.y;
    return Rectf(x, y, (p.x + 0.5f * s.x) * w + m_PixelInset.x + m_PixelInset.width - x,
                 (p.y + 0.5f * s.y) * h + m_PixelInset.y + m_PixelInset.height - y);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture.Resolve();
    if (texture == nullptr)
        return;
    const int mipLimit = GetEffectiveMipLimit(*texture);
    // The texture can change size, or the global mip limit can move, without SetTexture being
    // called; either can alter the padding ratio stored in the sheet.
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        mipLimit != m_CachedMipLimit)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipLimit = mipLimit;
        UpdateMaterial();
    }
    Material* shared = GetGUITextureMaterial();
    if (shared == nullptr || m_Properties == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DeviceMatrices saved;
    // From here on there must be no early return, or the pixel matrices would stay on the device
    // for whatever draws next.
    SaveDeviceMatrices(device, saved);
    LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
    // The grid is built with y running up, to match GetScreenRect, and is used even when the
    // borders are 0; the plain quad belongs to DrawGUITexture.
    const GUITextureGrid grid =
        MakeNineSliceGridYUp(GetScreenRect(cameraRect), Rectf(0.0f, 0.0f, 1.0f, 1.0f), m_LeftBorder, m_RightBorder,
                             m_TopBorder, m_BottomBorder, texture->GetDataWidth(), texture->GetDataHeight());
    DynamicVBO& vbo = device.GetDynamicVBO();
    // The colour travels in the vertices, so the sheet holds no copy of it.
    if (WriteNineSliceChunk(vbo, grid, ColorRGBABytes::FromColorRGBA(m_Color)))
    {
        Shader& shader = *shared->GetShader();
        const int passCount = shared->GetPassCount();
        // Passes come from the shared material's shader but are set with this element's sheet,
        // leaving the material's own properties alone.
        for (int pass = 0; pass < passCount; ++pass)
            if (const ChannelBindings* channels = shader.SetPass(0, pass, m_Properties.get()))
                vbo.DrawChunk(*channels, kGUINineSliceIndexCount / 3);
    }
    RestoreDeviceMatrices(device, saved);
}
