#pragma once

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GLRenderStateShadow.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

class DynamicGLES2VBO;
struct FixedFunctionStateKey;

// Where the device's messages say they come from.
inline constexpr const char* kGLES20DeviceSourceFile = "Runtime/GfxDevice/opengles20/GfxDeviceGLES20";

// One vertex of immediate mode as it is handed to GL (124 bytes).
struct ImmediateVertexGLES20
{
    float position[3];
    float normal[3];
    std::uint8_t color[4];
    float texCoords[8][3];
};
static_assert(sizeof(ImmediateVertexGLES20) == 124);

// The OpenGL ES 2.0 device. It keeps a shadow of every GL state it sets and
// calls GL only on a change; ES 2.0 has no fixed-function pipeline, so lights,
// material, fog and texture matrices are kept here and become uniforms of the
// current program right before each draw.
class GfxDeviceGLES20 : public GfxDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;
    void InvalidateTextureCombiners() override {}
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
    bool IsScissorEnabled() const override { return m_State.scissorEnabled == 1; }
    void GetScissorRect(int outRect[4]) const override;

    TextureCombinerSet* CreateTextureCombiners(int count, const Glazier::PassTextureStage* stages,
                                               const Glazier::PropertySheet* props) override;
    void DeleteTextureCombiners(TextureCombinerSet*& combiners) override;
    void SetTextureCombiners(TextureCombinerSet* combiners, const Glazier::PropertySheet* props) override;
    void SetTexture(int unit, int textureID, int dimension) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace) override;
    void SetTextureBias(int unit, float bias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;
    void SetMaterialProperties(const MaterialPropertyBlock& block) override { m_PropertyBlock = block; }

    void SetShaders(const Glazier::SubProgram* vertex, const Glazier::SubProgram* fragment,
                    const Glazier::PropertySheet* props) override;
    bool IsShaderActive() const override { return m_BoundProgram != nullptr; }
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

    bool NeedsFrameForOnDemandRender() const override { return true; }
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
    bool IsPositionRequiredForTexGenAny() const override;
    bool IsNormalRequiredForTexGenAny() const override;
    void ReloadResources() override;
    int GetDefaultRenderTextureFormat() const override;
    int GetDefaultHDRRenderTextureFormat() const override { return GetDefaultRenderTextureFormat(); }

    // The fixed-function state a generated program is chosen by.
    void BuildFixedFunctionStateKey(FixedFunctionStateKey& key) const;
    // The property sheet the last pass set-up was given; null for the global one.
    const Glazier::PropertySheet* GetBoundProperties() const { return m_BoundProps; }
    // What draws read: whether the colour input of the draw is fed by the mesh.
    void SetVertexColorsPresent(bool present) { m_VertexColorsPresent = present; }
    bool AreVertexColorsPresent() const { return m_VertexColorsPresent; }
    int GetFogMode() const { return m_FogParams.mode; }
    const FogParams& GetFog() const { return m_FogParams; }
    // The GL program name last made current (-1 unknown).
    int& CurrentGLProgram() { return m_CurrentProgram; }

    // Where the fog parameters of a program go: (density x 1.2011224,
    // density x 1.442695, linear scale, linear offset).
    static Vector4f ComputeFogParams(const FogParams& fog);
    // A spot light's (cos of half the angle, 1 / (cos of a quarter - cos of
    // half), quadratic attenuation, 0).
    static Vector4f SpotLightAttenuation(float spotAngleDegrees, float quadAtten);

private:
    struct TextureUnit
    {
        int textureID = -1;
        int dimension = kTexDimNone;
        int texGen = -1;
        Matrix4x4f matrix;
        float bias = 1e6f;
        bool matrixIsIdentity = true;
        bool needsPositions = false;
        bool needsNormals = false;
        Vector4f envColor {-1.0f, -1.0f, -1.0f, -1.0f};
        std::uint32_t colorCombiner = 0;
        std::uint32_t alphaCombiner = 0;
    };
    struct Light
    {
        int type = kLightDirectional;
    };

    void UpdateTexGenMasks(int unit);
    void MakeUnitActive(int unit);
    void ApplyBuiltinMatrices(const GpuProgramParameters& params);
    void ApplyTextureMatrices(const GpuProgramParameters& params);
    void ApplyPropertyBlock(GpuProgramParameters& params);
    const float* RepackVectors(const float* values, int fromColumns, int toColumns, int count);
    void ImmediateFlushAndRestart();
    void SetBuiltinVector(int index, const Vector4f& value);
    void UpdateWorldView() const;

    GLRenderStateShadow m_State;
    // Shadow of the device's own GL state; -1 is "not known".
    int m_BlendOps[2] = {-1, -1};
    int m_Normalization = kNormalizationDisabled;

    bool m_Lighting = false;
    bool m_SeparateSpecular = true;
    int m_ColorMaterial = kColorMatDisabled;
    Vector4f m_MaterialAmbient, m_MaterialDiffuse, m_MaterialSpecular, m_MaterialEmission;
    float m_Shininess = 0.0f;
    Vector4f m_ConstantColor;
    Light m_Lights[4];
    int m_LightCount = 0;
    Vector4f m_LightModelAmbient;

    TextureUnit m_Units[8];
    int m_UsedUnits = 0;
    int m_ActiveUnit = -1;
    std::uint32_t m_PositionTexGenMask = 0;
    std::uint32_t m_NormalTexGenMask = 0;

    Matrix4x4f m_World, m_View, m_Projection;
    mutable Matrix4x4f m_WorldView;
    mutable int m_MatrixDirty = 7;
    bool m_VertexColorsPresent = true;

    Glazier::SubProgram* m_BoundProgram = nullptr;
    const Glazier::PropertySheet* m_BoundProps = nullptr;
    int m_CurrentProgram = -1;
    // The overrides of the next draw only.
    MaterialPropertyBlock m_PropertyBlock;
    std::vector<float> m_RepackedVectors;

    std::unique_ptr<DynamicGLES2VBO> m_DynamicVBO;
    std::vector<ImmediateVertexGLES20> m_Immediate;
    ImmediateVertexGLES20 m_CurrentVertex {};
    int m_ImmediatePrimitive = kPrimitiveTriangles;
    unsigned m_ImmediateQuadBuffer = 0;
};

// The texture matrix a unit's coordinate generation needs (ES 2.0 has no
// generation of its own): the unit's matrix for none and object, a sphere map
// projected to 0..1, eye-linear through world-view, cube modes in eye space.
Matrix4x4f ComputeTexGenMatrix(int texGen, const Matrix4x4f& unitMatrix, bool identity, const Matrix4x4f& worldView,
                               const Matrix4x4f& world);

// Fills the capabilities from the current context and makes the device.
GfxDeviceGLES20* CreateGfxDeviceGLES20(bool needsPartialColorMaskWorkaround);
