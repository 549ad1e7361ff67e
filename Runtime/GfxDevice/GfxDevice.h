/*
 * Splits drawing work between a shared base and the device classes derived from it. Pure virtual
 * operations are left to the device, while several with bodies resolve material properties to
 * plain values and pass them to a pure virtual partner, so a device need only implement the plain
 * form. State objects come out of the Create calls and go back in through the matching Set calls.
 * Frame figures, built-in shader parameters and the vertex buffer list live in the base, and the
 * free functions at the end reach the one installed device.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/FrameStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/IntrusiveList.h"

// These types appear below only as pointers and references, so declaring them is enough and spares
// includers their headers.
class ChannelBindings;
class ImageBuffer;
class MaterialPropertyBlock;
class ShaderErrors;
struct SkinningRecord;
namespace Glazier
{
class PropertySheet;
class SubProgram;
struct FloatValue;
struct PassTextureStage;
struct ColorValue;
} // namespace Glazier

// The base leaves m_Renderer at -1, which is neither value, and offers no setter, so a derived
// device has to assign it.
enum GfxRendererKind
{
    kGfxRendererOpenGLES = 7,
    kGfxRendererOpenGLES20 = 8
};

// The one interface through which the engine draws. Render state is described
// once into device-owned objects compared by pointer, and every setting is
// cached so nothing reaches the graphics library unless it changed; callers
// that touch the library directly call InvalidateState afterwards. The
// operations keep the order of the interface; where a body is given here it
// is the same for every device.
class GfxDevice
{
public:
    GfxDevice();
    // Virtual, so deleting a device through a GfxDevice pointer runs the derived destructor too.
    virtual ~GfxDevice();
    // A copy could not share the buffer list, as each buffer has one list node and can be on one
    // list only.
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    virtual void InvalidateState() = 0;
    // Only records the number; a device that really queues frames has to act on it in an override.
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }
    virtual void InvalidateTextureCombiners() = 0;
    // The flags can be combined; GLClear, for instance, asks for depth and stencil together.
    virtual void Clear(std::uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    // The default drops the value and the getter answers false whatever was set, so override the
    // two together.
    virtual void SetInvertProjectionMatrix(bool) {}
    virtual bool GetInvertProjectionMatrix() const { return false; }

    // Keep the object at its address while it may be the last one set: GLRenderStateShadow tells
    // unchanged state by the pointer alone.
    virtual const BlendStateObject* CreateBlendState(const BlendDescription& state) = 0;
    virtual const DepthStateObject* CreateDepthState(const DepthDescription& state) = 0;
    virtual const StencilStateObject* CreateStencilState(const StencilDescription& state) = 0;
    virtual const RasterStateObject* CreateRasterState(const RasterDescription& state) = 0;
    // The reference value is resolved on every call, so a changed property reaches SetBlendState
    // even with the same state object. This is why GLRenderStateShadow compares both.
    virtual void SetBlendStateWithAlphaRef(const BlendStateObject* state, const Glazier::FloatValue& alphaRef,
                                           const Glazier::PropertySheet* props);
    virtual void SetBlendState(const BlendStateObject* state, float alphaRef) = 0;
    virtual void SetRasterState(const RasterStateObject* state) = 0;
    virtual void SetDepthState(const DepthStateObject* state) = 0;
    // The reference is kept outside the state object, so one object serves many values: setting it
    // with 1 and then with 2 counts as a change in GLRenderStateShadow.
    virtual void SetStencilState(const StencilStateObject* state, int stencilRef) = 0;
    // Without an override, sRGB writing reads back as false even after it was asked for.
    virtual void SetSRGBWrite(bool) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetGlobalFrontFaceFlip(bool flip) = 0;

    // Sets the matrix first, then the normalization and flip taken from transformType. Calling
    // SetWorldMatrix alone leaves those two as the previous object had them.
    virtual void SetWorldMatrixAndType(const float matrix[16], std::uint32_t transformType);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void SetProjectionMatrix(const float matrix[16]) = 0;
    virtual void GetWorldViewMatrix(float outMatrix[16]) const = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    // Override this where the matrix the GPU receives differs from the one the engine set; by
    // default they are the same.
    virtual const float* GetDeviceProjectionMatrix() const { return GetProjectionMatrix(); }
    // Stored in the built-in shader parameters, not sent to the graphics library from here.
    virtual void SetInverseScale(float invScale);
    // An odd number of negative scales mirrors the mesh and reverses its triangle winding, which
    // the flip has to make up for so culling keeps the right side.
    virtual void SetNormalizationAndTransformFlip(int normalization, bool flip) = 0;
    virtual void SetFixedFunctionLighting(bool lighting, bool separateSpecular, int colorMaterial) = 0;
    virtual void SetMaterialFromProperties(const Glazier::ColorValue& ambient, const Glazier::ColorValue& diffuse,
                                           const Glazier::ColorValue& specular, const Glazier::ColorValue& emission,
                                           const Glazier::FloatValue& shininess, const Glazier::PropertySheet* props);
    // SetMaterialFromProperties passes pointers to local values, so an implementation must copy
    // the colors it wants to keep.
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void SetColorFromProperty(const Glazier::ColorValue& color, const Glazier::PropertySheet* props);
    // As with SetMaterial, the four floats may be gone once the call returns.
    virtual void SetColor(const float color[4]) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Writes four ints; the shared GL helpers keep them in the order x, y, width, height.
    virtual void GetViewport(int outRect[4]) const = 0;
    // The shared GL helper also turns the scissor test on, so no separate enabling call exists;
    // DisableScissor ends it.
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int outRect[4]) const = 0;

    virtual TextureCombinerSet* CreateTextureCombiners(int count, const Glazier::PassTextureStage* stages,
                                                       const Glazier::PropertySheet* props) = 0;
    // Taken by reference, which lets the device clear the caller's pointer as well.
    virtual void DeleteTextureCombiners(TextureCombinerSet*& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombinerSet* combiners, const Glazier::PropertySheet* props) = 0;
    virtual void SetTexture(int unit, int textureID, int dimension) = 0;
    virtual void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel,
                                  bool hasMipMaps, int colorSpace) = 0;
    virtual void SetTextureBias(int unit, float bias) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) = 0;
    // The per-renderer overrides for the next draw; devices without programs ignore them.
    virtual void SetMaterialProperties(const MaterialPropertyBlock&) {}

    virtual GpuProgram* CreateGpuProgram(Glazier::SubProgram* owner, const std::string& source,
                                         ShaderErrors& errors);
    virtual void SetShaders(const Glazier::SubProgram* vertex, const Glazier::SubProgram* fragment,
                            const Glazier::PropertySheet* props) = 0;
    virtual bool IsShaderActive() const = 0;
    virtual void DestroySubProgram(Glazier::SubProgram* subProgram) = 0;

    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const LightParams& params) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    // Passes fogMode on unchanged and ends in EnableFog for every mode. Turning fog off takes a
    // call to DisableFog.
    virtual void SetFogFromProperties(int fogMode, const Glazier::FloatValue& start, const Glazier::FloatValue& end,
                                      const Glazier::FloatValue& density, const Glazier::ColorValue& color,
                                      const Glazier::PropertySheet* props);
    virtual void EnableFog(const FogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // A device can build its buffer with CreateRegisteredVBO, which puts it among those
    // RecreateAllVBOs restores. DeleteVBO then has to take it off the list again, as
    // DeleteRegisteredVBO does.
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    // RecreateAllVBOs handles this buffer separately, after the list. It should not be registered
    // too, or it would be re-created twice.
    virtual DynamicVBO& GetDynamicVBO() = 0;

    virtual void BeginSkinning(int jobCount);
    virtual bool SkinMesh(const SkinningRecord& job, VBO* vbo, std::uint32_t flags);
    virtual void EndSkinning();

    virtual void BeginStaticBatch(const ChannelBindings& channels, bool strip);
    // False (and logged) when the mesh would overflow the batch's index buffer.
    virtual bool StaticBatchMesh(int firstVertex, int vertexCount, int firstIndexByte, const void* indices,
                                 int indexCount);
    // One world matrix serves the whole static batch and is given here, at the end, whereas
    // DynamicBatchMesh takes a matrix for each mesh.
    virtual void EndStaticBatch(VBO& vbo, const float matrix[16], std::uint32_t transformType, int topology,
                                int triangleCount, int channelsToLeaveOff);
    // The two maxima cover the batch as a whole, not a single mesh, so they must be known before
    // the first mesh is added.
    virtual void BeginDynamicBatch(const ChannelBindings& channels, std::uint32_t channelMask, int maxVertices,
                                   int maxIndices, bool strip);
    // False (and logged) when the mesh would overflow the maxima of the batch.
    virtual bool DynamicBatchMesh(const float matrix[16], const VertexStreamPointers& vertices, int firstVertex,
                                  int vertexCount, const void* indices, int firstIndexByte, int indexCount);
    virtual void EndDynamicBatch(std::uint32_t transformType, int triangleCount);

    virtual RenderSurface* CreateRenderColorSurface(int textureID, int width, int height, int format,
                                                    std::uint32_t createFlags) = 0;
    virtual RenderSurface* CreateRenderDepthSurface(int textureID, int width, int height, int depthFormat,
                                                    std::uint32_t createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurface*& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurface** colors, RenderSurface* depth, int face) = 0;
    // The default ignores the flags and does the same as SetRenderTargets; a device that can use
    // them overrides this.
    virtual void SetRenderTargetsWithFlags(int count, RenderSurface** colors, RenderSurface* depth, int face,
                                           std::uint32_t flags);
    virtual void DiscardContents(RenderSurface*&) {}
    virtual RenderSurface* GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurface* GetActiveRenderDepthSurface() = 0;
    // Looks only at the sides, each against the largest render texture size, and ignores both
    // formats. With a limit of 2048, 2048 by 2048 passes and 2049 by 16 does not.
    virtual bool IsTextureSizeSupported(int width, int height, int format, int depthFormat) const;
    virtual void SetSurfaceHint(RenderSurface*, int, int) {}

    // IDs start at 1 and are counted across all devices, so 0 is free to mean no texture.
    virtual int GenerateUniqueID();
    // Nothing is handed back by default, since GenerateUniqueID only counts upwards.
    virtual void FreeUniqueID(int) {}
    virtual void UploadTexture2D(int textureID, int dimension, const std::uint8_t* data, int dataSize, int width,
                                 int height, int format, int mipCount, bool newTexture, int skipMipLevels,
                                 int lightmapFormat, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(int textureID, const std::uint8_t* data, int dataSize, int mipLevel, int x,
                                        int y, int width, int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(int textureID, const std::uint8_t* data, int dataSize, int faceDataSize,
                                   int size, int format, int mipCount, bool newTexture, int colorSpace) = 0;
    virtual void UploadTexture3D(int textureID, const std::uint8_t* data, int dataSize, int width, int height,
                                 int depth, int format, int mipCount, bool newTexture) = 0;
    virtual void DeleteTexture(int textureID) = 0;

    virtual void BeginFrame(int) {}
    // Goes through the virtual BeginFrame, so a device that overrides only that one covers both
    // ways of starting a frame.
    virtual void BeginFrameOnDemand(int value) { BeginFrame(value); }
    virtual void EndFrame() {}
    virtual bool NeedsFrameForOnDemandRender() const = 0;
    virtual void PresentFrame() = 0;
    // The defaults suit a device whose state cannot be lost; one that can lose it overrides both
    // this and HandleInvalidState.
    virtual bool IsValidState() { return true; }
    virtual bool HandleInvalidState() { return true; }
    virtual void FinishRendering() = 0;
    // By default both sync points are 0 and waiting returns at once. A device with real sync
    // points needs to override all three together.
    virtual int EndSyncPoint() { return 0; }
    virtual int BeginSyncPoint() { return 0; }
    virtual void WaitForSyncPoint(int) {}

    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    // Takes an engine primitive kind, not a GL mode; GLBegin does that translation for script
    // calls.
    virtual void ImmediateBegin(int primitive) = 0;
    virtual void ImmediateEnd() = 0;

    // The destination needs at least four bytes a pixel, so 64 by 32 pixels take 8192 bytes.
    virtual bool ReadbackPixelsRGBA(int x, int y, int width, int height, std::uint8_t* destination) = 0;
    virtual bool ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    virtual bool GrabIntoRenderTexture(RenderSurface* color, RenderSurface* depth, int x, int y, int width,
                                       int height) = 0;
    virtual void PrepareDrawState(bool immediate) = 0;
    virtual bool IsPositionRequiredForTexGen(int unit) const = 0;
    virtual bool IsNormalRequiredForTexGen(int unit) const = 0;
    virtual bool IsPositionRequiredForTexGenAny() const = 0;
    virtual bool IsNormalRequiredForTexGenAny() const = 0;

    // Clears the running figures only; the saved copy survives for RestoreStats.
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    // Needs a BeginFrameStats before it, since it adds the time passed since the recorded start.
    virtual void EndFrameStats();
    // There is one saved slot, so a second save before RestoreStats replaces the first and pairs
    // cannot be nested.
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void ReloadResources() = 0;
    virtual int GetDefaultRenderTextureFormat() const { return kRTFormatARGB32; }
    virtual int GetDefaultHDRRenderTextureFormat() const { return kRTFormatARGBHalf; }
    virtual void IssuePluginEvent(int) {}

    // Not part of the drawing interface.
    void RegisterVBO(VBO& vbo);
    // Only unlinks the buffer; deleting it is left to the caller.
    void UnregisterVBO(VBO& vbo);
    // A device's own buffer kind, made and kept on the list RecreateAllVBOs walks.
    template <class DeviceVBO> DeviceVBO* CreateRegisteredVBO()
    {
        // The buffer type must derive from VBO and have a constructor that takes no arguments.
        auto* vbo = new DeviceVBO();
        RegisterVBO(*vbo);
        return vbo;
    }
    // Takes a buffer made by CreateRegisteredVBO off the list and deletes it; null is ignored.
    void DeleteRegisteredVBO(VBO* vbo);
    // Every live buffer re-creates its device objects, then the dynamic buffer.
    void RecreateAllVBOs();
    // Clears both sets of figures, the active render texture and the buffer list. Built-in
    // parameters, fog and frame timing are left as they are.
    void ResetDeviceBookkeeping();

    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    FrameStats& GetFrameStats() { return m_Stats; }
    const FrameStats& GetFrameStats() const { return m_Stats; }
    int GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    // An untyped pointer the base stores without using or owning it.
    void* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    void SetActiveRenderTexture(void* renderTexture) { m_ActiveRenderTexture = renderTexture; }
    // Once the first level is loaded the device times its frames from now.
    void StartFrameTiming();
    bool IsFrameTimingStarted() const { return m_FrameTimingStarted; }
    // Monotonic seconds; 0 before the start.
    double GetFrameTimingStartTime() const { return m_FrameTimingStartTime; }

protected:
    BuiltinShaderParamValues m_BuiltinParamValues;
    // SetFogFromProperties fills a FogParams of its own and does not touch this one.
    FogParams m_FogParams;
    FrameStats m_Stats;
    FrameStats m_SavedStats;
    int m_Renderer = -1;
    void* m_ActiveRenderTexture = nullptr;
    // Where the bound program takes each state matrix; unused (-1) until a
    // device binds a program.
    GpuProgramParameters::StateMatrixBinding m_BuiltinMatrixBindings[kStateMatrixCount];
    // When this is passed to ConvertProjectionForGPU, true makes that function return the
    // projection unchanged.
    bool m_UsesOpenGLTextureCoords = true;
    bool m_UsesHalfTexelOffset = false;
    int m_MaxBufferedFrames = 1;
    bool m_FrameTimingStarted = false;
    double m_FrameTimingStartTime = 0.0;
    // Links nodes that sit inside the buffers and owns none of them, so a buffer has to leave the
    // list before it is freed.
    IntrusiveList<VBO> m_VBOList;
};

// The one device of the run; null before graphics start-up.
GfxDevice* GetGfxDevicePtr();
// This and the two below dereference the installed device without a check. Code that may run
// before start-up or after shutdown should ask IsGfxDevice or test GetGfxDevicePtr first.
GfxDevice& GetGfxDevice();
GfxDevice& GetGfxDeviceForTextures();
GfxDevice& GetRenderThreadGfxDevice();
bool IsGfxDevice();
// Installs the device (null removes it); the caller keeps ownership.
void SetGfxDevice(GfxDevice* device);

// 0 or fewer bits: no depth buffer; up to 16: 16-bit; more: 24-bit.
int DepthBitsToFormat(int bits);
// A projection as the GPU wants it: unchanged with GL texture coordinates;
// otherwise rendering into a texture flips the second row and maps depth to 0..1.
void ConvertProjectionForGPU(float matrix[16], bool usesOpenGLTextureCoords, bool renderIntoTexture);
