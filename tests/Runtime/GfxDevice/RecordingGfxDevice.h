/*
 * Stands in for a graphics device in CPU-side tests: calls set public fields or append text to one
 * ordered log, which the tests read back. Mesh buffers made by the device write to the same log,
 * so buffer draws and device calls appear in one sequence. Dynamic geometry passes through one
 * chunk at a time: it is requested, filled by the caller, released, which snapshots its contents,
 * and then drawn, which adds the triangle count and the view matrix of that moment. Many other
 * overrides do nothing or give a fixed answer. A small scoped holder makes a device the global one
 * for its own lifetime.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "External/glazier/Library/PassTextureStage.h"
#include "External/glazier/Library/Program.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/GfxDevice/DeviceStateCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"

// A device without a graphics library: it keeps what it is told, records the
// calls that matter to CPU-side tests and draws nothing.
class RecordingVBO final : public VBO
{
public:
    // Keeps a reference, not a copy, so the log must outlive the buffer. CreateVBO passes the
    // device's own calls vector.
    explicit RecordingVBO(std::vector<std::string>& log) : m_Log(log) {}
    void UpdateVertexData(const VertexBufferData& data) override
    {
        ++vertexUploads;
        uploadedChannels = data.GetChannelMask();
        // Only the size of the data is taken over. No vertex bytes are copied, so a test cannot
        // read the uploaded values from here.
        m_Block.resize(data.GetVertexDataSize());
    }
    void UpdateIndexData(const IndexBufferData&) override { ++indexUploads; }
    void DrawVBO(const ChannelBindings&, int, int indexCount, int, int, int, int, std::uint32_t leftOff) override
    {
        m_Log.push_back("DrawVBO " + std::to_string(indexCount));
        channelsLeftOff = leftOff;
    }
    void DrawCustomIndexed(const ChannelBindings&, const void* indices, int indexCount, int, int, int firstVertex,
                           int lastVertex, int vertexCount, std::uint32_t) override
    {
        // Indices are read as 16-bit values from the pointer given and copied, so the caller's
        // array need not live past the call.
        const auto* begin = static_cast<const std::uint16_t*>(indices);
        drawnIndices.assign(begin, begin + indexCount);
        drawnRange = {firstVertex, lastVertex, vertexCount};
    }
    bool MapVertexStream(VertexStreamPointers& out) override
    {
        // A test sets failMapping to send its caller down the path for a refused mapping; out is
        // then left untouched.
        if (failMapping)
            return false;
        // Only the position channel gets a pointer; the other entries keep what the caller put
        // there. It points into m_Block, so it must not be used after an upload that resizes the
        // block.
        out.channels[kShaderChannelVertex] = m_Block.data();
        m_IsMapped = true;
        return true;
    }
    void UnmapVertexStream() override { m_IsMapped = false; }
    bool IsVertexBufferLost(std::uint32_t) const override { return false; }
    int GetVertexBufferSize() const override { return static_cast<int>(m_Block.size()); }
    void Recreate() override { m_Log.push_back("Recreate VBO"); }

    bool failMapping = false;
    int vertexUploads = 0;
    int indexUploads = 0;
    std::uint32_t uploadedChannels = 0;
    std::uint32_t channelsLeftOff = 0;
    std::vector<std::uint16_t> drawnIndices;
    std::vector<int> drawnRange;

private:
    std::vector<std::string>& m_Log;
    std::vector<std::uint8_t> m_Block;
};

// One dynamic chunk: what was asked for, what was released and drawn.
struct RecordedChunk
{
    std::uint32_t channelMask = 0;
    int vertexCount = 0;
    int indexCount = 0;
    int renderMode = 0;
    // -1 until ReleaseChunk ran, which tells a chunk that was never released from one released
    // with zero vertices.
    int releasedVertices = -1;
    int releasedIndices = -1;
    // -1 while the chunk was not drawn.
    int triangleCount = -1;
    // The device's view matrix when the chunk was drawn.
    Matrix4x4f viewAtDraw;
    // Copies taken at release, so they stay readable after the next GetChunk has reused the shared
    // buffers.
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint16_t> indices;
};

// Hands out plain memory for dynamic geometry and keeps a record of every chunk it granted.
// ReleaseChunk and DrawChunk apply to the newest record, so a chunk must be released and drawn
// before the next one is requested.
class RecordingDynamicVBO final : public DynamicVBO
{
public:
    // The pointer is to the device's live view matrix and is read again at each draw. With null,
    // viewAtDraw keeps its initial value.
    explicit RecordingDynamicVBO(const float* deviceView = nullptr) : m_DeviceView(deviceView) {}

    bool GetChunk(std::uint32_t channelMask, int vertexCount, int indexCount, int renderMode, void** outVertices,
                  void** outIndices) override
    {
        // A refused request leaves no record and does not touch the outputs. With refusedChunks at
        // 2, two calls fail and bring it to 0, and the third succeeds.
        if (refusedChunks > 0)
        {
            --refusedChunks;
            return false;
        }
        m_LastChunkChannels = channelMask;
        m_LastRenderMode = renderMode;
        // assign zero-fills the whole buffer, so nothing from the previous chunk shows through
        // where the caller writes too little. With a stride of 12, four vertices give 48 zero
        // bytes. It may also reallocate, so pointers from an earlier chunk must no longer be used.
        vertices.assign(static_cast<std::size_t>(GetVertexStrideForMask(channelMask) * vertexCount), 0);
        indices.assign(static_cast<std::size_t>(indexCount), 0);
        *outVertices = vertices.data();
        *outIndices = indices.data();
        RecordedChunk chunk;
        chunk.channelMask = channelMask;
        chunk.vertexCount = vertexCount;
        chunk.indexCount = indexCount;
        chunk.renderMode = renderMode;
        // The record is added when the chunk is granted, so one that is never released or drawn
        // still appears, with its -1 marks in place.
        chunks.push_back(chunk);
        return true;
    }
    void ReleaseChunk(int actualVertices, int actualIndices) override
    {
        releasedVertices = actualVertices;
        // Indices are cut to the count really used, while the vertex buffer keeps its requested
        // size. A snapshot can therefore hold more vertices than releasedVertices says.
        indices.resize(static_cast<std::size_t>(actualIndices));
        // back() on an empty vector is undefined, so a release without a chunk updates only the
        // plain members above.
        if (chunks.empty())
            return;
        chunks.back().releasedVertices = actualVertices;
        chunks.back().releasedIndices = actualIndices;
        chunks.back().vertices = vertices;
        chunks.back().indices = indices;
    }
    void DrawChunk(const ChannelBindings&, int triangleCount) override
    {
        // Counts every draw, also repeated ones: drawing one chunk twice gives 2 here, while its
        // record keeps only the last triangle count.
        ++drawCount;
        if (chunks.empty())
            return;
        chunks.back().triangleCount = triangleCount;
        // The values are copied because SetViewMatrix later overwrites the same array; a stored
        // pointer would show the newest view for every chunk.
        if (m_DeviceView != nullptr)
            std::memcpy(chunks.back().viewAtDraw.m_Data, m_DeviceView, sizeof(chunks.back().viewAtDraw.m_Data));
    }

    // Storage of the current chunk, overwritten by the next GetChunk. The lasting copies are in
    // chunks.
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint16_t> indices;
    int releasedVertices = 0;
    int drawCount = 0;
    std::vector<RecordedChunk> chunks;
    // The next this many requests are refused.
    int refusedChunks = 0;

private:
    const float* m_DeviceView;
};

// The stages a recording device was asked to combine.
struct RecordedCombiners final : TextureCombinerSet
{
    std::vector<Glazier::PassTextureStage> stages;
};

// One 2D upload as the device was given it.
struct RecordedUpload
{
    int textureID;
    int width;
    int height;
    int format;
    int mipCount;
    bool newTexture;
    std::vector<std::uint8_t> data;
};

// The device handed to code under test. Public members are either results to read, such as calls
// and uploads, or switches to set beforehand, such as valid and refuseCombiners.
class RecordingGfxDevice : public GfxDevice
{
public:
    explicit RecordingGfxDevice(int renderer = kGfxRendererOpenGLES20)
    {
        m_Renderer = renderer;
        ResetDeviceBookkeeping();
    }

    void InvalidateState() override { calls.push_back("InvalidateState"); }
    void InvalidateTextureCombiners() override {}
    void Clear(std::uint32_t, const float*, float, int) override { calls.push_back("Clear"); }

    const BlendStateObject* CreateBlendState(const BlendDescription& state) override
    {
        return m_Blend.GetOrCreate(state);
    }
    const DepthStateObject* CreateDepthState(const DepthDescription& state) override
    {
        return m_Depth.GetOrCreate(state);
    }
    const StencilStateObject* CreateStencilState(const StencilDescription& state) override
    {
        return m_Stencil.GetOrCreate(state);
    }
    const RasterStateObject* CreateRasterState(const RasterDescription& state) override
    {
        return m_Raster.GetOrCreate(state);
    }
    void SetBlendState(const BlendStateObject* state, float alphaRef) override
    {
        // Only the pointer is kept, so a test can compare it with the object it got from
        // CreateBlendState.
        lastBlend = state;
        lastAlphaRef = alphaRef;
    }
    void SetRasterState(const RasterStateObject*) override {}
    void SetDepthState(const DepthStateObject*) override {}
    void SetStencilState(const StencilStateObject*, int) override {}
    void SetGlobalFrontFaceFlip(bool flip) override
    {
        m_GlobalFlip = flip;
        // The winding depends on both the global flip and the transform flip. Each of the two
        // setters recomputes it from both, so the result does not depend on which is called first.
        frontFaceCCW = IsFrontFaceCounterClockwise(m_GlobalFlip, lastFlip);
    }

    // sizeof is taken of the member, which is a real array of 16 floats. The parameter is only a
    // pointer despite its brackets, so sizeof(matrix) would copy too few bytes.
    void SetWorldMatrix(const float matrix[16]) override { std::memcpy(m_World, matrix, sizeof(m_World)); }
    void SetViewMatrix(const float matrix[16]) override
    {
        std::memcpy(m_View, matrix, sizeof(m_View));
        // A new view resets the world matrix to identity, so callers must set the view first and
        // the world after it.
        std::memcpy(m_World, Matrix4x4f::identity.m_Data, sizeof(m_World));
    }
    void SetProjectionMatrix(const float matrix[16]) override { std::memcpy(m_Projection, matrix, sizeof(m_Projection)); }
    void GetWorldViewMatrix(float out[16]) const override { std::memcpy(out, m_World, sizeof(m_World)); }
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_View; }
    const float* GetProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationAndTransformFlip(int normalization, bool flip) override
    {
        lastNormalization = normalization;
        lastFlip = flip;
        frontFaceCCW = IsFrontFaceCounterClockwise(m_GlobalFlip, lastFlip);
    }
    void SetFixedFunctionLighting(bool, bool, int) override {}
    void SetMaterial(const float* ambient, const float*, const float*, const float*, float shininess) override
    {
        ++materialsSet;
        // Of the four colours only the ambient one is kept. It is read without a null check, so it
        // must point to four floats.
        lastMaterialAmbient = Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]);
        lastShininess = shininess;
    }
    void SetColor(const float color[4]) override { lastColor = Vector4f(color[0], color[1], color[2], color[3]); }
    void SetViewport(int, int, int, int) override {}
    // SetViewport stores nothing, so the answer is four zeros whatever was set before.
    void GetViewport(int out[4]) const override { std::memset(out, 0, 4 * sizeof(int)); }
    void SetScissorRect(int, int, int, int) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int out[4]) const override { std::memset(out, 0, 4 * sizeof(int)); }

    TextureCombinerSet* CreateTextureCombiners(int count, const Glazier::PassTextureStage* stages,
                                               const Glazier::PropertySheet*) override
    {
        // Counted before the refusal, so attempts that return null are included.
        ++combinerSetsMade;
        if (refuseCombiners)
            return nullptr;
        auto* combiners = new RecordedCombiners();
        // The stages are copied, so the caller's array may go away. The set itself lives until it
        // is passed to DeleteTextureCombiners.
        combiners->stages.assign(stages, stages + count);
        return combiners;
    }
    void DeleteTextureCombiners(TextureCombinerSet*& combiners) override
    {
        delete combiners;
        // The pointer comes in by reference so that the caller's own variable is cleared. A null
        // set is accepted, as deleting null does nothing.
        combiners = nullptr;
    }
    void SetTextureCombiners(TextureCombinerSet* combiners, const Glazier::PropertySheet*) override
    {
        lastCombiners = combiners;
    }
    void SetTexture(int unit, int textureID, int dimension) override
    {
        // Numbers are joined by single spaces in argument order: unit 0, texture 11 and dimension
        // 2 give "SetTexture 0 11 2". Tests compare this text exactly, so a change of format
        // breaks them.
        calls.push_back("SetTexture " + std::to_string(unit) + " " + std::to_string(textureID) + " " +
                        std::to_string(dimension));
    }
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int aniso, bool mipMaps,
                          int colorSpace) override
    {
        // The bool mipMaps is promoted to int by to_string and so appears as 1 or 0, not as a
        // word.
        calls.push_back("SetTextureParams " + std::to_string(textureID) + " " + std::to_string(dimension) + " " +
                        std::to_string(filter) + " " + std::to_string(wrap) + " " + std::to_string(aniso) + " " +
                        std::to_string(mipMaps) + " " + std::to_string(colorSpace));
    }
    void SetTextureBias(int, float) override {}
    void SetMaterialProperties(const MaterialPropertyBlock&) override { ++propertyBlocksSet; }
    void SetTextureTransform(int unit, int, int, bool identity, const float*) override
    {
        // Only the unit and the identity flag reach the log; the matrix values are not recorded.
        calls.push_back("SetTextureTransform " + std::to_string(unit) + (identity ? " identity" : " matrix"));
    }

    void SetShaders(const Glazier::SubProgram*, const Glazier::SubProgram*, const Glazier::PropertySheet*) override {}
    bool IsShaderActive() const override { return false; }
    void DestroySubProgram(Glazier::SubProgram* subProgram) override
    {
        ++destroyedSubPrograms;
        // The device takes ownership here: the caller must not use or delete the program
        // afterwards.
        delete subProgram;
    }

    void DisableLights(int) override {}
    void SetLight(int, const LightParams&) override {}
    void SetAmbient(const float*) override {}
    void EnableFog(const FogParams& fog) override { lastFog = fog; }
    void DisableFog() override {}

    VBO* CreateVBO() override
    {
        // The buffer shares the device's log, which puts its "DrawVBO" entries in order with the
        // device's own calls.
        auto* vbo = new RecordingVBO(calls);
        RegisterVBO(*vbo);
        return vbo;
    }
    void DeleteVBO(VBO* vbo) override
    {
        // The buffer is unregistered while it still exists, since the call needs a live object. It
        // is dereferenced without a check, so null is not allowed.
        UnregisterVBO(*vbo);
        delete vbo;
    }
    DynamicVBO& GetDynamicVBO() override { return dynamicVBO; }

    // No surfaces exist on this device: both creation calls answer null, and destroying one only
    // clears the caller's pointer.
    RenderSurface* CreateRenderColorSurface(int, int, int, int, std::uint32_t) override { return nullptr; }
    RenderSurface* CreateRenderDepthSurface(int, int, int, int, std::uint32_t) override { return nullptr; }
    void DestroyRenderSurface(RenderSurface*& surface) override { surface = nullptr; }
    void SetRenderTargets(int, RenderSurface**, RenderSurface*, int) override { calls.push_back("SetRenderTargets"); }
    RenderSurface* GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurface* GetActiveRenderDepthSurface() override { return nullptr; }

    void UploadTexture2D(int textureID, int, const std::uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, bool newTexture, int, int, int) override
    {
        // The braces fill RecordedUpload by position, so the order here must follow its fields.
        // The bytes are copied, and data must hold at least dataSize of them.
        uploads.push_back({textureID, width, height, format, mipCount, newTexture,
                           std::vector<std::uint8_t>(data, data + dataSize)});
    }
    void UploadTextureSubData2D(int, const std::uint8_t*, int, int, int, int, int, int, int, int) override {}
    void UploadTextureCube(int, const std::uint8_t*, int, int, int, int, int, bool, int) override {}
    void UploadTexture3D(int, const std::uint8_t*, int, int, int, int, int, int, bool) override {}
    void DeleteTexture(int textureID) override { deletedTextures.push_back(textureID); }

    bool NeedsFrameForOnDemandRender() const override { return false; }
    void PresentFrame() override { calls.push_back("PresentFrame"); }
    void BeginFrame(int) override { calls.push_back("BeginFrame"); }
    void EndFrame() override { calls.push_back("EndFrame"); }
    // A test clears valid to imitate a lost device. HandleInvalidState reports success but leaves
    // the flag as the test set it.
    bool IsValidState() override { return valid; }
    bool HandleInvalidState() override
    {
        calls.push_back("HandleInvalidState");
        return true;
    }
    void FinishRendering() override { calls.push_back("FinishRendering"); }

    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(int primitive) override { calls.push_back("ImmediateBegin " + std::to_string(primitive)); }
    void ImmediateEnd() override {}

    bool ReadbackPixelsRGBA(int, int, int, int, std::uint8_t*) override { return false; }
    // Each read fills the image with the number of reads made so far.
    bool ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int, int) override
    {
        // Recorded before the fill, so the first read writes 1 and not 0, which tells it from a
        // zeroed image.
        readbacks.push_back({left, bottom, width, height});
        // The whole image is filled by its own row size and height, whatever width and height were
        // asked for. memset keeps only the low byte, so read 257 writes 1 again.
        std::memset(image.GetImageData(), static_cast<int>(readbacks.size()),
                    static_cast<std::size_t>(image.GetRowBytes() * image.GetHeight()));
        return true;
    }
    bool GrabIntoRenderTexture(RenderSurface*, RenderSurface*, int, int, int, int) override { return false; }
    void PrepareDrawState(bool) override {}
    bool IsPositionRequiredForTexGen(int) const override { return false; }
    bool IsNormalRequiredForTexGen(int) const override { return false; }
    bool IsPositionRequiredForTexGenAny() const override { return false; }
    bool IsNormalRequiredForTexGenAny() const override { return false; }
    void ResetFrameStats() override
    {
        // Logged and then forwarded, so the counters in the base class are really reset as well.
        calls.push_back("ResetFrameStats");
        GfxDevice::ResetFrameStats();
    }
    void ReloadResources() override { calls.push_back("ReloadResources"); }

    std::vector<std::string> calls;
    // m_View is declared further down and not yet initialised here, but only its address is taken;
    // the values are first read in DrawChunk.
    RecordingDynamicVBO dynamicVBO{m_View};
    const BlendStateObject* lastBlend = nullptr;
    float lastAlphaRef = 0.0f;
    // -1 until SetNormalizationAndTransformFlip is first called.
    int lastNormalization = -1;
    bool lastFlip = false;
    bool frontFaceCCW = false;
    Vector4f lastColor;
    Vector4f lastMaterialAmbient;
    float lastShininess = 0.0f;
    FogParams lastFog;
    int destroyedSubPrograms = 0;
    bool refuseCombiners = false;
    int combinerSetsMade = 0;
    TextureCombinerSet* lastCombiners = nullptr;
    int materialsSet = 0;
    int propertyBlocksSet = 0;
    std::vector<RecordedUpload> uploads;
    std::vector<int> deletedTextures;
    std::vector<std::vector<int>> readbacks;
    bool valid = true;

private:
    bool m_GlobalFlip = false;
    BlendStateCache m_Blend;
    DepthStateCache m_Depth;
    StencilStateCache m_Stencil;
    RasterStateCache m_Raster;
    float m_World[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_View[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_Projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Installs a recording device for one test and removes it afterwards.
class ScopedRecordingDevice
{
public:
    // The member device is built before the body runs, so a complete object is installed.
    explicit ScopedRecordingDevice(int renderer = kGfxRendererOpenGLES20) : device(renderer) { SetGfxDevice(&device); }
    // The body runs before the member is destroyed, so the global pointer never refers to a dead
    // device. It is set to null and not to an earlier device, so these holders must not be nested.
    ~ScopedRecordingDevice() { SetGfxDevice(nullptr); }
    RecordingGfxDevice device;
};
