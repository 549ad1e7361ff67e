#include "Runtime/Camera/RenderLayers/GUITexture.h"

#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUITextureMesh.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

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

bool IsPaddedTexture(const Texture& texture, int dataWidth, int dataHeight)
{
    return texture.GetDimension() == kTexture2DDimension && (!IsPowerOfTwo(dataWidth) || !IsPowerOfTwo(dataHeight));
}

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
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kHideAndDontSave);
    SharedMaterial() = material;
    return material;
}

void ReleaseGUITextureMaterial()
{
    SharedMaterial() = nullptr;
}

Vector2f GetNonPowerOfTwoRatio(int dataWidth, int dataHeight, int storedWidth, int storedHeight, int mipLimit)
{
    const int gw = storedWidth >> mipLimit;
    const int gh = storedHeight >> mipLimit;
    return Vector2f(gw > 0 ? static_cast<float>(dataWidth >> mipLimit) / static_cast<float>(gw) : 1.0f,
                    gh > 0 ? static_cast<float>(dataHeight >> mipLimit) / static_cast<float>(gh) : 1.0f);
}

int GetEffectiveMipLimit(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

void SetGUITextureProperty(Glazier::PropertySheet& sheet, Texture& texture)
{
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTexture(mainTex, &texture);
    const Glazier::PropertySheet::TextureEntry* entry = sheet.GetTextureEntry(mainTex);
    if (entry == nullptr || entry->scaleOffset == nullptr)
        return;
    Vector2f scale(texture.GetUVScaleX(), texture.GetUVScaleY());
    const int dataWidth = texture.GetDataWidth();
    const int dataHeight = texture.GetDataHeight();
    if (IsPaddedTexture(texture, dataWidth, dataHeight))
    {
        const Vector2f ratio = GetNonPowerOfTwoRatio(dataWidth, dataHeight, texture.GetGLWidth(),
                                                     texture.GetGLHeight(), GetEffectiveMipLimit(texture));
        scale = Vector2f(scale.x * ratio.x, scale.y * ratio.y);
        entry->texEnv->SetTextureIDWithScale(texture.GetTextureID(), scale.x, scale.y);
    }
    *entry->scaleOffset = Vector4f(scale.x, scale.y, 0.0f, 0.0f);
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
    const GUITextureGrid grid =
        MakeNineSliceGridYDown(screenRect, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                               texture->GetDataWidth(), texture->GetDataHeight());
    const bool quad = leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    if (!(quad ? WriteQuadChunk(vbo, grid, color) : WriteNineSliceChunk(vbo, grid, color)))
        return;
    if (material == nullptr)
        material = shared;
    if (material == nullptr)
        return;
    SetGUITextureProperty(material->GetProperties(), *texture);
    DrawChunkWithEveryPass(*material, vbo, quad ? 2 : 18);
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
