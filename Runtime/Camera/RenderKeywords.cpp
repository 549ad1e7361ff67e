/*
 * Turns an object's lightmap choice and the no-shadow state into global shader keywords and
 * built-in parameters. SetupLightmaps reads the textures for an index, selects the keyword pairs
 * and, for a lightmapped object, also binds the textures and the scale and offset;
 * SetNoShadowKeywords handles only the shadow group. The keywords are global and outlast the call,
 * so each path sets both halves of a pair instead of relying on what the previous object left.
 */
#include "Runtime/Camera/RenderKeywords.h"

#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Camera/BuiltinTextures.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
constexpr int kDirectionalLightmapsMode = 2;
constexpr int kShadowKeywordCount = 7;

struct RenderKeywordIndices
{
    int lightmapOff = GetOrCreateShaderKeyword("LIGHTMAP_OFF");
    int lightmapOn = GetOrCreateShaderKeyword("LIGHTMAP_ON");
    int dirLightmapOff = GetOrCreateShaderKeyword("DIRLIGHTMAP_OFF");
    int dirLightmapOn = GetOrCreateShaderKeyword("DIRLIGHTMAP_ON");
    // "SHADOWS_OFF" first.
    int shadows[kShadowKeywordCount] = {
        GetOrCreateShaderKeyword("SHADOWS_OFF"),    GetOrCreateShaderKeyword("SHADOWS_DEPTH"),
        GetOrCreateShaderKeyword("SHADOWS_SCREEN"), GetOrCreateShaderKeyword("SHADOWS_CUBE"),
        GetOrCreateShaderKeyword("SHADOWS_SOFT"),   GetOrCreateShaderKeyword("SHADOWS_SPLIT_SPHERES"),
        GetOrCreateShaderKeyword("SHADOWS_NATIVE")};
};

// Built-in keywords keep their indices for the whole run, so one lookup serves.
const RenderKeywordIndices& Keywords()
{
    static const RenderKeywordIndices indices;
    return indices;
}

// Treats two keywords as one switch, so that the on and off variants are not left enabled
// together.
void Switch(ShaderKeywordSet& keywords, int on, int off)
{
    keywords.Enable(on);
    keywords.Disable(off);
}

void BindLightmap(BuiltinShaderParamValues& values, const char* name, int textureID)
{
    Glazier::TexEnv& environment = values.GetTexEnvParam(FindBuiltinTexEnvParam(name));
    // Scale stays at 1 here because the lightmap's own scale and offset travel separately in
    // mirun_LightmapST.
    environment.SetTextureIDWithScale(textureID, 1.0f, 1.0f);
    environment.SetTexDim(kTexDim2D);
}

int OrBlack(int textureID)
{
    return textureID != 0 ? textureID : GetBuiltinBlackTextureID();
}
} // namespace

bool SetupLightmaps(const LightmapSettings& settings, unsigned lightmapIndex, const Vector4f& scaleOffset,
                    bool vertexPass)
{
    const RenderKeywordIndices& indices = Keywords();
    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    const LightmapSettings::TextureIDs lightmap = settings.GetLightmapTexIDs(lightmapIndex);
    // A missing first texture means not lightmapped, whatever the other two hold; false tells the
    // caller that nothing was bound.
    if (lightmap[0] == 0)
    {
        Switch(keywords, indices.lightmapOff, indices.lightmapOn);
        Switch(keywords, indices.dirLightmapOff, indices.dirLightmapOn);
        return false;
    }
    Switch(keywords, indices.lightmapOn, indices.lightmapOff);
    if (settings.GetLightmapsMode() == kDirectionalLightmapsMode)
        Switch(keywords, indices.dirLightmapOn, indices.dirLightmapOff);
    else
        Switch(keywords, indices.dirLightmapOff, indices.dirLightmapOn);

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    BindLightmap(values, "mirun_Lightmap", lightmap[0]);
    // The second and third textures may be missing; black fills their slots so that no texture
    // from an earlier object stays bound.
    BindLightmap(values, "mirun_LightmapInd", OrBlack(lightmap[1]));
    BindLightmap(values, "mirun_LightmapThird", OrBlack(lightmap[2]));
    static const int scaleOffsetSlot = FindBuiltinVectorParam("mirun_LightmapST");
    values.GetVectorParam(scaleOffsetSlot) = scaleOffset;
    if (vertexPass)
    {
        // u' = u * x + z and v' = v * y + w for fixed-function texture transforms.
        Matrix4x4f matrix = Matrix4x4f::identity;
        // Scale 0.5 with offset 0.25 takes u = 1 to 0.75; the offsets sit in the fourth column so
        // that they are added.
        matrix.Get(0, 0) = scaleOffset.x;
        matrix.Get(1, 1) = scaleOffset.y;
        matrix.Get(0, 3) = scaleOffset.z;
        matrix.Get(1, 3) = scaleOffset.w;
        static const int matrixSlot = FindBuiltinMatrixParam("mirun_LightmapMatrix");
        values.GetMatrixParam(matrixSlot) = matrix;
    }
    return true;
}

void SetNoShadowKeywords()
{
    const RenderKeywordIndices& indices = Keywords();
    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    keywords.Enable(indices.shadows[0]);
    // Starts at 1 because index 0 is SHADOWS_OFF, enabled just above.
    for (int i = 1; i < kShadowKeywordCount; ++i)
        keywords.Disable(indices.shadows[i]);
}
