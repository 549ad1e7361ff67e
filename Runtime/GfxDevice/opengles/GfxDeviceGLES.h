/*
 * Declares a graphics device that drives the ES 1.1 fixed pipeline and remembers what GL was last
 * told. Many setters compare a request with that memory and skip the GL call when nothing would
 * change, so GL state changed behind the device's back makes later comparisons wrong. Texture
 * binds and combiners go out when they are set, but texture matrices are only recorded and reach
 * GL in PrepareDrawState, because generated coordinates depend on the world and view matrices of
 * the draw. That call therefore has to come after the state setters and before the draw itself.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/GfxDevice/GLRenderStateShadow.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESImmediate.h"
#include "Runtime/Geometry/Matrix4x4.h"

// Only declared here, and held through a unique_ptr below: the device's constructor and destructor
// need the complete type, so their bodies cannot move into this header.
class DynamicGLESVBO;

// Where the device's messages say they come from.
inline constexpr const char* kGLESDeviceSourceFile = "Runtime/GfxDevice/opengles/GfxDeviceGLES";
// Logs a refused request as an error of the device's source file.
void LogGLESDeviceError(const char* message, int line);

// The OpenGL ES 1.1 device: the fixed-function pipeline with texture
// combiners through the texture environment and client-side vertex arrays.
// Everything it sends goes through a cache of the last value sent, so a frame
// of unchanged state costs only draw calls.
class GfxDeviceGLES : public GfxDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    void InvalidateState() override;
    void InvalidateTextureCombiners() override;
    void Clear(std::uint32_t clearFlags, const float color[4], float depth, int stencil) override;

    const BlendStateObject* CreateBlendState(const BlendDescription& state) override;
    const DepthStateObject* CreateDepthState(const DepthDescription& state) override;
    const StencilStateObject* CreateStencilState(const StencilDescription& state) override;
    const RasterStateObject* CreateRasterState(const RasterDescription& state) override;
    void SetBlendState(const BlendStateObject* state, float alphaRef) override;
    void SetRasterState(const RasterStateObject* state) override;
    void SetDepthState(const DepthStateObject* state) override;
    void SetStencilState(const StencilStateObject* state, int stencilRef) override;
    void SetGlobalFrontFaceFlip(bool flip) override;

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float outMatrix[16]) const override;
    // These three return pointers into the device itself. They stay valid as long as it lives, but
    // the numbers behind them change with the next matrix set, so copy them to keep them.
    const float* GetWorldMatrix() const override { return m_World.GetPtr(); }
    const float* GetViewMatrix() const override { return m_View.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_Projection.GetPtr(); }
    void SetNormalizationAndTransformFlip(int normalization, bool flip) override;
    void SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4],
                     float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int outRect[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    // Compared with 1 and not tested for non-zero, so a value marking the state as unknown does
    // not count as enabled.
    bool IsScissorEnabled() const override { return m_State.scissorEnabled == 1; }
    void GetScissorRect(int outRect[4]) const override;

    // Returns null when the stages cannot be run here. Otherwise the caller owns the set and gives
    // it back through DeleteTextureCombiners.
    TextureCombinerSet* CreateTextureCombiners(int count, const Glazier::PassTextureStage* stages,
                                               const Glazier::PropertySheet* props) override;
    void DeleteTextureCombiners(TextureCombinerSet*& combiners) override;
    void SetTextureCombiners(TextureCombinerSet* combiners, const Glazier::PropertySheet* props) override;
    void SetTexture(int unit, int textureID, int dimension) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace) override;
    void SetTextureBias(int unit, float bias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;

    void SetShaders(const Glazier::SubProgram* vertex, const Glazier::SubProgram* fragment,
                    const Glazier::PropertySheet* props) override;
    bool IsShaderActive() const override { return false; }
    void DestroySubProgram(Glazier::SubProgram* subProgram) override;

    void DisableLights(int startLight) override;
    void SetLight(int light, const LightParams& params) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const FogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;

    RenderSurface* CreateRenderColorSurface(int textureID, int width, int height, int format,
                                            std::uint32_t createFlags) override;
    RenderSurface* CreateRenderDepthSurface(int textureID, int width, int height, int depthFormat,
                                            std::uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurface*& surface) override;
    void SetRenderTargets(int count, RenderSurface** colors, RenderSurface* depth, int face) override;
    RenderSurface* GetActiveRenderColorSurface(int index) override;
    RenderSurface* GetActiveRenderDepthSurface() override;

    void UploadTexture2D(int textureID, int dimension, const std::uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, bool newTexture, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const std::uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(int textureID, const std::uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, bool newTexture, int colorSpace) override;
    void UploadTexture3D(int textureID, const std::uint8_t* data, int dataSize, int width, int height, int depth,
                         int format, int mipCount, bool newTexture) override;
    void DeleteTexture(int textureID) override;

    bool NeedsFrameForOnDemandRender() const override { return false; }
    void PresentFrame() override;
    void FinishRendering() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int primitive) override;
    void ImmediateEnd() override;

    bool ReadbackPixelsRGBA(int x, int y, int width, int height, std::uint8_t* destination) override;
    bool ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    bool GrabIntoRenderTexture(RenderSurface* color, RenderSurface* depth, int x, int y, int width,
                               int height) override;
    void PrepareDrawState(bool immediate) override;
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    // A non-zero mask means at least one enabled unit generates from positions, which saves a walk
    // over the units.
    bool IsPositionRequiredForTexGenAny() const override { return m_PositionTexGenMask != 0; }
    bool IsNormalRequiredForTexGenAny() const override { return m_NormalTexGenMask != 0; }
    void ReloadResources() override;
    int GetDefaultRenderTextureFormat() const override;
    int GetDefaultHDRRenderTextureFormat() const override { return GetDefaultRenderTextureFormat(); }

    // Sends a stage's colour and alpha combiner words to the active unit
    // (only what differs from the unit's last words).
    void ApplyCombinerWords(int unit, std::uint32_t colorWord, std::uint32_t alphaWord);

private:
    // What GL holds for one unit, together with what the next draw needs from it. A fresh record
    // means nothing is known, so ResetUnit just assigns one.
    struct TextureUnit
    {
        int textureID = -1;
        // Wider than the 32-bit combiner words so that -1 can mean "not known": even the word
        // 0xFFFFFFFF is stored as 4294967295 and differs from it.
        std::int64_t colorWord = -1;
        std::int64_t alphaWord = -1;
        int texGen = -1;
        Matrix4x4f matrix = Matrix4x4f::identity;
        // Far outside any usual bias, so the first SetTextureBias on a unit does not leave early.
        float bias = 1000000.0f;
        // Describes the recorded matrix, while identityLoaded describes the one in GL. A draw may
        // skip the load only when both are true; a fresh record starts true and false, so identity
        // is sent once.
        bool matrixIsIdentity = true;
        bool identityLoaded = false;
        bool enabled = false;
        // Vertex inputs read by coordinate generation. Both flags survive while the unit is
        // disabled and count only together with enabled.
        bool needsPositions = false;
        bool needsNormals = false;
    };
    struct Light
    {
        // 1 is on, 0 is off, -1 is not known. DisableLights skips only 0, so a light in an unknown
        // state is still switched off.
        int enabled = -1;
        float quadAtten = -1.0f;
        // SetLight takes -1 as a real request for a light without a cone, so "not known" needs a
        // different value.
        float spotAngle = -1000.0f;
    };
    // A colour as last sent; unknown until sent.
    struct CachedColor
    {
        float value[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        bool Update(const float color[4]);
    };

    void ResetUnit(int unit);
    void MakeUnitActive(int unit);
    void UpdateTexGenMasks(int unit);
    void DisableUnit(int unit);
    // The unit must already be active, as GL keeps one texture matrix per unit. When it loads, it
    // leaves the matrix mode on the texture stack for the caller to restore.
    void LoadTexGenMatrix(int unit);
    void SendFrontFace();
    void SetCapCached(int& cache, unsigned cap, bool on);
    void SendMaterialColor(CachedColor& cache, unsigned pname, const float color[4]);
    void CountImmediateDraw(const GLESImmediate::DrawnCounts& drawn);

    GLRenderStateShadow m_State;
    // Shadow of the device's own GL state; -1 is "not known".
    int m_Normalization = -1;
    int m_Lighting = -1;
    int m_ColorMaterial = -1;
    CachedColor m_MaterialAmbient, m_MaterialDiffuse, m_MaterialSpecular, m_MaterialEmission;
    // Lies outside the clamped 0 to 1 range that SetMaterial compares, so the first call always
    // sends.
    float m_Shininess = -1.0f;
    CachedColor m_LightModelAmbient;
    CachedColor m_ConstantColor;
    Light m_Lights[8];

    // SetTexture, SetTextureBias and SetTextureTransform check for 0 to 7 before indexing; the
    // private helpers rely on their callers for that.
    TextureUnit m_Units[8];
    // The unit that texture calls currently act on. Switch it only through MakeUnitActive, or
    // later calls land on the wrong unit.
    int m_ActiveUnit = -1;
    // Bit n stands for unit n, so units 0 and 2 together give 5. UpdateTexGenMasks has to run
    // after a change to a unit's enabled flag or its needs flags.
    std::uint32_t m_PositionTexGenMask = 0;
    std::uint32_t m_NormalTexGenMask = 0;

    std::unique_ptr<DynamicGLESVBO> m_DynamicVBO;
    // Not owned. The address is only compared, to recognise the same set being applied again.
    const TextureCombinerSet* m_LastCombiners = nullptr;
    const Glazier::PropertySheet* m_LastCombinerProps = nullptr;

    GLESImmediate m_Immediate;

    // Kept on the CPU because the eye-space texture matrices are built from view times world at
    // draw time.
    Matrix4x4f m_World, m_View, m_Projection;
};

// Fills the capabilities from the current ES 1.1 context.
void FillCapsGLES();
// Fills the capabilities and makes the device.
GfxDeviceGLES* CreateGfxDeviceGLES();
