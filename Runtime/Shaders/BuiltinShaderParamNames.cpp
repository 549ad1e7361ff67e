/*
 * Maps the built-in shader values between slot number and name. Each main table is indexed by
 * slot, so the order of its strings is the numbering itself; the Get functions index it and the
 * Find functions search it from the start. Vectors and matrices also have a table of second names,
 * tried only when the main table has no match. All tables are constant, so lookups need no set-up
 * and keep no state.
 */
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

#include <cstring>

namespace
{
// An extra spelling and the slot it stands for in the matching main table.
struct SecondName
{
    const char* name;
    int index;
};

// The position of a string is its slot: mirun_LightPosition0 must stay at 4 and mirun_Scale at 40
// to agree with the constants in the header. Too many strings fail to compile, but too few leave
// null entries, which FindIn would hand to strcmp.
const char* const kVectorNames[kBuiltinVectorParamCount] = {
    "mirun_LightColor0", "mirun_LightColor1", "mirun_LightColor2", "mirun_LightColor3",
    "mirun_LightPosition0", "mirun_LightPosition1", "mirun_LightPosition2", "mirun_LightPosition3",
    "glstate_light0_spotDirection", "glstate_light1_spotDirection", "glstate_light2_spotDirection",
    "glstate_light3_spotDirection", "mirun_LightAtten0", "mirun_LightAtten1", "mirun_LightAtten2",
    "mirun_LightAtten3", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
    "_WorldSpaceCameraPos", "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange",
    "mirun_Ambient", "mirun_LightmapFade", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2",
    "_ShadowOffsets3", "_LightShadowData", "mirun_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "mirun_ShadowSplitSpheres0", "mirun_ShadowSplitSpheres1", "mirun_ShadowSplitSpheres2",
    "mirun_ShadowSplitSpheres3", "mirun_ShadowSplitSqRadii", "mirun_ShadowFadeCenterAndType", "mirun_Scale",
    "mirun_SHAr", "mirun_SHAg", "mirun_SHAb", "mirun_SHBr", "mirun_SHBg", "mirun_SHBb", "mirun_SHC", "_Time",
    "_SinTime", "_CosTime", "_PiTime", "mirun_4LightPosX0", "mirun_4LightPosY0", "mirun_4LightPosZ0",
    "mirun_4LightAtten0", "mirun_LightmapST", "mirun_FogStart", "mirun_FogEnd", "mirun_FogDensity",
    "mirun_FogColor", "mirun_ColorSpaceGrey", "mirun_NPOTScale", "white_TexelSize", "black_TexelSize",
    "red_TexelSize", "gray_TexelSize", "grey_TexelSize", "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize",
    "bump_TexelSize", "lightmap_TexelSize", "mirun_Lightmap_TexelSize", "mirun_LightmapInd_TexelSize",
    "mirun_LightmapThird_TexelSize", "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize", "mirun_RandomRotation16_TexelSize", "_glesFFColor", "_glesTextureEnvColor0",
    "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3", "_glesTextureEnvColor4",
    "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7", "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess", "_glesAlphaTestReference", "_glesFogColor", "_glesFogParams"};

// Finding glstate_light0_position gives slot 4, while asking for the name of slot 4 gives
// mirun_LightPosition0. The slots are written as numbers, so they must be updated by hand if the
// main table is reordered.
const SecondName kVectorSecondNames[] = {
    {"glstate_light0_diffuse", 0},      {"glstate_light1_diffuse", 1},      {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},      {"glstate_light0_position", 4},     {"glstate_light1_position", 5},
    {"glstate_light2_position", 6},     {"glstate_light3_position", 7},     {"glstate_light0_attenuation", 12},
    {"glstate_light1_attenuation", 13}, {"glstate_light2_attenuation", 14}, {"glstate_light3_attenuation", 15}};

const char* const kMatrixNames[kBuiltinMatrixParamCount] = {
    "_WorldToCamera",  "_CameraToWorld", "_World2Shadow",       "_World2Shadow1", "_World2Shadow2",
    "_World2Shadow3",  "mirun_LightmapMatrix", "_Projector",    "_ProjectorDistance", "_ProjectorClip",
    "_GUIClipTextureMatrix", "_LightMatrix0"};

// The unnumbered spelling and the one ending in 0 both lead to slot 2, _World2Shadow; from there
// the digits match, so mirun_World2Shadow1 leads to slot 3, _World2Shadow1.
const SecondName kMatrixSecondNames[] = {{"mirun_World2Shadow", 2},
                                         {"mirun_World2Shadow0", 2},
                                         {"mirun_World2Shadow1", 3},
                                         {"mirun_World2Shadow2", 4},
                                         {"mirun_World2Shadow3", 5}};

// Both spellings of gray have slots of their own, 3 and 4, so they are separate values rather than
// second names. The vector table holds some of these names with _TexelSize added; whole-string
// comparison keeps the two apart.
const char* const kTexEnvNames[kBuiltinTexEnvParamCount] = {
    "white",    "black",          "red",               "gray",
    "grey",     "grayscaleRamp",  "greyscaleRamp",     "bump",
    "lightmap", "mirun_Lightmap", "mirun_LightmapInd", "mirun_LightmapThird",
    "_DitherMaskLOD", "mirun_RandomRotation16"};

// Texture matrix n sits at slot 7 + n, so glstate_matrix_texture3 is 10. An entry inserted earlier
// would shift all of them.
const char* const kStateMatrixNames[kStateMatrixCount] = {"glstate_matrix_mvp",
                                                          "glstate_matrix_modelview0",
                                                          "_Object2World",
                                                          "glstate_matrix_projection",
                                                          "_World2Object",
                                                          "glstate_matrix_transpose_modelview0",
                                                          "glstate_matrix_invtrans_modelview0",
                                                          "glstate_matrix_texture0",
                                                          "glstate_matrix_texture1",
                                                          "glstate_matrix_texture2",
                                                          "glstate_matrix_texture3",
                                                          "glstate_matrix_texture4",
                                                          "glstate_matrix_texture5",
                                                          "glstate_matrix_texture6",
                                                          "glstate_matrix_texture7",
                                                          "_glesNormalMatrix"};

// N is taken from the array, so the search covers exactly the declared count. The first match
// wins, and name must not be null because strcmp reads it.
template <std::size_t N> int FindIn(const char* const (&names)[N], const char* name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0)
            return static_cast<int>(i);
    return -1;
}

template <std::size_t N> int FindSecondName(const SecondName (&names)[N], const char* name)
{
    for (const SecondName& entry : names)
        if (std::strcmp(entry.name, name) == 0)
            return entry.index;
    // On a match the stored slot was returned, not the position in this table:
    // glstate_light0_attenuation is the ninth entry but gives 12.
    return -1;
}

template <std::size_t N> const char* NameAt(const char* const (&names)[N], int index)
{
    // Index -1 or one past the end, such as 96 for vectors, gives null, which
    // FastPropertyName::GetName turns into its placeholder text. N is cast to int so that the
    // comparison stays signed.
    return index >= 0 && index < static_cast<int>(N) ? names[index] : nullptr;
}
} // namespace

// The returned pointers refer to string literals: they stay valid for the whole run and must not
// be freed.
const char* GetBuiltinVectorParamName(int index) { return NameAt(kVectorNames, index); }
const char* GetBuiltinMatrixParamName(int index) { return NameAt(kMatrixNames, index); }
const char* GetBuiltinTexEnvParamName(int index) { return NameAt(kTexEnvNames, index); }
const char* GetStateMatrixName(int index) { return NameAt(kStateMatrixNames, index); }

int FindBuiltinVectorParam(const char* name)
{
    const int index = FindIn(kVectorNames, name);
    // The main table goes first, so a spelling present in both would resolve to its main slot.
    return index >= 0 ? index : FindSecondName(kVectorSecondNames, name);
}

int FindBuiltinMatrixParam(const char* name)
{
    const int index = FindIn(kMatrixNames, name);
    return index >= 0 ? index : FindSecondName(kMatrixSecondNames, name);
}

// Texture names have no second spellings. FastPropertyName tries vectors, then matrices, then
// textures, so a name added to two tables would be found only in the earlier one.
int FindBuiltinTexEnvParam(const char* name) { return FindIn(kTexEnvNames, name); }
// FastPropertyName does not search this table, so a state matrix name interned there, such as
// _Object2World, gets an ordinary property id.
int FindStateMatrix(const char* name) { return FindIn(kStateMatrixNames, name); }
