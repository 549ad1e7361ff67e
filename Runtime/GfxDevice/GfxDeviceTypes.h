#pragma once

#include <cstdint>

// The numbers callers pass to the graphics device.

enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways
};

enum BlendFactor
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha
};

enum BlendOp
{
    kBlendOpAdd = 0
};

enum CullMode
{
    kCullOff = 0,
    kCullFront,
    kCullBack
};

enum StencilOp
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap
};

enum FogMode
{
    kFogDisabled = 0,
    kFogLinear,
    kFogExp,
    kFogExp2
};

enum TexGenMode
{
    kTexGenNone = 0,
    kTexGenSphereMap,
    kTexGenObject,
    kTexGenEyeLinear,
    kTexGenCubeReflect,
    kTexGenCubeNormal
};

enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5
};

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear,
    kTexFilterTrilinear
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp
};

enum ColorMaterialMode
{
    kColorMatDisabled = 0,
    kColorMatEmission,
    kColorMatAmbientAndDiffuse
};

enum NormalizationMode
{
    kNormalizationDisabled = 0,
    kNormalizationScale = 2,
    kNormalizationFull = 4
};

enum ImmediatePrimitive
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated,
    kPrimitiveQuads,
    kPrimitiveLines
};

enum ClearFlags : std::uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

// Flags the transform code computes for a world matrix.
enum TransformType : std::uint32_t
{
    kUniformScaleTransform = 2,
    kNonUniformScaleTransform = 4,
    kOddNegativeScaleTransform = 8,
    kScaleTransformMask = kUniformScaleTransform | kNonUniformScaleTransform
};

// Front faces wind counter-clockwise exactly when the user's reverse-backface
// switch and a mirrored object's flip disagree.
inline bool IsFrontFaceCounterClockwise(bool globalFlip, bool objectFlip)
{
    return globalFlip != objectFlip;
}

enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth,
    kRTFormatARGBHalf,
    kRTFormatShadowMap,
    kRTFormatRGB565,
    kRTFormatARGB4444,
    kRTFormatARGB1555,
    kRTFormatCount
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16,
    kDepthFormat24
};

// Render-state descriptions: plain records the device compares byte for
// byte, so each constructor clears every byte (padding included) before
// setting the defaults.
struct BlendDescription
{
    int srcBlend;
    int dstBlend;
    int srcBlendAlpha;
    int dstBlendAlpha;
    int blendOp;
    int blendOpAlpha;
    std::uint32_t renderTargetWriteMask;
    int alphaTest;
    std::uint8_t alphaToMask;

    BlendDescription();
};

struct DepthDescription
{
    std::uint8_t depthWrite;
    int depthFunc;

    DepthDescription();
};

struct StencilDescription
{
    std::uint8_t stencilEnable;
    std::uint8_t readMask;
    std::uint8_t writeMask;
    int stencilFuncFront;
    int stencilFailOpFront;
    int depthFailOpFront;
    int stencilPassOpFront;
    int stencilFuncBack;
    int stencilFailOpBack;
    int depthFailOpBack;
    int stencilPassOpBack;

    StencilDescription();
};

struct RasterDescription
{
    int cullMode;
    float depthBias;
    float slopeScaledDepthBias;

    RasterDescription();
};

// Immutable state objects owned by the device: the description first, then
// the values the device sends to its graphics library.
constexpr int kStateObjectDeviceValueCount = 10;

template <class Description> struct DeviceStateObject
{
    Description description;
    int deviceValues[kStateObjectDeviceValueCount] = {};
};

struct BlendStateObject : DeviceStateObject<BlendDescription> {};
struct DepthStateObject : DeviceStateObject<DepthDescription> {};
struct StencilStateObject : DeviceStateObject<StencilDescription> {};
struct RasterStateObject : DeviceStateObject<RasterDescription> {};

enum LightType
{
    kLightSpot = 0,
    kLightDirectional,
    kLightPoint,
    kLightArea
};

struct LightParams
{
    float position[4] = {};
    float spotDirection[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float color[4] = {};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f;
    int type = kLightDirectional;
};

struct FogParams
{
    int mode = kFogDisabled;
    float color[4] = {};
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

// A render texture's colour or depth buffer as the device made it; null
// stands for the main target.
struct RenderSurface
{
    int textureID = 0;
    int width = 0;
    int height = 0;
    int format = 0;
    std::uint32_t flags = 0;
    std::uint32_t deviceBuffers[2] = {};
    bool isColor = true;
};

// What a device made of a run of texture stages; opaque to callers.
struct TextureCombinerSet
{
    virtual ~TextureCombinerSet() = default;
};
