/*
 * Turns the engine's device calls into OpenGL ES 2.0 calls, keeping a copy of the last state sent
 * so that repeated requests cost nothing. Render states are built once as objects whose engine
 * values are already translated to GL enums, then compared and sent by the matching setters.
 * Lights, material, fog and texture transforms have no GL call here; they are stored in members or
 * in the built-in parameter table. InvalidateState resets those copies and must run whenever GL
 * may have changed without them. Surface and texture data work is passed on to the installed
 * texture hooks, so these must be installed before the device is used.
 */
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "External/glazier/Library/PassTextureStage.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/ShaderValues.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/GfxDevice/GLRenderStateSend.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureUnitTransform.h"
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{

GLES20TextureHooks& TextureHooks()
{
    return InstalledHooks<GLES20TextureHooks>::Get();
}

// Maps an engine compare function to its GL enum by table position, so the order of the table must
// follow the engine's enum. Positions 0 and 1 both give GL_NEVER, and a value outside the table
// gives GL_ALWAYS, which lets everything pass.
GLenum ToGLCompare(int function)
{
    static const GLenum table[] = {GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function >= 0 && function <= kFuncAlways ? table[function] : GL_ALWAYS;
}

// The table follows the order of the engine's blend factors, which is not GL's own order. An
// unknown factor becomes GL_ONE.
GLenum ToGLBlend(int factor)
{
    static const GLenum table[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                   GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
    return factor >= 0 && factor <= kBlendOneMinusSrcAlpha ? table[factor] : GL_ONE;
}

GLenum ToGLBlendOp(int op)
{
    static const GLenum table[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
    return op >= 0 && op < 5 ? table[op] : GL_FUNC_ADD;
}

// Unknown operations become GL_KEEP, which leaves the stencil buffer untouched. GL_INCR and
// GL_DECR stop at the ends of the range, while the two WRAP forms run round from one end to the
// other.
GLenum ToGLStencilOp(int op)
{
    static const GLenum table[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= 0 && op <= kStencilOpDecrWrap ? table[op] : GL_KEEP;
}

// Every dimension except cube gives GL_TEXTURE_2D, even ones ES 2.0 cannot bind, so SetTexture
// checks the dimension itself before it binds.
GLenum TextureTarget(int dimension)
{
    return dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

void SetCap(GLenum cap, bool on)
{
    if (on)
        GLES2().Enable(cap);
    else
        GLES2().Disable(cap);
}

// These three modes work from the vertex normal. SetTextureTransform passes the answer on with the
// unit's transform, and the normal queries at the end of the class depend on it.
bool NormalsNeeded(int texGen)
{
    return texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
}

// Programs of "!!GLES" texts are made by this device.
class GlslProgramMaker final : public GlslProgramHooks
{
public:
    GpuProgram* CreateGlslProgram(const std::string& source, Glazier::SubProgram* owner) override
    {
        return new GlslGpuProgramGLES20(source, owner);
    }
};

// The constructor installs the address of this object and the destructor takes it out again, so it
// has to outlive the device. Static storage ensures that.
GlslProgramMaker gGlslProgramMaker;

// A combiner set of this device: the texture stages as written.
struct TextureCombinersGLES20 final : TextureCombinerSet
{
    std::vector<Glazier::PassTextureStage> stages;
};
} // namespace

// Needs a current GL context, because InvalidateState already makes GL calls. The program makers
// are installed first, so they are in place by the time the device is handed out.
GfxDeviceGLES20::GfxDeviceGLES20()
{
    ConsolePrintf("Creating OpenGLES2.0 graphics device\n");
    InstalledHooks<GlslProgramHooks>::Install(&gGlslProgramMaker);
    InstallFixedFunctionProgramsGLES20();
    ResetDeviceBookkeeping();
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES20;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // A null hook stops later program creation from reaching this device's maker once the device
    // is gone.
    InstalledHooks<GlslProgramHooks>::Install(nullptr);
    UninstallFixedFunctionProgramsGLES20();
    // Released by hand here, so that the dynamic buffer goes before the rest of the teardown
    // rather than with the members afterwards.
    m_DynamicVBO.reset();
    if (m_ImmediateQuadBuffer != 0)
        GLES2().DeleteBuffers(1, &m_ImmediateQuadBuffer);
}

// Puts each cached value to something no caller would ask for, mostly -1, so that the next setter
// sees a difference and calls GL. It also drops matrices, lights, the bound program and any
// immediate vertices gathered so far, so callers must set up their whole state again afterwards.
void GfxDeviceGLES20::InvalidateState()
{
    m_FogParams.mode = -1;
    std::fill(std::begin(m_FogParams.color), std::end(m_FogParams.color), -1.0f);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    m_State.Forget();
    std::fill(std::begin(m_BlendOps), std::end(m_BlendOps), -1);
    m_Lighting = false;
    m_ColorMaterial = kColorMatDisabled;
    m_MaterialAmbient = m_MaterialDiffuse = m_MaterialSpecular = m_MaterialEmission = Vector4f(-1, -1, -1, -1);
    m_Shininess = -1.0f;
    m_ConstantColor = Vector4f(-1, -1, -1, -1);
    for (TextureUnit& unit : m_Units)
        unit = TextureUnit();
    m_UsedUnits = 0;
    // No unit equals -1, so the next MakeUnitActive is sure to call ActiveTexture.
    m_ActiveUnit = -1;
    m_PositionTexGenMask = m_NormalTexGenMask = 0;
    m_LightCount = 0;
    for (Light& light : m_Lights)
        light.type = kLightDirectional;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    // 7 is all three dirty bits: 1 for world, 2 for view and 4 for projection.
    m_MatrixDirty = 7;
    m_VertexColorsPresent = true;
    // The flips are plain booleans and cannot hold "unknown". GL is therefore put into the state
    // that matches both being off, or the early returns in the two flip setters could leave the
    // wrong winding in place.
    m_State.globalFlip = m_State.objectFlip = false;
    GLES2().FrontFace(GL_CW);
    std::fill(std::begin(m_State.viewport), std::end(m_State.viewport), 0);
    std::fill(std::begin(m_State.scissor), std::end(m_State.scissor), 0);
    m_BoundProgram = nullptr;
    m_BoundProps = nullptr;
    m_CurrentProgram = -1;
    m_Immediate.clear();
    m_ImmediatePrimitive = kPrimitiveTriangles;
    m_CurrentVertex = ImmediateVertexGLES20();

    DisableAllVertexAttributes();

    static const char* const kOnes[] = {"_glesFrontMaterial.emission", "_glesFrontMaterial.ambient",
                                        "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular",
                                        "_glesFrontMaterial.shininess", "_glesFFColor"};
    for (const char* name : kOnes)
        SetBuiltinVector(FindBuiltinVectorParam(name), Vector4f(1, 1, 1, 1));
    for (const char* name : {"_glesAlphaTestReference", "_glesFogColor", "_glesFogParams"})
        SetBuiltinVector(FindBuiltinVectorParam(name), Vector4f(0, 0, 0, 0));
    // Looks up the first environment colour by name and reaches the others by adding the unit, so
    // the eight entries must be consecutive in the built-in table. The light vectors are addressed
    // in the same way.
    const int firstEnvColor = FindBuiltinVectorParam("_glesTextureEnvColor0");
    for (int unit = 0; unit < 8; ++unit)
        SetBuiltinVector(firstEnvColor + unit, Vector4f(0, 0, 0, 0));
}

void GfxDeviceGLES20::SetBuiltinVector(int index, const Vector4f& value)
{
    m_BuiltinParamValues.GetVectorParam(index) = value;
}

// When the active colour surface is really a depth surface there is no colour to clear, and
// SendClear is told so. The lambda supplies the GL call for the clear colour.
void GfxDeviceGLES20::Clear(std::uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GLES20Functions& gl = GLES2();
    SendClear(gl, m_State, clearFlags, !TextureHooks().IsActiveColorSurfaceDepth(), depth, stencil,
              [&] { gl.ClearColor(color[0], color[1], color[2], color[3]); });
}

const BlendStateObject* GfxDeviceGLES20::CreateBlendState(const BlendDescription& state)
{
    return m_State.blendStates.GetOrCreate(state);
}

const DepthStateObject* GfxDeviceGLES20::CreateDepthState(const DepthDescription& state)
{
    return m_State.depthStates.GetOrCreate(state, [](DepthStateObject& object) {
        // The translated compare function is kept in slot 0, where SetDepthState reads it back
        // without a second translation.
        object.deviceValues[0] = static_cast<int>(ToGLCompare(object.description.depthFunc));
    });
}

const StencilStateObject* GfxDeviceGLES20::CreateStencilState(const StencilDescription& state)
{
    return m_State.stencilStates.GetOrCreate(state, [](StencilStateObject& object) {
        const StencilDescription& d = object.description;
        // The slot order is a contract with SetStencilState: 0 to 3 are function, stencil fail,
        // depth fail and pass for front faces, and 4 to 7 the same for back faces. The three
        // operations stand in the order that StencilOp takes them.
        const int values[] = {static_cast<int>(ToGLCompare(d.stencilFuncFront)),
                              static_cast<int>(ToGLStencilOp(d.stencilFailOpFront)),
                              static_cast<int>(ToGLStencilOp(d.depthFailOpFront)),
                              static_cast<int>(ToGLStencilOp(d.stencilPassOpFront)),
                              static_cast<int>(ToGLCompare(d.stencilFuncBack)),
                              static_cast<int>(ToGLStencilOp(d.stencilFailOpBack)),
                              static_cast<int>(ToGLStencilOp(d.depthFailOpBack)),
                              static_cast<int>(ToGLStencilOp(d.stencilPassOpBack))};
        std::copy(std::begin(values), std::end(values), object.deviceValues);
    });
}

const RasterStateObject* GfxDeviceGLES20::CreateRasterState(const RasterDescription& state)
{
    return m_State.rasterStates.GetOrCreate(state);
}

// Sends the colour mask, blend factors, equation and blend switch, each only if it differs from
// the copy. ES 2.0 has no alpha test, so the test function and reference are merely recorded in
// m_State at the end.
void GfxDeviceGLES20::SetBlendState(const BlendStateObject* state, float alphaRef)
{
    if (!m_State.ChangeBlend(state, alphaRef))
        return;
    GLES20Functions& gl = GLES2();
    const BlendDescription& d = state->description;
    const int factors[4] = {static_cast<int>(ToGLBlend(d.srcBlend)), static_cast<int>(ToGLBlend(d.dstBlend)),
                            static_cast<int>(ToGLBlend(d.srcBlendAlpha)),
                            static_cast<int>(ToGLBlend(d.dstBlendAlpha))};
    const int ops[2] = {static_cast<int>(ToGLBlendOp(d.blendOp)), static_cast<int>(ToGLBlendOp(d.blendOpAlpha))};
    // Source times one plus destination times zero is just the source, so blending can stay off
    // for that set. For example, ONE and ZERO for both colour and alpha turns it off, while
    // SRC_ALPHA with ONE_MINUS_SRC_ALPHA turns it on.
    const bool blending = !(factors[0] == GL_ONE && factors[2] == GL_ONE && factors[1] == GL_ZERO &&
                            factors[3] == GL_ZERO);
    // The mask depends on the current target as well as on the blend object: a depth surface bound
    // as colour gets 0. SetRenderTargets clears the remembered mask for this reason.
    int mask = TextureHooks().IsActiveColorSurfaceDepth() ? 0 : static_cast<int>(d.renderTargetWriteMask);
    // On devices with this capability flag, a partial mask is widened to all channels when
    // blending into a target that still needs its multisample resolve. A mask of 7 becomes 15,
    // while 0 and 15 stay as they are.
    if (GetGLES20Caps().needsPartialColorMaskWorkaround && mask != 0 && mask != 15 && blending &&
        TextureHooks().IsRenderTextureMsaaResolveNeeded())
        mask = 15;
    SendColorMask(gl, m_State, mask);
    if (blending)
    {
        // Factors are compared only while blending is on. With blending off they are neither sent
        // nor recorded, so the copy still matches what GL holds.
        if (!std::equal(std::begin(factors), std::end(factors), m_State.blendFactors))
        {
            gl.BlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
            std::copy(std::begin(factors), std::end(factors), m_State.blendFactors);
        }
        if (GetGLES20Caps().hasBlendMinMax && (ops[0] != m_BlendOps[0] || ops[1] != m_BlendOps[1]))
        {
            gl.BlendEquationSeparate(ops[0], ops[1]);
            m_BlendOps[0] = ops[0];
            m_BlendOps[1] = ops[1];
        }
    }
    SendBlending(gl, m_State, blending);
    int alphaFunc = d.alphaTest;
    // With a reference this close to zero the test rejects almost nothing, so it is dropped on the
    // GPUs this flag marks. A "greater" test at 0.005 is disabled, and one at 0.5 is kept.
    if (GetGLES20Caps().isPowerVROrAdreno && alphaFunc == kFuncGreater && alphaRef <= 0.01f)
        alphaFunc = kFuncDisabled;
    m_State.alphaFunc = alphaFunc;
    m_State.alphaRef = alphaRef;
}

void GfxDeviceGLES20::SetDepthState(const DepthStateObject* state)
{
    SendDepthState(
        GLES2(), m_State, state, GL_NEVER, [](const DepthStateObject& object) { return object.deviceValues[0]; },
        [](int test) { return static_cast<GLenum>(test); });
}

// The reference value is not part of the state object, so the same object with a new reference has
// to be sent again.
void GfxDeviceGLES20::SetStencilState(const StencilStateObject* state, int stencilRef)
{
    if (!m_State.ChangeStencil(state, stencilRef))
        return;
    GLES20Functions& gl = GLES2();
    const StencilDescription& d = state->description;
    const int* v = state->deviceValues;
    SetCap(GL_STENCIL_TEST, d.stencilEnable != 0);
    // Without two-sided support the front-face values are used for both faces, and slots 4 to 7
    // are ignored.
    if (GetGraphicsCaps().hasTwoSidedStencil)
    {
        gl.StencilFuncSeparate(GL_FRONT, v[0], stencilRef, d.readMask);
        gl.StencilOpSeparate(GL_FRONT, v[1], v[2], v[3]);
        gl.StencilFuncSeparate(GL_BACK, v[4], stencilRef, d.readMask);
        gl.StencilOpSeparate(GL_BACK, v[5], v[6], v[7]);
    }
    else
    {
        gl.StencilFunc(v[0], stencilRef, d.readMask);
        gl.StencilOp(v[1], v[2], v[3]);
    }
    gl.StencilMask(d.writeMask);
}

void GfxDeviceGLES20::SetRasterState(const RasterStateObject* state)
{
    SendRasterState(GLES2(), m_State, state);
}

// The winding depends on two independent flips, this global one and the one for the object's
// transform. Both setters work out the result from the pair, so either can change without losing
// the other.
void GfxDeviceGLES20::SetGlobalFrontFaceFlip(bool flip)
{
    if (flip == m_State.globalFlip)
        return;
    m_State.globalFlip = flip;
    GLES2().FrontFace(IsFrontFaceCounterClockwise(m_State.globalFlip, m_State.objectFlip) ? GL_CCW : GL_CW);
}

void GfxDeviceGLES20::SetNormalizationAndTransformFlip(int normalization, bool flip)
{
    // Stored before the early return, because the normalization mode can change while the flip
    // stays the same.
    m_Normalization = normalization;
    if (flip == m_State.objectFlip)
        return;
    m_State.objectFlip = flip;
    GLES2().FrontFace(IsFrontFaceCounterClockwise(m_State.globalFlip, m_State.objectFlip) ? GL_CCW : GL_CW);
}

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World.GetPtr(), matrix, sizeof(float) * 16);
    m_MatrixDirty |= 1;
}

// Setting the view also resets the world matrix to identity. Callers must set the view first and
// the world after it, or their world matrix is lost.
void GfxDeviceGLES20::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.GetPtr(), matrix, sizeof(float) * 16);
    m_MatrixDirty |= 2;
    SetWorldMatrix(Matrix4x4f::identity.GetPtr());
}

void GfxDeviceGLES20::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection.GetPtr(), matrix, sizeof(float) * 16);
    m_MatrixDirty |= 4;
}

// Multiplies view by world only when one of them has changed since the last call. It clears bits 1
// and 2 and leaves the projection bit, since the projection takes no part here. The members are
// mutable so that const getters can refresh the result.
void GfxDeviceGLES20::UpdateWorldView() const
{
    if ((m_MatrixDirty & 3) == 0)
        return;
    MultiplyMatrices4x4(m_View.GetPtr(), m_World.GetPtr(), m_WorldView.GetPtr());
    m_MatrixDirty &= ~3;
}

void GfxDeviceGLES20::GetWorldViewMatrix(float outMatrix[16]) const
{
    UpdateWorldView();
    std::memcpy(outMatrix, m_WorldView.GetPtr(), sizeof(float) * 16);
}

void GfxDeviceGLES20::SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial)
{
    m_Lighting = lighting;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

// Only diffuse keeps its alpha; the other three colours get an alpha of 1. Shininess comes in as 0
// to 1 and is stored as an exponent from 0 to 128, so 0.5 becomes 64 and 1.5 is clamped to 128.
void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    m_MaterialAmbient = Vector4f(ambient[0], ambient[1], ambient[2], 1.0f);
    m_MaterialDiffuse = Vector4f(diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
    m_MaterialSpecular = Vector4f(specular[0], specular[1], specular[2], 1.0f);
    m_MaterialEmission = Vector4f(emissive[0], emissive[1], emissive[2], 1.0f);
    m_Shininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

// The colour also becomes the current immediate-mode colour, so vertices issued afterwards start
// with it.
void GfxDeviceGLES20::SetColor(const float color[4])
{
    m_ConstantColor = Vector4f(color[0], color[1], color[2], color[3]);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    SendViewport(GLES2(), m_State, x, y, width, height);
}

// Answers from the stored copy without asking GL. After InvalidateState it gives four zeros until
// SetViewport is called again.
void GfxDeviceGLES20::GetViewport(int outRect[4]) const
{
    std::copy(std::begin(m_State.viewport), std::end(m_State.viewport), outRect);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    SendScissorRect(GLES2(), m_State, x, y, width, height);
}

void GfxDeviceGLES20::DisableScissor()
{
    SendScissorTest(GLES2(), m_State, false);
}

void GfxDeviceGLES20::GetScissorRect(int outRect[4]) const
{
    std::copy(std::begin(m_State.scissor), std::end(m_State.scissor), outRect);
}

// Returns null when the stages would need too many attributes. With 8 attributes, 4 stages are
// accepted (7 is below 8) and 5 are refused. The caller's array is copied, so it need not outlive
// the call, and the result is to be freed with DeleteTextureCombiners.
TextureCombinerSet* GfxDeviceGLES20::CreateTextureCombiners(int count, const Glazier::PassTextureStage* stages,
                                                            const Glazier::PropertySheet*)
{
    // Each stage takes a texture-coordinate attribute after position, colour and normal.
    if (count + 3 >= GetGLES20Caps().maxVertexAttribs)
        return nullptr;
    auto* combiners = new TextureCombinersGLES20();
    combiners->stages.assign(stages, stages + count);
    return combiners;
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinerSet*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

// Expects a non-null set made by this device, since it is cast without a check. Stages beyond the
// hardware's unit count are dropped. Properties are resolved at this moment, so a later change in
// the sheet shows only after another call.
void GfxDeviceGLES20::SetTextureCombiners(TextureCombinerSet* combiners, const Glazier::PropertySheet* props)
{
    auto* set = static_cast<TextureCombinersGLES20*>(combiners);
    const int count = std::min(static_cast<int>(set->stages.size()), GetGraphicsCaps().maxTexUnits);
    m_UsedUnits = count;
    for (int unit = 0; unit < count; ++unit)
    {
        const Glazier::PassTextureStage& passStage = set->stages[unit];
        m_Units[unit].colorCombiner = passStage.colorCombiner;
        m_Units[unit].alphaCombiner = passStage.alphaCombiner;
        Glazier::TextureStage stage;
        Glazier::BuildTextureStage(Glazier::GetStageTexEnv(passStage, props), passStage.textureId, props, stage);
        Glazier::ApplyTextureStage(unit, stage);
        m_Units[unit].envColor = Glazier::ResolveVectorProperty(props, passStage.constantColor);
    }
    // Clears the generation bits of units that this set does not use. With 2 stages the mask is 3,
    // so bits 2 and up go and leftovers from an earlier, larger set no longer ask for positions or
    // normals.
    const std::uint32_t keep = (1u << count) - 1;
    m_PositionTexGenMask &= keep;
    m_NormalTexGenMask &= keep;
    // Combiners stand for fixed-function drawing, so any bound program is let go. The texture
    // generation queries report needs only in that state.
    m_BoundProgram = nullptr;
    MakeUnitActive(0);
}

void GfxDeviceGLES20::MakeUnitActive(int unit)
{
    if (unit == m_ActiveUnit)
        return;
    GLES2().ActiveTexture(GL_TEXTURE0 + unit);
    m_ActiveUnit = unit;
}

// Copies the unit's two flags into one bit per unit, which lets the "any unit" queries test a
// single integer. It has to follow each change of a unit's flags.
void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    const std::uint32_t bit = 1u << unit;
    m_PositionTexGenMask = m_Units[unit].needsPositions ? m_PositionTexGenMask | bit : m_PositionTexGenMask & ~bit;
    m_NormalTexGenMask = m_Units[unit].needsNormals ? m_NormalTexGenMask | bit : m_NormalTexGenMask & ~bit;
}

// The unit must be from 0 to 7. It is made active even when the bind is skipped, which
// SetTextureParams relies on, as GL texture parameters go to the texture bound to the active unit.
void GfxDeviceGLES20::SetTexture(int unit, int textureID, int dimension)
{
    MakeUnitActive(unit);
    TextureUnit& record = m_Units[unit];
    // A matching record counts only for a unit in use; one at or above m_UsedUnits is bound again
    // whatever it remembers.
    if (unit < m_UsedUnits && record.textureID == textureID)
        return;
    if (dimension == kTexDim2D || dimension == kTexDimCUBE)
        GLES2().BindTexture(TextureTarget(dimension), static_cast<GLuint>(textureID));
    // Raises the count to cover this unit and never lowers it. Binding unit 3 while one unit is in
    // use gives 4, so units 1 and 2 then count as used too.
    m_UsedUnits = std::max(m_UsedUnits, unit + 1);
    record.textureID = textureID;
    record.dimension = dimension;
    if (record.texGen == -1)
        record.texGen = kTexGenNone;
    UpdateTexGenMasks(unit);
}

// Binds the texture to unit 0 in order to reach it and leaves it there, replacing what that unit
// held. The unit's record is updated with it.
void GfxDeviceGLES20::SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMaps, int)
{
    SetTexture(0, textureID, dimension);
    GLES20Functions& gl = GLES2();
    const GLenum target = TextureTarget(dimension);
    if (GetGraphicsCaps().hasAnisoFilter)
        gl.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                         static_cast<float>(std::min(anisoLevel, GetGLES20Caps().maxAnisoLevel)));
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gl.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    static const GLint kMipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    // A texture without mipmaps must not get a mipmap filter, because GL would treat it as
    // incomplete and not sample it properly. With mipmaps, filter 1 blends texels within one level
    // and 2 blends between levels as well; other values are clamped into the table.
    const GLint minFilter = hasMipMaps ? kMipFilters[std::clamp(filter, 0, 2)]
                                       : (filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}

void GfxDeviceGLES20::SetTextureBias(int unit, float bias)
{
    m_Units[unit].bias = bias;
}

void GfxDeviceGLES20::SetTextureTransform(int unit, int, int texGen, bool identity, const float matrix[16])
{
    RecordTextureTransform(m_Units[unit], texGen, identity, matrix, NormalsNeeded(texGen));
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::DeleteTexture(int textureID)
{
    const GLuint name = static_cast<GLuint>(textureID);
    GLES2().DeleteTextures(1, &name);
    // GL may hand out a deleted name again. If a unit still remembered it, SetTexture would take
    // the new texture for the old one and skip the bind.
    for (TextureUnit& unit : m_Units)
        if (unit.textureID == textureID)
            unit = TextureUnit();
}

// Only the vertex subprogram is looked at, and it counts only if it holds a GLSL program;
// otherwise the device falls back to fixed function. The property sheet is kept as a bare pointer,
// so it must stay alive as long as draws may read it.
void GfxDeviceGLES20::SetShaders(const Glazier::SubProgram* vertex, const Glazier::SubProgram*,
                                 const Glazier::PropertySheet* props)
{
    const bool glsl = vertex != nullptr && vertex->GetGpuProgram() != nullptr &&
                      vertex->GetGpuProgram()->GetKind() == kGpuProgramKindGLSL;
    m_BoundProgram = glsl ? const_cast<Glazier::SubProgram*>(vertex) : nullptr;
    m_BoundProps = props;
}

void GfxDeviceGLES20::DestroySubProgram(Glazier::SubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    // Forgets the program before it is deleted, so that a later draw or IsShaderActive does not
    // work from a dangling pointer.
    if (subProgram == m_BoundProgram)
        m_BoundProgram = nullptr;
    subProgram->DestroyGpuProgram();
    delete subProgram;
}

// Keeps lights below startLight and resets the rest up to slot 3. DisableLights(2) blacks out
// slots 2 and 3, so programs that read all four lights get nothing from stale ones. SetLight does
// not touch the count, which is set here.
void GfxDeviceGLES20::DisableLights(int startLight)
{
    m_LightCount = std::min(startLight, GetGraphicsCaps().maxLights);
    for (int light = m_LightCount; light < 4; ++light)
    {
        SetBuiltinVector(FindBuiltinVectorParam("mirun_LightColor0") + light, Vector4f(0, 0, 0, 0));
        SetBuiltinVector(kBuiltinVectorLightPosition0 + light, Vector4f(0, 0, 1, 0));
    }
}

// Stores the light in eye space using the view matrix of this moment, so the view must be set
// before the lights. An index outside 0 to 3 is ignored.
void GfxDeviceGLES20::SetLight(int light, const LightParams& params)
{
    if (light < 0 || light > 3)
        return;
    m_Lights[light].type = params.type;
    const Vector3f position(params.position[0], params.position[1], params.position[2]);
    // A zero w marks a directional light. Its direction is only rotated, not moved, and is negated
    // so that the stored vector points towards the light; w stays 0 for programs to tell the two
    // kinds apart.
    if (params.position[3] == 0.0f)
    {
        const Vector3f direction = m_View.MultiplyVector3(position);
        SetBuiltinVector(kBuiltinVectorLightPosition0 + light, Vector4f(-direction.x, -direction.y, -direction.z, 0));
    }
    else
    {
        const Vector3f eye = m_View.MultiplyPoint3(position);
        SetBuiltinVector(kBuiltinVectorLightPosition0 + light, Vector4f(eye.x, eye.y, eye.z, 1));
    }
    Vector4f spotDirection(0, 0, 1, 0);
    // Defaults for a light that is not a spot: with a cosine limit of -1 no direction falls
    // outside the cone. A positive spot angle replaces both this and the direction.
    Vector4f atten(-1.0f, 1.0f, params.quadAtten, 0.0f);
    if (params.spotAngle > 0.0f)
    {
        const Vector3f s = m_View.MultiplyVector3(
            Vector3f(params.spotDirection[0], params.spotDirection[1], params.spotDirection[2]));
        spotDirection = Vector4f(-s.x, -s.y, -s.z, 0);
        atten = SpotLightAttenuation(params.spotAngle, params.quadAtten);
    }
    SetBuiltinVector(FindBuiltinVectorParam("glstate_light0_spotDirection") + light, spotDirection);
    SetBuiltinVector(FindBuiltinVectorParam("mirun_LightColor0") + light,
                     Vector4f(params.color[0], params.color[1], params.color[2], params.color[3]));
    SetBuiltinVector(FindBuiltinVectorParam("mirun_LightAtten0") + light, atten);
}

// For a 60 degree spot the outer limit is cos 30, about 0.866, and cos 15 is about 0.966. The
// difference is near 0.1, so the second value is about 10, which turns the falloff between the two
// into a 0 to 1 range by one multiplication. Angles too small to tell the cosines apart use 1
// instead of dividing by zero.
Vector4f GfxDeviceGLES20::SpotLightAttenuation(float spotAngleDegrees, float quadAtten)
{
    const float radians = spotAngleDegrees * 3.14159265358979f / 180.0f;
    const float outer = std::cos(radians / 2.0f);
    const float difference = std::cos(radians / 4.0f) - outer;
    return Vector4f(outer, difference != 0.0f ? 1.0f / difference : 1.0f, quadAtten, 0.0f);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    m_LightModelAmbient = Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]);
    SetBuiltinVector(FindBuiltinVectorParam("glstate_lightmodel_ambient"), m_LightModelAmbient);
}

void GfxDeviceGLES20::EnableFog(const FogParams& fog)
{
    m_FogParams = fog;
}

// Changes only mode and density; colour, start and end keep their last values.
void GfxDeviceGLES20::DisableFog()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

// The last two values make distance times scale plus offset run from 1 at the start to 0 at the
// end. With start 10 and end 110 the scale is -0.01 and the offset 1.1. A range of nearly zero
// gives 0 for both rather than a division by zero, and so do modes other than linear.
Vector4f GfxDeviceGLES20::ComputeFogParams(const FogParams& fog)
{
    float scale = 0.0f;
    float offset = 0.0f;
    if (fog.mode == kFogLinear)
    {
        const float range = fog.end - fog.start;
        const float inverse = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        scale = -inverse;
        offset = fog.end * inverse;
    }
    return Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f, scale, offset);
}

// Buffers made here are entered in a registry, so they must be given back through DeleteVBO and
// not deleted directly.
VBO* GfxDeviceGLES20::CreateVBO()
{
    return CreateRegisteredVBO<GLES2VBO>();
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    DeleteRegisteredVBO(vbo);
}

// Created on first use and owned by the device; the reference is good until the device is
// destroyed.
DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = std::make_unique<DynamicGLES2VBO>();
    return *m_DynamicVBO;
}

RenderSurface* GfxDeviceGLES20::CreateRenderColorSurface(int textureID, int width, int height, int format,
                                                         std::uint32_t createFlags)
{
    return TextureHooks().CreateRenderColorSurface(textureID, width, height, format, createFlags);
}

RenderSurface* GfxDeviceGLES20::CreateRenderDepthSurface(int textureID, int width, int height, int depthFormat,
                                                         std::uint32_t createFlags)
{
    return TextureHooks().CreateRenderDepthSurface(textureID, width, height, depthFormat, createFlags);
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurface*& surface)
{
    TextureHooks().DestroyRenderSurface(surface);
    // Destroying a surface can change GL bindings behind the cached state, so all of it is reset.
    // Matrices, lights and the bound program go too and have to be set again before the next draw.
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurface** colors, RenderSurface* depth, int face)
{
    // The colour mask depends on the target (depth surfaces write no colour),
    // so a new target must have its mask sent again even for the same blend object.
    if (TextureHooks().SetRenderTargets(count, colors, depth, face))
    {
        // Nothing is sent at this point. The cleared values take effect at the next SetBlendState,
        // which works out the mask for the new target.
        m_State.lastBlend = nullptr;
        m_State.colorMask = -1;
    }
}

// The index is ignored; the same surface is returned for each one.
RenderSurface* GfxDeviceGLES20::GetActiveRenderColorSurface(int)
{
    return TextureHooks().GetActiveRenderColorSurface();
}

RenderSurface* GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return TextureHooks().GetActiveRenderDepthSurface();
}

void GfxDeviceGLES20::UploadTexture2D(int textureID, int dimension, const std::uint8_t* data, int dataSize,
                                      int width, int height, int format, int mipCount, bool newTexture,
                                      int skipMipLevels, int lightmapFormat, int colorSpace)
{
    TextureHooks().UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mipCount, newTexture,
                                   skipMipLevels, lightmapFormat, colorSpace);
}

void GfxDeviceGLES20::UploadTextureSubData2D(int textureID, const std::uint8_t* data, int dataSize, int mipLevel,
                                             int x, int y, int width, int height, int format, int colorSpace)
{
    TextureHooks().UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, format,
                                          colorSpace);
}

void GfxDeviceGLES20::UploadTextureCube(int textureID, const std::uint8_t* data, int dataSize, int faceDataSize,
                                        int size, int format, int mipCount, bool newTexture, int colorSpace)
{
    TextureHooks().UploadTextureCube(textureID, data, dataSize, faceDataSize, size, format, mipCount, newTexture,
                                     colorSpace);
}

// Uploads nothing and logs an error, so the texture is left without data.
void GfxDeviceGLES20::UploadTexture3D(int, const std::uint8_t*, int, int, int, int, int, int, bool)
{
    LogConsoleMessage("3D textures are not supported by OpenGLES!", 0, kGLES20DeviceSourceFile, 1692, kLogError);
}

void GfxDeviceGLES20::PresentFrame()
{
    InstalledHooks<GLES20PresentHooks>::Get().PresentFrame();
}

// Blocks until GL has completed all commands issued so far, which makes it costly in the middle of
// a frame.
void GfxDeviceGLES20::FinishRendering()
{
    GLES2().Finish();
}

// The destination must hold width times height times 4 bytes. Rows start at the bottom, as GL's
// window origin is the lower left corner.
bool GfxDeviceGLES20::ReadbackPixelsRGBA(int x, int y, int width, int height, std::uint8_t* destination)
{
    GLES2().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    return true;
}

bool GfxDeviceGLES20::ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    return TextureHooks().ReadbackImage(image, left, bottom, width, height, destX, destY);
}

bool GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurface* color, RenderSurface* depth, int x, int y, int width,
                                            int height)
{
    return TextureHooks().GrabIntoRenderTexture(color, depth, x, y, width, height);
}

// Answers yes only in fixed-function drawing, since a bound program takes its inputs as it
// declares them. The unit check keeps old records of unused units from counting.
bool GfxDeviceGLES20::IsPositionRequiredForTexGen(int unit) const
{
    return m_BoundProgram == nullptr && unit < m_UsedUnits && m_Units[unit].needsPositions;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen(int unit) const
{
    return m_BoundProgram == nullptr && unit < m_UsedUnits && m_Units[unit].needsNormals;
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGenAny() const
{
    return m_BoundProgram == nullptr && m_PositionTexGenMask != 0;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGenAny() const
{
    return m_BoundProgram == nullptr && m_NormalTexGenMask != 0;
}

// Rebuilds what the device keeps in GL after the existing objects can no longer be used.
// InvalidateState comes last, so that the cached state also forgets whatever the earlier steps
// changed.
void GfxDeviceGLES20::ReloadResources()
{
    RecreateAllVBOs();
    ReleaseGraphicsResources(kReleaseAllGraphicsResources);
    InstalledHooks<GLES20FixedFunctionHooks>::Get().DeleteCachedPrograms();
    // The name is dropped without a delete call. Zero means "not made", which also keeps the
    // destructor from deleting a buffer by an outdated name.
    m_ImmediateQuadBuffer = 0;
    InvalidateState();
}

// The range is checked before the format is used as an index into the support table. A format that
// is out of range or unsupported falls back to 0.
int GfxDeviceGLES20::GetDefaultRenderTextureFormat() const
{
    const int format = TextureHooks().GetDefaultRenderTextureFormat();
    return format >= 0 && format < kRTFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format] ? format
                                                                                                            : 0;
}

// The order matters: capabilities are probed and texture hooks installed before the device exists,
// because its methods read both. A GL context must be current, and the caller owns the returned
// device.
GfxDeviceGLES20* CreateGfxDeviceGLES20(bool needsPartialColorMaskWorkaround)
{
    ProbeGLES20Caps(needsPartialColorMaskWorkaround);
    InstallTexturesGLES20();
    return new GfxDeviceGLES20();
}
