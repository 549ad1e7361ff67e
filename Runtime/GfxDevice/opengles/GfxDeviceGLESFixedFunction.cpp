// The fixed-function half of the ES 1.1 device: lights, material, fog,
// texture units with their combiners, and coordinate generation through the
// texture matrices.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "External/glazier/Library/PassTextureStage.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/ShaderValues.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/GfxDevice/RenderLoopHooks.h"
#include "Runtime/GfxDevice/TextureUnitTransform.h"
#include "Runtime/GfxDevice/opengles/GLESCombiners.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/InstalledHooks.h"

namespace
{
// The concrete type behind the sets this device creates. SetTextureCombiners casts to it without a
// check, so a set from another kind of device must not be passed in.
struct TextureCombinersGLES final : TextureCombinerSet
{
    // A copy in unit order, stage 0 for unit 0, so the caller's array may go away once the set
    // exists.
    std::vector<Glazier::PassTextureStage> stages;
};

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
} // namespace

// Separate specular is ignored. The lighting switch and the colour material mode are cached apart
// from each other, so a change of one does not resend the other.
void GfxDeviceGLES::SetFixedFunctionLighting(bool lighting, bool, int colorMaterial)
{
    SetCapCached(m_Lighting, GL_LIGHTING, lighting);
    if (colorMaterial == m_ColorMaterial)
        return;
    GLESFunctions& gl = GLES1();
    // ES 1.1 has no call to choose what colour material tracks; it is ambient and diffuse. Another
    // mode is reported but still enabled and recorded, so the message comes once per change of
    // mode, not on every call.
    if (colorMaterial != kColorMatDisabled && colorMaterial != kColorMatAmbientAndDiffuse)
        LogGLESDeviceError("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!",
                       __LINE__);
    if (colorMaterial != kColorMatDisabled)
        gl.Enable(GL_COLOR_MATERIAL);
    else
    {
        gl.Disable(GL_COLOR_MATERIAL);
        // Colour material wrote the vertex colours into both.
        m_MaterialAmbient = m_MaterialDiffuse = CachedColor();
    }
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceGLES::SendMaterialColor(CachedColor& cache, unsigned pname, const float color[4])
{
    // ES 1.1 accepts material values only for both faces at once.
    if (cache.Update(color))
        GLES1().Materialfv(GL_FRONT_AND_BACK, pname, color);
}

void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emissive[4], float shininess)
{
    // GL takes the alpha of a lit vertex from the diffuse colour alone, so the other three get a
    // fixed 1. Colours that differ only in that unused alpha then compare equal and are not
    // resent.
    const float opaqueAmbient[4] = {ambient[0], ambient[1], ambient[2], 1.0f};
    const float opaqueSpecular[4] = {specular[0], specular[1], specular[2], 1.0f};
    const float opaqueEmission[4] = {emissive[0], emissive[1], emissive[2], 1.0f};
    SendMaterialColor(m_MaterialAmbient, GL_AMBIENT, opaqueAmbient);
    SendMaterialColor(m_MaterialDiffuse, GL_DIFFUSE, diffuse);
    SendMaterialColor(m_MaterialSpecular, GL_SPECULAR, opaqueSpecular);
    SendMaterialColor(m_MaterialEmission, GL_EMISSION, opaqueEmission);
    // The cache holds the clamped value, so 1.0 followed by 1.5 sends nothing new. GL's exponent
    // runs from 0 to 128: a shininess of 0.5 is sent as 64.
    const float clamped = std::clamp(shininess, 0.0f, 1.0f);
    if (clamped != m_Shininess)
    {
        GLES1().Materialf(GL_FRONT_AND_BACK, GL_SHININESS, clamped * 128.0f);
        m_Shininess = clamped;
    }
    // Colour material overwrites what it tracks whenever vertex colours flow.
    if (m_ColorMaterial == kColorMatEmission)
        m_MaterialEmission = CachedColor();
    else if (m_ColorMaterial == kColorMatDisabled || m_ColorMaterial == kColorMatAmbientAndDiffuse)
        m_MaterialAmbient = m_MaterialDiffuse = CachedColor();
}

void GfxDeviceGLES::DisableLights(int startLight)
{
    GLESFunctions& gl = GLES1();
    // Bounded by the context's light count and by the eight records. With eight lights and a start
    // of 3, lights 3 to 7 go off; a negative start is taken as 0.
    const int last = std::min(GetGraphicsCaps().maxLights, 8);
    for (int light = std::max(startLight, 0); light < last; ++light)
    {
        if (m_Lights[light].enabled == 0)
            continue;
        const auto name = static_cast<GLenum>(GL_LIGHT0 + light);
        // The black does not linger, because SetLight sends the diffuse colour again on each call.
        gl.Lightfv(name, GL_DIFFUSE, kBlack);
        gl.Disable(name);
        m_Lights[light].enabled = 0;
    }
}

void GfxDeviceGLES::SetLight(int light, const LightParams& params)
{
    if (light < 0 || light >= 8)
        return;
    GLESFunctions& gl = GLES1();
    Light& record = m_Lights[light];
    const auto name = static_cast<GLenum>(GL_LIGHT0 + light);
    if (record.enabled != 1)
    {
        gl.Enable(name);
        record.enabled = 1;
    }
    // GL transforms a light's position and spot direction by the modelview matrix current at the
    // time of the call. They are therefore sent every time without a cache, and the right matrix
    // must be loaded beforehand.
    if (params.position[3] != 0.0f)
        gl.Lightfv(name, GL_POSITION, params.position);
    else
    {
        // GL lights shine from their position: a directional light is sent
        // as the way back to it.
        const float towards[4] = {-params.position[0], -params.position[1], -params.position[2], 0.0f};
        gl.Lightfv(name, GL_POSITION, towards);
    }
    if (params.spotAngle != -1.0f)
        gl.Lightfv(name, GL_SPOT_DIRECTION, params.spotDirection);
    gl.Lightfv(name, GL_DIFFUSE, params.color);
    gl.Lightfv(name, GL_SPECULAR, params.color);
    // Lights add no ambient of their own; the scene's ambient goes in once through the light model
    // in SetAmbient.
    gl.Lightfv(name, GL_AMBIENT, kBlack);
    // The constant term of 1 keeps the divisor from dropping below 1 near the light. With a
    // quadratic term of 0.25, the two give 1 + 0.25 * 4 = 2 at distance 2, so half the light.
    if (params.quadAtten != record.quadAtten)
    {
        gl.Lightf(name, GL_CONSTANT_ATTENUATION, 1.0f);
        gl.Lightf(name, GL_QUADRATIC_ATTENUATION, params.quadAtten);
        record.quadAtten = params.quadAtten;
    }
    if (params.spotAngle != record.spotAngle)
    {
        // A cutoff of 180 is GL's value for a light that shines in all directions; the exponent
        // then has no effect and can stay as it was.
        if (params.spotAngle == -1.0f)
            gl.Lightf(name, GL_SPOT_CUTOFF, 180.0f);
        else
        {
            // GL measures the cutoff from the axis, so it gets half the full cone angle. An angle
            // of 60 gives a cutoff of 30 and an exponent of 12; at 180 they reach 90 and 0, both
            // still within GL's limits.
            gl.Lightf(name, GL_SPOT_CUTOFF, params.spotAngle * 0.5f);
            gl.Lightf(name, GL_SPOT_EXPONENT, 18.0f - params.spotAngle * 0.1f);
        }
        record.spotAngle = params.spotAngle;
    }
}

void GfxDeviceGLES::SetAmbient(const float ambient[4])
{
    if (m_LightModelAmbient.Update(ambient))
        GLES1().LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

void GfxDeviceGLES::EnableFog(const FogParams& fog)
{
    GLESFunctions& gl = GLES1();
    // Enabling happens only on a change of mode. That is enough because DisableFog records
    // kFogDisabled, so the next real mode differs and switches fog on again.
    if (fog.mode != m_FogParams.mode)
    {
        static const GLint kModes[] = {GL_LINEAR, GL_LINEAR, GL_EXP, GL_EXP2};
        // Modes 0 and 1 both mean linear, and a mode outside the table is clamped into it: 7
        // becomes GL_EXP2.
        gl.Fogf(GL_FOG_MODE, static_cast<GLfloat>(kModes[std::clamp(fog.mode, 0, 3)]));
        gl.Enable(GL_FOG);
        m_FogParams.mode = fog.mode;
    }
    if (fog.start != m_FogParams.start)
    {
        gl.Fogf(GL_FOG_START, fog.start);
        m_FogParams.start = fog.start;
    }
    if (fog.end != m_FogParams.end)
    {
        gl.Fogf(GL_FOG_END, fog.end);
        m_FogParams.end = fog.end;
    }
    if (fog.density != m_FogParams.density)
    {
        gl.Fogf(GL_FOG_DENSITY, fog.density);
        m_FogParams.density = fog.density;
    }
    if (!std::equal(std::begin(fog.color), std::end(fog.color), m_FogParams.color))
    {
        gl.Fogfv(GL_FOG_COLOR, fog.color);
        std::copy(std::begin(fog.color), std::end(fog.color), m_FogParams.color);
    }
}

void GfxDeviceGLES::DisableFog()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    GLESFunctions& gl = GLES1();
    // The zero is recorded below as well, so the next EnableFog sees a different density and
    // resends it. Start, end and colour survive the disable in GL, and their records stay valid.
    gl.Fogf(GL_FOG_DENSITY, 0.0f);
    gl.Disable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

TextureCombinerSet* GfxDeviceGLES::CreateTextureCombiners(int count, const Glazier::PassTextureStage* stages,
                                                          const Glazier::PropertySheet* props)
{
    // Each stage takes one texture unit, so a longer list is refused before anything is allocated.
    if (count > GetGraphicsCaps().maxTexUnits)
        return nullptr;
    for (int i = 0; i < count; ++i)
    {
        int dimension = -1;
        int texGen = -1;
        // The dimension can depend on the properties, so it is asked for with the given sheet. A
        // stage that leaves it at -1 skips the dimension test.
        Glazier::QueryStageTexGen(stages[i], dimension, texGen, props);
        if (!IsCombinerWordSupportedGLES(stages[i].colorCombiner) ||
            (dimension != -1 && !Glazier::TexEnv::IsTextureDimensionSupported(dimension)))
            return nullptr;
    }
    auto set = std::make_unique<TextureCombinersGLES>();
    set->stages.assign(stages, stages + count);
    return set.release();
}

void GfxDeviceGLES::DeleteTextureCombiners(TextureCombinerSet*& combiners)
{
    // A later set could be allocated at the same address and would be taken for a repeat, so the
    // remembered pointer must go before the memory does.
    if (combiners == m_LastCombiners)
        m_LastCombiners = nullptr;
    delete combiners;
    combiners = nullptr;
}

// Runs the set's stages on units 0 upwards and turns the remaining units off. A null set changes
// nothing, not even the active unit.
void GfxDeviceGLES::SetTextureCombiners(TextureCombinerSet* combiners, const Glazier::PropertySheet* props)
{
    auto* set = static_cast<TextureCombinersGLES*>(combiners);
    if (set == nullptr)
        return;
    // Outside a caching render loop the sheet's textures, or the texture on
    // a unit, may have changed since the same set and sheet were applied.
    const bool repeated = set == m_LastCombiners && props == m_LastCombinerProps;
    if (!repeated || !InstalledHooks<RenderLoopHooks>::Get().IsRenderStateCachingOn())
    {
        m_LastCombiners = set;
        m_LastCombinerProps = props;
        const int units = GetGraphicsCaps().maxTexUnits;
        const int count = static_cast<int>(set->stages.size());
        for (int unit = 0; unit < units; ++unit)
        {
            // With two stages and four units, units 0 and 1 are set up and this step disables 2
            // and 3, so textures of an earlier set do not blend in.
            if (unit >= count)
            {
                for (int rest = unit; rest < units; ++rest)
                    DisableUnit(rest);
                break;
            }
            const Glazier::PassTextureStage& stage = set->stages[static_cast<std::size_t>(unit)];
            Glazier::TextureStage built;
            Glazier::BuildTextureStage(Glazier::GetStageTexEnv(stage, props), stage.textureId, props, built);
            Glazier::ApplyTextureStage(unit, built);
            // The texture environment belongs to the active unit, so the unit is selected again
            // here whatever applying the stage left active.
            MakeUnitActive(unit);
            if (stage.hasConstantColor)
            {
                // Looked up in the sheet and sent without a cache, as the property may hold a new
                // value under the same set and sheet.
                const Vector4f color = Glazier::ResolveVectorProperty(props, stage.constantColor);
                const float values[4] = {color.x, color.y, color.z, color.w};
                GLES1().TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values);
            }
            ApplyCombinerWords(unit, stage.colorCombiner, stage.alphaCombiner);
        }
    }
    // Done on the repeated path too, so callers find unit 0 active after any non-null set.
    MakeUnitActive(0);
}

void GfxDeviceGLES::ApplyCombinerWords(int unit, std::uint32_t colorWord, std::uint32_t alphaWord)
{
    MakeUnitActive(unit);
    TextureUnit& record = m_Units[unit];
    SendCombinerWordsGLES(colorWord, alphaWord, record.colorWord, record.alphaWord);
}

// Forgets what was known about the unit without calling GL. The fresh record is not enabled, so
// the update clears both of its mask bits.
void GfxDeviceGLES::ResetUnit(int unit)
{
    m_Units[unit] = TextureUnit();
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::MakeUnitActive(int unit)
{
    if (unit == m_ActiveUnit)
        return;
    GLES1().ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    m_ActiveUnit = unit;
}

void GfxDeviceGLES::UpdateTexGenMasks(int unit)
{
    // Unit 2 has bit 4: a mask of 1 becomes 5 when it starts to need the input and returns to 1
    // when it stops or is disabled.
    const std::uint32_t bit = 1u << unit;
    const TextureUnit& record = m_Units[unit];
    const bool positions = record.enabled && record.needsPositions;
    const bool normals = record.enabled && record.needsNormals;
    m_PositionTexGenMask = positions ? m_PositionTexGenMask | bit : m_PositionTexGenMask & ~bit;
    m_NormalTexGenMask = normals ? m_NormalTexGenMask | bit : m_NormalTexGenMask & ~bit;
}

// The texture, combiner words and matrix stay recorded, since disabling texturing does not change
// them in GL.
void GfxDeviceGLES::DisableUnit(int unit)
{
    TextureUnit& record = m_Units[unit];
    if (!record.enabled)
        return;
    MakeUnitActive(unit);
    GLES1().Disable(GL_TEXTURE_2D);
    record.enabled = false;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::SetTexture(int unit, int textureID, int)
{
    if (unit < 0 || unit >= 8)
        return;
    // Comes before the early return on purpose: SetTextureParams counts on the unit being active
    // even when the texture is already bound.
    MakeUnitActive(unit);
    TextureUnit& record = m_Units[unit];
    // The same texture on a disabled unit must go through, or texturing would stay off.
    if (record.enabled && record.textureID == textureID)
        return;
    GLESFunctions& gl = GLES1();
    gl.Enable(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureID));
    record.textureID = textureID;
    record.enabled = true;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel,
                                     bool hasMipMaps, int)
{
    // Texture parameters go to whatever is bound on the active unit, so the texture is bound on
    // unit 0 first. It stays bound and enabled there afterwards.
    SetTexture(0, textureID, dimension);
    GLESFunctions& gl = GLES1();
    const DeviceCaps& caps = GetGraphicsCaps();
    if (caps.hasAnisoFilter)
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, caps.maxAnisoLevel));
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
    // Magnification has no mip variants. Minification uses this value too when there are no mips,
    // since a mip filter would leave such a texture incomplete and GL would not sample it.
    const GLint single = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, single);
    static const GLint kMipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, hasMipMaps ? kMipFilters[std::clamp(filter, 0, 2)] : single);
}

void GfxDeviceGLES::SetTextureBias(int unit, float bias)
{
    if (unit < 0 || unit >= 8 || bias == m_Units[unit].bias)
        return;
    // Stored before the capability test, so on hardware without the extension a repeated bias
    // leaves at the first check.
    m_Units[unit].bias = bias;
    if (!GetGraphicsCaps().hasMipLevelBias)
        return;
    MakeUnitActive(unit);
    GLES1().TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
}

void GfxDeviceGLES::SetTextureTransform(int unit, int, int texGen, bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= 8)
        return;
    // Nothing is sent here; PrepareDrawState loads the matrix once the draw's world and view are
    // known. The masks follow because the vertex inputs needed can change with the generation
    // mode.
    RecordTextureTransform(m_Units[unit], texGen, identity, matrix, texGen == kTexGenSphereMap);
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::DeleteTexture(int textureID)
{
    const auto name = static_cast<GLuint>(textureID);
    GLES1().DeleteTextures(1, &name);
    // GL may give the same name to a new texture. A unit still recorded with it would make
    // SetTexture skip the bind, so each such unit is forgotten.
    for (int unit = 0; unit < 8; ++unit)
        if (m_Units[unit].textureID == textureID)
            ResetUnit(unit);
}

void GfxDeviceGLES::DestroySubProgram(Glazier::SubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    // The GPU program has to go while the object that names it still exists. The pointer is passed
    // by value, so the caller's copy is left dangling.
    subProgram->DestroyGpuProgram();
    delete subProgram;
}

bool GfxDeviceGLES::IsPositionRequiredForTexGen(int unit) const
{
    // The range test comes first, so a unit outside 0 to 7 answers false without touching the
    // records.
    return unit >= 0 && unit < 8 && m_Units[unit].enabled && m_Units[unit].needsPositions;
}

bool GfxDeviceGLES::IsNormalRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < 8 && m_Units[unit].enabled && m_Units[unit].needsNormals;
}

void GfxDeviceGLES::LoadTexGenMatrix(int unit)
{
    GLESFunctions& gl = GLES1();
    TextureUnit& record = m_Units[unit];
    const int texGen = record.texGen;
    // These modes need no camera matrices, so the recorded matrix is loaded as it is. Only
    // identity is remembered as loaded; any other matrix is sent again for every draw.
    if (texGen == kTexGenNone || texGen == kTexGenObject || texGen == -1)
    {
        if (record.matrixIsIdentity && record.identityLoaded)
            return;
        gl.MatrixMode(GL_TEXTURE);
        if (record.matrixIsIdentity)
            gl.LoadIdentity();
        else
            gl.LoadMatrixf(record.matrix.GetPtr());
        record.identityLoaded = record.matrixIsIdentity;
        return;
    }
    // The matrix loaded below depends on world and view, so it must not pass for identity if
    // generation is later turned off.
    record.identityLoaded = false;
    gl.MatrixMode(GL_TEXTURE);
    Matrix4x4f worldView;
    MultiplyMatrices4x4(m_View.GetPtr(), m_World.GetPtr(), worldView.GetPtr());
    Matrix4x4f loaded;
    if (texGen == kTexGenSphereMap)
    {
        // Eye-space normals arrive as coordinates; map them onto 0..1.
        Matrix4x4f rotation = worldView;
        // Normals are directions, so the translation in elements 12 to 14 is dropped.
        rotation[12] = rotation[13] = rotation[14] = 0.0f;
        // The first column's length is the object's scale, taken as equal on all axes. At scale 2
        // a normal's x of 1 arrives as 2, s is 0.25, and 2 * 0.25 + 0.5 gives 1; an x of -1 gives
        // 0.
        const float length = std::sqrt(rotation[0] * rotation[0] + rotation[1] * rotation[1] + rotation[2] * rotation[2]);
        const float s = length > 0.0f ? 0.5f / length : 0.5f;
        Matrix4x4f toUnit;
        toUnit.SetIdentity();
        toUnit[0] = s;
        toUnit[5] = s;
        toUnit[10] = 0.0f;
        toUnit[12] = 0.5f;
        toUnit[13] = 0.5f;
        Matrix4x4f scaled;
        MultiplyMatrices4x4(toUnit.GetPtr(), rotation.GetPtr(), scaled.GetPtr());
        // The recorded matrix comes last in effect, so tiling and offset act on the finished 0 to
        // 1 coordinates.
        MultiplyMatrices4x4(record.matrix.GetPtr(), scaled.GetPtr(), loaded.GetPtr());
        gl.LoadMatrixf(loaded.GetPtr());
    }
    else if (texGen == kTexGenEyeLinear)
    {
        MultiplyMatrices4x4(record.matrix.GetPtr(), worldView.GetPtr(), loaded.GetPtr());
        gl.LoadMatrixf(loaded.GetPtr());
    }
    else
    {
        gl.LoadIdentity();
        LogGLESDeviceError("TexGen cube modes are not supported by OpenGLES!", __LINE__);
    }
}

void GfxDeviceGLES::PrepareDrawState(bool)
{
    bool matrixModeChanged = false;
    for (int unit = 0; unit < 8; ++unit)
    {
        TextureUnit& record = m_Units[unit];
        if (!record.enabled)
            continue;
        // Generated modes never qualify, as their matrix follows the object and camera. A plain
        // unit with identity already in GL costs nothing.
        const bool skip = (record.texGen == kTexGenNone || record.texGen == kTexGenObject || record.texGen == -1) &&
                          record.matrixIsIdentity && record.identityLoaded;
        if (skip)
            continue;
        MakeUnitActive(unit);
        LoadTexGenMatrix(unit);
        matrixModeChanged = true;
    }
    // The matrix mode is shared by the whole context, so modelview is restored once after the
    // loop; otherwise a later modelview load would overwrite a texture matrix.
    if (matrixModeChanged)
        GLES1().MatrixMode(GL_MODELVIEW);
}
