/*
 * Implements the graphics device on the fixed-function pipeline of ES 1.1. Many setters compare a
 * request with the last state sent, kept in m_State and other cached members, and skip GL when
 * nothing changed, so GL state changed elsewhere must be followed by InvalidateState, which
 * forgets the caches and puts GL into a known state. Immediate-mode draws send their remaining
 * state through a PrepareDrawState callback. Model-view is the standing matrix mode, which the
 * world and view setters rely on. Surfaces, textures and readback go to helper functions, while
 * shaders, cubemaps and 3D textures are refused with a logged error.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/GfxDevice/GLRenderStateSend.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GLESBlendFactors.h"
#include "Runtime/GfxDevice/opengles/GLESClientArrays.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
GLenum ToGLESCompare(int function)
{
    static const GLenum table[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // Index 0 and values outside the table both give GL_ALWAYS, so an unset or unknown comparison
    // lets everything pass; 4, for example, gives GL_LEQUAL.
    return function >= 0 && function <= kFuncAlways ? table[function] : GL_ALWAYS;
}

GLenum ToGLESStencilOp(int op)
{
    // ES 1.1 has no wrapping increments.
    static const GLenum table[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR, GL_DECR};
    // An operation outside the table leaves the stencil value alone.
    return op >= 0 && op <= kStencilOpDecrWrap ? table[op] : GL_KEEP;
}
} // namespace

// The log entry pairs the caller's line with the fixed name kGLESDeviceSourceFile, so callers pass
// their own __LINE__.
void LogGLESDeviceError(const char* message, int line)
{
    LogConsoleMessage(message, 0, kGLESDeviceSourceFile, line, kLogError);
}

// Stores the colour and returns true only when a component differs, so a caller sends the colour
// to GL exactly when this returns true, as SetColor does.
bool GfxDeviceGLES::CachedColor::Update(const float color[4])
{
    if (std::equal(color, color + 4, value))
        return false;
    std::copy(color, color + 4, value);
    return true;
}

GfxDeviceGLES::GfxDeviceGLES()
{
    ResetDeviceBookkeeping();
    ConsolePrintf("Creating OpenGLES1.x graphics device\n");
    // This already calls GL, so the context must be current and the function table loaded before a
    // device is constructed.
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
}

GfxDeviceGLES::~GfxDeviceGLES() = default;

void GfxDeviceGLES::SetCapCached(int& cache, unsigned cap, bool on)
{
    SendCapCached(GLES1(), cache, cap, on);
}

void GfxDeviceGLES::InvalidateState()
{
    GLESFunctions& gl = GLES1();
    m_State.Forget();
    // -1 is none of the real values of these caches, so the next request counts as a change.
    m_Normalization = m_Lighting = m_ColorMaterial = -1;
    m_MaterialAmbient = m_MaterialDiffuse = m_MaterialSpecular = m_MaterialEmission = CachedColor();
    m_LightModelAmbient = m_ConstantColor = CachedColor();
    m_Shininess = -1.0f;
    m_ActiveUnit = -1;
    // Bookkeeping is reset for all 8 units, but GL is called just for those the device has. With
    // maxTexUnits at 2, units 2-7 are reset without a GL call.
    for (int unit = 0; unit < 8; ++unit)
    {
        if (unit < GetGraphicsCaps().maxTexUnits)
        {
            MakeUnitActive(unit);
            gl.Disable(GL_TEXTURE_2D);
        }
        ResetUnit(unit);
    }
    MakeUnitActive(0);
    m_PositionTexGenMask = m_NormalTexGenMask = 0;
    for (int light = 0; light < 8; ++light)
    {
        gl.Disable(static_cast<GLenum>(GL_LIGHT0 + light));
        m_Lights[light] = Light();
        // The new Light drops the cached values, and 0 records the GL_LIGHT0 + light disable sent
        // just above.
        m_Lights[light].enabled = 0;
    }
    SetCapCached(m_Lighting, GL_LIGHTING, false);
    gl.Hint(GL_FOG_HINT, GL_NICEST);
    gl.LightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    // Both flips are written directly and the winding is sent at once, because the setters return
    // early for an unchanged flip and would leave GL's own winding unknown.
    m_State.globalFlip = m_State.objectFlip = false;
    SendFrontFace();
    // Made again by the next GetDynamicVBO, so a reference obtained before this point must not be
    // used afterwards.
    m_DynamicVBO.reset();
    m_LastCombiners = nullptr;
    m_LastCombinerProps = nullptr;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    std::fill(std::begin(m_State.viewport), std::end(m_State.viewport), 0);
    std::fill(std::begin(m_State.scissor), std::end(m_State.scissor), 0);
    // Also empties the shared array mask, so that the next SetupClientArrays starts from what GL
    // really has enabled.
    DisableAllClientArrays();
    // Fog starts off, and known to be off.
    gl.Fogf(GL_FOG_DENSITY, 0.0f);
    gl.Disable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
    // Unlike the mode and density, start, end and colour were not sent to GL; -1 lies outside the
    // colour range and so matches no ordinary fog colour.
    m_FogParams.start = m_FogParams.end = -1.0f;
    std::fill(std::begin(m_FogParams.color), std::end(m_FogParams.color), -1.0f);
}

void GfxDeviceGLES::InvalidateTextureCombiners()
{
    m_LastCombiners = nullptr;
    m_LastCombinerProps = nullptr;
}

void GfxDeviceGLES::Clear(std::uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GLESFunctions& gl = GLES1();
    // The clear colour is supplied as a callback. Where the capabilities ask for opaque clears,
    // alpha becomes 1 on the main framebuffer, so a clear to (0, 0, 0, 0) is sent as (0, 0, 0, 1);
    // render textures keep the alpha they were given.
    SendClear(gl, m_State, clearFlags, CanWriteColorGLES(), depth, stencil, [&] {
        const bool opaque = GetGraphicsCaps().forceOpaqueClear && IsMainFramebufferBoundGLES();
        gl.ClearColor(color[0], color[1], color[2], opaque ? 1.0f : color[3]);
    });
}

const BlendStateObject* GfxDeviceGLES::CreateBlendState(const BlendDescription& state)
{
    return m_State.blendStates.GetOrCreate(state);
}

const DepthStateObject* GfxDeviceGLES::CreateDepthState(const DepthDescription& state)
{
    return m_State.depthStates.GetOrCreate(state);
}

const StencilStateObject* GfxDeviceGLES::CreateStencilState(const StencilDescription& state)
{
    return m_State.stencilStates.GetOrCreate(state);
}

const RasterStateObject* GfxDeviceGLES::CreateRasterState(const RasterDescription& state)
{
    return m_State.rasterStates.GetOrCreate(state);
}

void GfxDeviceGLES::SetBlendState(const BlendStateObject* state, float alphaRef)
{
    if (!m_State.ChangeBlend(state, alphaRef))
        return;
    GLESFunctions& gl = GLES1();
    const BlendDescription& d = state->description;
    // When the current target takes no colour, the mask is 0 whatever the blend state asks for.
    // This is why the mask has to be worked out again after a change of target.
    const int mask = CanWriteColorGLES() ? static_cast<int>(d.renderTargetWriteMask) : 0;
    SendColorMask(gl, m_State, mask);
    const GLESBlendFactors factors = TranslateBlendFactorsGLES(d.srcBlend, d.dstBlend);
    // Factors that ES 1.1 cannot express are logged and drawn with blending off; the alpha test
    // below is still brought up to date.
    if (factors.error != nullptr)
    {
        LogGLESDeviceError(factors.error, __LINE__);
        SendBlending(gl, m_State, false);
    }
    else if (d.srcBlend == kBlendOne && d.dstBlend == kBlendZero && d.srcBlendAlpha == kBlendOne &&
             d.dstBlendAlpha == kBlendZero)
        SendBlending(gl, m_State, false);
    else
    {
        // The alpha factors only decide whether anything changed: ES 1.1
        // blends alpha like colour.
        const int wanted[4] = {static_cast<int>(factors.source), static_cast<int>(factors.destination),
                               d.srcBlendAlpha, d.dstBlendAlpha};
        if (!std::equal(std::begin(wanted), std::end(wanted), m_State.blendFactors))
        {
            gl.BlendFunc(factors.source, factors.destination);
            std::copy(std::begin(wanted), std::end(wanted), m_State.blendFactors);
        }
        SendBlending(gl, m_State, true);
    }
    int alphaFunc = d.alphaTest;
    // PowerVR draws a near-zero greater-than test slower than no test at all.
    if (GetGraphicsCaps().isPvrGpu && alphaFunc == kFuncGreater && alphaRef <= 0.01f)
        alphaFunc = kFuncDisabled;
    // The comparison uses the function after the PowerVR replacement, and that one is stored too.
    // On such a GPU, greater-than with a reference of 0.005 is therefore cached as disabled,
    // matching what GL was told.
    if (alphaFunc == m_State.alphaFunc && alphaRef == m_State.alphaRef)
        return;
    if (alphaFunc == kFuncDisabled)
        gl.Disable(GL_ALPHA_TEST);
    else
    {
        gl.AlphaFunc(ToGLESCompare(alphaFunc), alphaRef);
        gl.Enable(GL_ALPHA_TEST);
    }
    m_State.alphaFunc = alphaFunc;
    m_State.alphaRef = alphaRef;
}

void GfxDeviceGLES::SetRasterState(const RasterStateObject* state)
{
    SendRasterState(GLES1(), m_State, state);
}

void GfxDeviceGLES::SetDepthState(const DepthStateObject* state)
{
    // The shared sender does the caching; the two callbacks tell it where this device's state
    // object keeps its comparison and how to turn that into a GL constant.
    SendDepthState(
        GLES1(), m_State, state, kFuncDisabled,
        [](const DepthStateObject& object) { return object.description.depthFunc; },
        [](int test) { return ToGLESCompare(test); });
}

void GfxDeviceGLES::SetStencilState(const StencilStateObject* state, int stencilRef)
{
    if (!m_State.ChangeStencil(state, stencilRef))
        return;
    GLESFunctions& gl = GLES1();
    const StencilDescription& d = state->description;
    if (d.stencilEnable != 0)
        gl.Enable(GL_STENCIL_TEST);
    else
        gl.Disable(GL_STENCIL_TEST);
    // ES 1.1 has a single stencil state for both faces, so the front-face settings apply to back
    // faces as well.
    gl.StencilFunc(ToGLESCompare(d.stencilFuncFront), stencilRef, d.readMask);
    gl.StencilOp(ToGLESStencilOp(d.stencilFailOpFront), ToGLESStencilOp(d.depthFailOpFront),
                 ToGLESStencilOp(d.stencilPassOpFront));
    gl.StencilMask(d.writeMask);
}

void GfxDeviceGLES::SendFrontFace()
{
    // Both flips feed one winding, so a change to either has to send the combined result.
    GLES1().FrontFace(IsFrontFaceCounterClockwise(m_State.globalFlip, m_State.objectFlip) ? GL_CCW : GL_CW);
}

void GfxDeviceGLES::SetGlobalFrontFaceFlip(bool flip)
{
    if (flip == m_State.globalFlip)
        return;
    m_State.globalFlip = flip;
    SendFrontFace();
}

// Leaves at most one of the two GL normal modes enabled. Rescaling multiplies normals by one
// factor taken from the model-view matrix, which suits uniform scale; full normalization works out
// each normal's length and also copes with uneven scale. The flip is checked separately, so it is
// still handled when the normalization is unchanged.
void GfxDeviceGLES::SetNormalizationAndTransformFlip(int normalization, bool flip)
{
    if (normalization != m_Normalization)
    {
        GLESFunctions& gl = GLES1();
        if (normalization == kNormalizationDisabled)
        {
            gl.Disable(GL_NORMALIZE);
            gl.Disable(GL_RESCALE_NORMAL);
        }
        else if (normalization == kNormalizationScale)
        {
            gl.Enable(GL_RESCALE_NORMAL);
            gl.Disable(GL_NORMALIZE);
        }
        else
        {
            gl.Enable(GL_NORMALIZE);
            gl.Disable(GL_RESCALE_NORMAL);
        }
        m_Normalization = normalization;
    }
    if (flip == m_State.objectFlip)
        return;
    m_State.objectFlip = flip;
    SendFrontFace();
}

// GL holds a single model-view matrix, so view times world is loaded. A view that moves by -10
// along z and a world that moves by 3 load a move of -7. The view has to be set first, because
// SetViewMatrix resets the world matrix to identity.
void GfxDeviceGLES::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World.GetPtr(), matrix, sizeof(float) * 16);
    Matrix4x4f worldView;
    MultiplyMatrices4x4(m_View.GetPtr(), m_World.GetPtr(), worldView.GetPtr());
    GLES1().LoadMatrixf(worldView.GetPtr());
}

void GfxDeviceGLES::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View.GetPtr(), matrix, sizeof(float) * 16);
    m_World.SetIdentity();
    GLES1().LoadMatrixf(m_View.GetPtr());
}

void GfxDeviceGLES::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection.GetPtr(), matrix, sizeof(float) * 16);
    GLESFunctions& gl = GLES1();
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixf(m_Projection.GetPtr());
    // The world and view setters load without choosing a mode, so leaving projection current would
    // make them overwrite the projection matrix.
    gl.MatrixMode(GL_MODELVIEW);
}

void GfxDeviceGLES::GetWorldViewMatrix(float outMatrix[16]) const
{
    // Read back from GL, so the result is the product of view and world that was last loaded
    // there.
    GLES1().GetFloatv(GL_MODELVIEW_MATRIX, outMatrix);
}

void GfxDeviceGLES::SetColor(const float color[4])
{
    if (m_ConstantColor.Update(color))
        GLES1().Color4f(color[0], color[1], color[2], color[3]);
    // Passed on even when the cached colour is unchanged, because ImmediateColor may have altered
    // the immediate colour in between without touching m_ConstantColor.
    m_Immediate.Color(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES::SetViewport(int x, int y, int width, int height)
{
    SendViewport(GLES1(), m_State, x, y, width, height);
}

void GfxDeviceGLES::GetViewport(int outRect[4]) const
{
    std::copy(std::begin(m_State.viewport), std::end(m_State.viewport), outRect);
}

void GfxDeviceGLES::SetScissorRect(int x, int y, int width, int height)
{
    SendScissorRect(GLES1(), m_State, x, y, width, height);
}

void GfxDeviceGLES::DisableScissor()
{
    SendScissorTest(GLES1(), m_State, false);
}

void GfxDeviceGLES::GetScissorRect(int outRect[4]) const
{
    std::copy(std::begin(m_State.scissor), std::end(m_State.scissor), outRect);
}

void GfxDeviceGLES::SetShaders(const Glazier::SubProgram* vertex, const Glazier::SubProgram* fragment,
                               const Glazier::PropertySheet*)
{
    // Null for both is accepted silently, so callers can clear shaders on this device without an
    // error.
    if (vertex != nullptr || fragment != nullptr)
        LogGLESDeviceError("Shaders are not supported by OpenGLES!", __LINE__);
}

VBO* GfxDeviceGLES::CreateVBO()
{
    // Created through the registering helper, so it has to be released through DeleteVBO, which
    // uses the matching one.
    return CreateRegisteredVBO<GLESVBO>();
}

void GfxDeviceGLES::DeleteVBO(VBO* vbo)
{
    DeleteRegisteredVBO(vbo);
}

// Built on first use and kept until InvalidateState drops it, so fetch the reference again after
// each invalidation.
DynamicVBO& GfxDeviceGLES::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = std::make_unique<DynamicGLESVBO>();
    return *m_DynamicVBO;
}

RenderSurface* GfxDeviceGLES::CreateRenderColorSurface(int textureID, int width, int height, int format,
                                                       std::uint32_t createFlags)
{
    return CreateRenderColorSurfaceGLES(*this, textureID, width, height, format, createFlags);
}

RenderSurface* GfxDeviceGLES::CreateRenderDepthSurface(int textureID, int width, int height, int depthFormat,
                                                       std::uint32_t)
{
    return CreateRenderDepthSurfaceGLES(*this, textureID, width, height, depthFormat);
}

void GfxDeviceGLES::DestroyRenderSurface(RenderSurface*& surface)
{
    DestroyRenderSurfaceGLES(*this, surface);
}

// One colour target is supported: only colors[0] is used, and colors is not read at all when count
// is 0. Dropping lastBlend after a switch makes the next SetBlendState work out the colour mask
// again, even for the same state object.
void GfxDeviceGLES::SetRenderTargets(int count, RenderSurface** colors, RenderSurface* depth, int face)
{
    // The colour mask depends on the target (depth surfaces write no colour).
    if (SwitchRenderTargetsGLES(*this, count > 0 ? colors[0] : nullptr, depth, face))
        m_State.lastBlend = nullptr;
}

RenderSurface* GfxDeviceGLES::GetActiveRenderColorSurface(int)
{
    // The index is ignored, since this device binds a single colour target.
    return GetActiveColorSurfaceGLES();
}

RenderSurface* GfxDeviceGLES::GetActiveRenderDepthSurface()
{
    return GetActiveDepthSurfaceGLES();
}

void GfxDeviceGLES::UploadTexture2D(int textureID, int dimension, const std::uint8_t* data, int dataSize, int width,
                                    int height, int format, int mipCount, bool, int skipMipLevels, int, int)
{
    UploadTexture2DGLES(*this, textureID, dimension, data, dataSize, width, height, format, mipCount, skipMipLevels);
}

void GfxDeviceGLES::UploadTextureSubData2D(int textureID, const std::uint8_t* data, int dataSize, int mipLevel, int x,
                                           int y, int width, int height, int format, int)
{
    UploadTextureSubData2DGLES(*this, textureID, data, dataSize, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES::UploadTextureCube(int, const std::uint8_t*, int, int, int, int, int, bool, int)
{
    LogGLESDeviceError("Cubemaps are not supported by OpenGLES!", __LINE__);
}

void GfxDeviceGLES::UploadTexture3D(int, const std::uint8_t*, int, int, int, int, int, int, bool)
{
    LogGLESDeviceError("3D textures are not supported by OpenGLES!", __LINE__);
}

void GfxDeviceGLES::PresentFrame()
{
    InstalledHooks<GLES20PresentHooks>::Get().PresentFrame();
}

void GfxDeviceGLES::FinishRendering()
{
    GLES1().Finish();
}

void GfxDeviceGLES::CountImmediateDraw(const GLESImmediate::DrawnCounts& drawn)
{
    // Most vertices are merely added to the list and come back with zero counts, so only real
    // draws reach the statistics.
    if (drawn.vertices > 0)
        m_Stats.drawCalls.AddDrawCall(drawn.triangles, drawn.triangles, drawn.vertices, 0);
}

void GfxDeviceGLES::ImmediateVertex(float x, float y, float z)
{
    // The callback runs inside GLESImmediate::Draw, after the arrays are pointed and before the
    // draw call, and only if this vertex triggers a draw.
    CountImmediateDraw(m_Immediate.Vertex(x, y, z, [this] { PrepareDrawState(true); }));
}

void GfxDeviceGLES::ImmediateNormal(float x, float y, float z)
{
    m_Immediate.Normal(x, y, z);
}

void GfxDeviceGLES::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate.Color(r, g, b, a);
}

void GfxDeviceGLES::ImmediateTexCoordAll(float x, float y, float)
{
    // The third coordinate is dropped, as immediate vertices store two per unit.
    m_Immediate.TexCoordAll(x, y);
}

void GfxDeviceGLES::ImmediateTexCoord(int unit, float x, float y, float)
{
    if (!m_Immediate.TexCoord(unit, x, y))
        LogGLESDeviceError("Invalid unit for texcoord", __LINE__);
}

void GfxDeviceGLES::ImmediateBegin(int primitive)
{
    // The cast is unchecked, so primitive must hold an ImmediatePrimitive value.
    m_Immediate.Begin(static_cast<ImmediatePrimitive>(primitive));
}

void GfxDeviceGLES::ImmediateEnd()
{
    CountImmediateDraw(m_Immediate.End([this] { PrepareDrawState(true); }));
}

bool GfxDeviceGLES::ReadbackPixelsRGBA(int x, int y, int width, int height, std::uint8_t* destination)
{
    // The destination needs width * height * 4 bytes when rows are unpadded: 16 by 16 pixels take
    // 1024. GL returns the bottom row first.
    GLES1().ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                                  int destY)
{
    return ReadbackImageGLES(image, left, bottom, width, height, destX, destY);
}

bool GfxDeviceGLES::GrabIntoRenderTexture(RenderSurface* color, RenderSurface*, int x, int y, int width, int height)
{
    return GrabIntoRenderTextureGLES(*this, color, x, y, width, height);
}

void GfxDeviceGLES::ReloadResources()
{
    ReloadDeviceResources(*this);
}

int GfxDeviceGLES::GetDefaultRenderTextureFormat() const
{
    const int format = GetCurrentColorFormatGLES();
    // The range is tested before the format is used as an index; an unknown or unsupported format
    // falls back to 0.
    return format >= 0 && format < kRTFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format] ? format
                                                                                                            : 0;
}

GfxDeviceGLES* CreateGfxDeviceGLES()
{
    // The capabilities must be filled before construction, because the constructor's
    // InvalidateState reads the unit count and the vertex-array-object support from them. The
    // caller owns the returned device.
    FillCapsGLES();
    ResetRenderTargetsGLES();
    return new GfxDeviceGLES();
}
