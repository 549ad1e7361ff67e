/*
 * Keeps mesh vertices and indices in GL buffer objects and draws them through attribute arrays;
 * streamed geometry is drawn straight from CPU memory. A mesh draw picks an array buffer, binds a
 * cached vertex-array object or GL's default one, points the attributes if that object still needs
 * it, lets the device prepare its state and issues the indexed draw. Two shared records, the
 * enabled inputs and the bound vertex-array object, mirror GL state to spare calls, so code that
 * changes either must keep them in step. Streamed chunks are reserved, filled, released and drawn
 * in that order, and custom-index draws borrow their index block.
 */
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include <algorithm>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/GfxDevice/GLDynamicChunkDraw.h"
#include "Runtime/GfxDevice/GLQuadIndices.h"
#include "Runtime/GfxDevice/GLVertexArrayCache.h"
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

namespace
{
// Attributes currently enabled in GL, by device input bit (1 position,
// 2 colour, 3 normal, 5-12 texture coordinates 0-7); only differences are sent.
std::uint32_t gEnabledInputs = 0;
// The vertex-array object a draw left bound, 0 while GL's default one is;
// gEnabledInputs always describes the default one. The default one comes
// back only before a draw that sets up attributes or element buffers
// without a vertex-array object.
unsigned gBoundVertexArray = 0;

// The early return also spares contexts without vertex-array objects the extension call, since the
// record becomes nonzero only through the cached path of Draw, which requires the extension.
void BindDefaultVertexArray(GLES20Functions& gl)
{
    if (gBoundVertexArray == 0)
        return;
    gl.BindVertexArrayOES(0);
    gBoundVertexArray = 0;
}

// Four vertices a quad give 65520 vertices, so the highest index is 65519 and still fits in 16
// bits.
constexpr int kQuadTableQuads = 16380;

// The cast is unchecked: the current device must be the ES 2.0 one whenever this file's code runs.
GfxDeviceGLES20& Device()
{
    return static_cast<GfxDeviceGLES20&>(GetGfxDevice());
}

// The attribute location of a device input; -1 for inputs without one.
int AttributeOfInput(int input)
{
    switch (input)
    {
    case kVertexInputVertex:
        return kAttribPosition;
    case kVertexInputColor:
        return kAttribColor;
    case kVertexInputNormal:
        return kAttribNormal;
    default:
        // Input 5 gives location 3 and input 12 gives location 10; input 4 lies between the normal
        // and the texture coordinates and gives -1.
        return input >= kVertexInputTexCoord0 && input < kVertexInputTexCoord0 + 8
                   ? kAttribTexCoord0 + input - kVertexInputTexCoord0
                   : -1;
    }
}

// Feeds positions or normals to the texture-coordinate attributes of units whose texture
// generation needs them, replacing any pointer the bindings set there. The bits it adds to enabled
// let a later setup switch those attributes off again.
void ForEachTexGenUnit(std::uint32_t bindingsSourceMask, int channel, bool (GfxDevice::*required)(int) const,
                       const VertexStreamPointers& streams, std::uint32_t& enabled)
{
    if ((bindingsSourceMask & ChannelBit(channel)) == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    for (int unit = 0; unit < 8; ++unit)
    {
        if (!(device.*required)(unit))
            continue;
        const int attribute = kAttribTexCoord0 + unit;
        const std::uint32_t bit = 1u << (kVertexInputTexCoord0 + unit);
        if ((enabled & bit) == 0)
            GLES2().EnableVertexAttribArray(attribute);
        GLES2().VertexAttribPointer(attribute, 3, GL_FLOAT, GL_FALSE, streams.stride, streams.channels[channel]);
        enabled |= bit;
    }
}

// Hint 1 means dynamic; any other value is treated as static.
GLenum Usage(int hint)
{
    return hint == 1 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
}
} // namespace

// Sends the disables without consulting the record, so GL and the record agree afterwards whatever
// the record said before. The default vertex-array object has to be bound first, because enables
// belong to the bound object.
void DisableAllVertexAttributes()
{
    GLES20Functions& gl = GLES2();
    if (GetGLES20Caps().hasVertexArrayObjects)
        gl.BindVertexArrayOES(0);
    gBoundVertexArray = 0;
    gl.DisableVertexAttribArray(kAttribPosition);
    gl.DisableVertexAttribArray(kAttribNormal);
    gl.DisableVertexAttribArray(kAttribColor);
    // Both limits apply, since GL rejects a location at or above its attribute limit. With 8
    // attributes and 8 units, the loop stops after unit 4, which is location 7.
    for (int unit = 0; unit < GetGraphicsCaps().maxTexUnits && kAttribTexCoord0 + unit < GetGLES20Caps().maxVertexAttribs;
         ++unit)
        gl.DisableVertexAttribArray(kAttribTexCoord0 + unit);
    gEnabledInputs = 0;
}

namespace
{
// Points the attributes of whichever vertex-array object is bound.
void PointVertexAttributes(const ChannelBindings& channels, const VertexStreamPointers& streams,
                           std::uint32_t channelsToLeaveOff)
{
    // The enabled-input record must describe the bound object at this point. Draw clears it
    // through a callback when a cached object needs setting up, so that the wanted attributes are
    // really enabled there.
    GLES20Functions& gl = GLES2();
    std::uint32_t wanted = 0;
    for (int input = kVertexInputVertex; input < kVertexInputTexCoord0 + 8; ++input)
    {
        const int attribute = AttributeOfInput(input);
        if (attribute < 0)
            continue;
        const std::uint32_t bit = 1u << input;
        const int channel = channels.GetSourceForInput(input);
        // An input is fed only if the bindings target it, its source is a real shader channel and
        // the caller has not asked for that channel to be left off. Otherwise the attribute is
        // disabled if it was on, so it cannot read through an old pointer.
        const bool want = (channels.GetTargetMask() & bit) != 0 && channel < kShaderChannelCount &&
                          (channelsToLeaveOff & ChannelBit(channel)) == 0;
        if (want)
        {
            wanted |= bit;
            if ((gEnabledInputs & bit) == 0)
                gl.EnableVertexAttribArray(attribute);
            // The pointer is sent even if the attribute was already enabled, because the stream's
            // address, stride or buffer may have changed since the last draw.
            const VertexChannelFormat form = GetVertexChannelFormat(channel);
            // Only colour is normalised: its bytes 0 to 255 reach the shader as 0 to 1, while
            // other attributes keep their raw values.
            gl.VertexAttribPointer(attribute, form.components, form.unsignedBytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                                   attribute == kAttribColor, streams.stride,
                                   streams.channels[channel]);
        }
        else if ((gEnabledInputs & bit) != 0)
            gl.DisableVertexAttribArray(attribute);
    }
    // Texture generation runs after this assignment, so the bits it adds survive in the record.
    // Normals come last and therefore win if a unit asks for both.
    gEnabledInputs = wanted;
    GfxDevice& device = GetGfxDevice();
    if (device.IsPositionRequiredForTexGenAny())
        ForEachTexGenUnit(channels.GetSourceMask(), kShaderChannelVertex, &GfxDevice::IsPositionRequiredForTexGen,
                          streams, gEnabledInputs);
    if (device.IsNormalRequiredForTexGenAny())
        ForEachTexGenUnit(channels.GetSourceMask(), kShaderChannelNormal, &GfxDevice::IsNormalRequiredForTexGen,
                          streams, gEnabledInputs);
}
} // namespace

void SetupVertexAttributes(const ChannelBindings& channels, const VertexStreamPointers& streams,
                           std::uint32_t channelsToLeaveOff)
{
    // With a mesh's vertex-array object still bound, the pointers would be written into that
    // object and spoil its cached setup.
    BindDefaultVertexArray(GLES2());
    PointVertexAttributes(channels, streams, channelsToLeaveOff);
}

// Deletes GL objects, so the context that owns them must be current.
GLES2VBO::~GLES2VBO()
{
    ReleaseGLObjects();
}

// Gives 3 for a dynamic mesh and 1 for a static one once vertices were given, and 0 before that or
// after a release.
int GLES2VBO::GetArrayBufferCount() const
{
    return static_cast<int>(std::count_if(std::begin(m_ArrayBuffers), std::end(m_ArrayBuffers),
                                          [](unsigned name) { return name != 0; }));
}

// A cached object remembers buffer names, offsets and stride, so it is useless once any of these
// may have changed. The next draw that uses a cache builds a new one.
void GLES2VBO::ClearVertexArrayCaches()
{
    for (VertexArrayCache& cache : m_VertexArrays)
    {
        for (const auto& entry : cache)
        {
            // Deleting the bound object binds GL's default one.
            if (entry.second == gBoundVertexArray)
                gBoundVertexArray = 0;
            GLES2().DeleteVertexArraysOES(1, &entry.second);
        }
        cache.clear();
    }
}

// The names are zeroed as they are deleted, so a second call deletes nothing twice. The CPU copies
// stay, and a later draw would read vertices and indices from them, as Draw and DrawVBO treat a
// zero name as client memory.
void GLES2VBO::ReleaseGLObjects()
{
    GLES20Functions& gl = GLES2();
    ClearVertexArrayCaches();
    for (unsigned& buffer : m_ArrayBuffers)
        if (buffer != 0)
        {
            gl.DeleteBuffers(1, &buffer);
            buffer = 0;
        }
    if (m_ElementBuffer != 0)
    {
        gl.DeleteBuffers(1, &m_ElementBuffer);
        m_ElementBuffer = 0;
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Fills each existing array buffer with the same CPU copy, so it does not matter which one is
// current afterwards. Without respecify, the buffers must already have a store of exactly this
// size, since BufferSubData cannot allocate one.
void GLES2VBO::UploadVertexBuffers(bool respecify)
{
    GLES20Functions& gl = GLES2();
    const auto size = static_cast<GLsizeiptr>(m_Vertices.size());
    for (unsigned buffer : m_ArrayBuffers)
    {
        if (buffer == 0)
            continue;
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        if (respecify)
            gl.BufferData(GL_ARRAY_BUFFER, size, m_Vertices.data(), m_Usage);
        else
            gl.BufferSubData(GL_ARRAY_BUFFER, 0, size, m_Vertices.data());
        FrameStats::StateChanges& changes = GetGfxDevice().GetFrameStats().stateChanges;
        // Counted per buffer: 1000 bytes of dynamic vertices add 3 uploads and 3000 bytes.
        ++changes.vboUploads;
        changes.vboUploadBytes += static_cast<int>(size);
    }
    m_CurrentBuffer = 0;
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    // The stride or channel layout may have changed with the new data, even where the buffer names
    // did not.
    ClearVertexArrayCaches();
}

void GLES2VBO::UpdateVertexData(const VertexBufferData& data)
{
    GLES20Functions& gl = GLES2();
    m_Usage = Usage(m_UsageHint);
    const bool dynamic = m_UsageHint == 1;
    const std::size_t oldSize = m_Vertices.size();
    // Every byte is written by the interleaving; only growth needs filling.
    m_Vertices.resize(static_cast<std::size_t>(data.GetVertexDataSize()));
    m_Stride = InterleaveVertexData(data, m_Vertices.data());
    m_ChannelMask = data.GetChannelMask();
    m_VertexCount = data.vertexCount;
    // Must follow the resize, which can move the block and leave the old stream pointers dangling.
    m_Streams = MakeInterleavedStreamPointers(m_ChannelMask, m_Vertices.data());
    m_Streams.stride = m_Stride;

    // An unchanged size lets the existing stores be refilled in place; a different size or a newly
    // generated buffer needs them allocated.
    bool respecify = oldSize != m_Vertices.size();
    const int wanted = dynamic ? 3 : 1;
    // Brings the number of buffers in line with the usage. Going from static to dynamic creates
    // buffers 1 and 2, and going back deletes them.
    for (int buffer = 0; buffer < 3; ++buffer)
    {
        const bool keep = buffer < wanted;
        if (keep && m_ArrayBuffers[buffer] == 0)
        {
            gl.GenBuffers(1, &m_ArrayBuffers[buffer]);
            respecify = true;
        }
        else if (!keep && m_ArrayBuffers[buffer] != 0)
        {
            gl.DeleteBuffers(1, &m_ArrayBuffers[buffer]);
            m_ArrayBuffers[buffer] = 0;
        }
    }
    UploadVertexBuffers(respecify);
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    GLES20Functions& gl = GLES2();
    // The source must not point into m_Indices itself, because assigning a vector from its own
    // range is undefined.
    m_Indices.assign(data.indices, data.indices + data.count);
    if (m_ElementBuffer == 0)
        gl.GenBuffers(1, &m_ElementBuffer);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ElementBuffer);
    const auto bytes = static_cast<GLsizeiptr>(m_Indices.size() * sizeof(std::uint16_t));
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_Indices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    FrameStats::StateChanges& changes = GetGfxDevice().GetFrameStats().stateChanges;
    ++changes.ibUploads;
    changes.ibUploadBytes += static_cast<int>(bytes);
}

// The common end of both mesh draws. A zero elementBuffer means indexPointer is an address in
// client memory, otherwise a byte offset; a null cache means GL's default vertex-array object is
// used.
void GLES2VBO::Draw(const ChannelBindings& channels, const void* indexPointer, unsigned elementBuffer,
                    int indexCount, int topology, int triangleCount, int vertexCount,
                    std::uint32_t channelsToLeaveOff, VertexArrayCache* cache)
{
    GLES20Functions& gl = GLES2();
    GfxDeviceGLES20& device = Device();
    const unsigned arrayBuffer = m_ArrayBuffers[m_CurrentBuffer];
    // Cached objects are looked up by the source mask alone. Texture generation adds attributes
    // that the mask does not show, so such draws are set up afresh on the default object, as are
    // draws from client memory.
    const bool useVertexArray = GetGLES20Caps().hasVertexArrayObjects && cache != nullptr && arrayBuffer != 0 &&
                                !device.IsPositionRequiredForTexGenAny() && !device.IsNormalRequiredForTexGenAny() &&
                                channels.IsDirect();
    // Setting up a cached object overwrites the record, so the default object's state is saved
    // here and put back after the draw.
    const std::uint32_t defaultInputs = gEnabledInputs;
    device.SetVertexColorsPresent(channels.GetSourceForInput(kVertexInputColor) == kShaderChannelColor);
    bool needsSetup = true;
    if (useVertexArray)
        needsSetup = BindCachedVertexArrayUnlessBound(gl, *cache, channels.GetSourceMask(), gBoundVertexArray,
                                                      [] { gEnabledInputs = 0; });
    else
        BindDefaultVertexArray(gl);
    // The element binding is part of the vertex-array object, so it is set for a cached object
    // too: an index upload made while that object was bound would have left it at 0.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
    if (needsSetup)
    {
        // VertexAttribPointer captures the array buffer bound at the time of the call, so this
        // must come first. With a buffer bound, the pointers are byte offsets from its start;
        // without one, they are addresses in the CPU copy.
        gl.BindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
        PointVertexAttributes(channels, arrayBuffer != 0 ? MakeStreamOffsets(m_Streams, m_Vertices.data()) : m_Streams,
                              channelsToLeaveOff);
    }
    device.PrepareDrawState(false);
    // Topology 0 is a triangle list; any other value is drawn as a strip.
    gl.DrawElements(topology == 0 ? GL_TRIANGLES : GL_TRIANGLE_STRIP, indexCount, GL_UNSIGNED_SHORT, indexPointer);
    device.GetFrameStats().drawCalls.AddDrawCall(triangleCount, CountTrianglesSent(topology, indexCount), vertexCount,
                                                 0);
    // The object stays bound for the next draw; the record keeps describing GL's default one.
    if (useVertexArray)
        gEnabledInputs = defaultInputs;
}

void GLES2VBO::DrawVBO(const ChannelBindings& channels, int firstIndexByte, int indexCount, int topology,
                       int triangleCount, int, int vertexCount, std::uint32_t channelsToLeaveOff)
{
    // Draws from an element buffer, draws from client indices and custom-index draws each have
    // their own cache, in slots 0, 1 and 2.
    VertexArrayCache* cache = m_UseVertexArrays ? &m_VertexArrays[m_ElementBuffer != 0 ? 0 : 1] : nullptr;
    // firstIndexByte counts bytes, not indices: 600 starts at index 300 in either case.
    const void* indexPointer = m_ElementBuffer != 0
                                   ? reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstIndexByte))
                                   : reinterpret_cast<const std::uint8_t*>(m_Indices.data()) + firstIndexByte;
    Draw(channels, indexPointer, m_ElementBuffer, indexCount, topology, triangleCount, vertexCount,
         channelsToLeaveOff, cache);
}

void GLES2VBO::DrawCustomIndexed(const ChannelBindings& channels, const void* indices, int indexCount, int topology,
                                 int triangleCount, int, int, int vertexCount, std::uint32_t channelsToLeaveOff)
{
    // The indices go into the streaming buffer's index block, which overwrites what it held. This
    // must therefore not run between reserving an indexed chunk and drawing it.
    auto& dynamic = static_cast<DynamicGLES2VBO&>(Device().GetDynamicVBO());
    std::uint16_t* copy = dynamic.ReserveIndices(indexCount);
    std::copy_n(static_cast<const std::uint16_t*>(indices), indexCount, copy);
    Draw(channels, copy, 0, indexCount, topology, triangleCount, vertexCount, channelsToLeaveOff,
         m_UseVertexArrays ? &m_VertexArrays[2] : nullptr);
}

// Forgets the names without deleting them: they died with the old context, and the new one may
// hand out the same numbers for other objects.
void GLES2VBO::Recreate()
{
    for (unsigned& buffer : m_ArrayBuffers)
        buffer = 0;
    m_ElementBuffer = 0;
    // The objects went with the lost context, which has its default one bound.
    for (VertexArrayCache& cache : m_VertexArrays)
        cache.clear();
    gBoundVertexArray = 0;
    if (!m_Vertices.empty())
    {
        const int count = m_UsageHint == 1 ? 3 : 1;
        GLES2().GenBuffers(count, m_ArrayBuffers);
        UploadVertexBuffers(true);
    }
    if (!m_Indices.empty())
    {
        // UpdateIndexData assigns to m_Indices, so it needs a source outside that vector.
        const std::vector<std::uint16_t> kept = m_Indices;
        IndexBufferData indices;
        indices.indices = kept.data();
        indices.count = static_cast<int>(kept.size());
        UpdateIndexData(indices);
    }
}

// Returns null without the extension, a buffer or any vertices, and also when GL refuses the
// mapping. Unbinding does not end the mapping, which lasts until UnmapVertexStream.
void* GLES2VBO::MapArrayBufferForRewrite(unsigned buffer)
{
    if (!GetGLES20Caps().hasBufferMapping || buffer == 0 || m_Vertices.empty())
        return nullptr;
    GLES20Functions& gl = GLES2();
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    void* mapped = gl.MapBufferRangeEXT(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_Vertices.size()),
                                        GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_BUFFER_BIT_EXT);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    return mapped;
}

bool GLES2VBO::MapVertexStream(VertexStreamPointers& out)
{
    // A dynamic mesh goes through buffers 0, 1, 2 and back to 0. A static one has no buffer 1, so
    // it falls back to buffer 0 below.
    const int next = (m_CurrentBuffer + 1) % 3;
    if (next != m_CurrentBuffer)
        m_UseVertexArrays = false;
    m_CurrentBuffer = m_ArrayBuffers[next] != 0 ? next : 0;
    // Whoever maps rewrites every vertex, so the buffer's old contents are
    // dropped and written in place: nothing is copied at the unmap. The CPU
    // copy then keeps the vertices last given, which re-creation after a
    // context loss uploads until the next rewrite.
    if (void* mapped = MapArrayBufferForRewrite(m_ArrayBuffers[m_CurrentBuffer]))
    {
        out = MakeInterleavedStreamPointers(m_ChannelMask, mapped);
        out.stride = m_Stride;
        m_MappedInGL = true;
    }
    else
    {
        // Writes go to the CPU copy, which the unmap uploads.
        out = m_Streams;
    }
    m_IsMapped = true;
    return true;
}

void GLES2VBO::UnmapVertexStream()
{
    m_IsMapped = false;
    const bool mappedInGL = m_MappedInGL;
    m_MappedInGL = false;
    const unsigned buffer = m_ArrayBuffers[m_CurrentBuffer];
    // With no buffer, the writes went to the CPU copy, and draws read from there directly.
    if (buffer == 0)
        return;
    GLES20Functions& gl = GLES2();
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    // A mapped store the context lost meanwhile comes back undefined; the
    // CPU copy at least holds vertices of this mesh.
    if (!mappedInGL || gl.UnmapBufferOES(GL_ARRAY_BUFFER) != GL_TRUE)
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_Vertices.size()), m_Vertices.data());
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool GLES2VBO::IsVertexBufferLost(std::uint32_t) const
{
    return m_ArrayBuffers[m_CurrentBuffer] == 0;
}

// Counts the CPU copies once, not the extra GL buffers of a dynamic mesh: 1000 vertex bytes and
// 300 indices give 1600.
int GLES2VBO::GetVertexBufferSize() const
{
    return static_cast<int>(m_Vertices.size() + m_Indices.size() * sizeof(std::uint16_t));
}

DynamicGLES2VBO::DynamicGLES2VBO() : m_Vertices(8096), m_IndexBlock(2048) {}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_QuadBuffer != 0)
        GLES2().DeleteBuffers(1, &m_QuadBuffer);
}

namespace
{
// 0 stays 0, 1 and 1024 give 1024, and 1025 gives 2048.
std::size_t RoundUpTo1024(std::size_t bytes)
{
    return (bytes + 1023) / 1024 * 1024;
}
} // namespace

std::uint16_t* DynamicGLES2VBO::ReserveIndices(int count)
{
    // The rounding is done in bytes: 600 indices take 1200 bytes, rounded to 2048, which is room
    // for 1024 indices. Growing may move the block, so pointers from earlier calls must not be
    // kept.
    const std::size_t wanted = RoundUpTo1024(static_cast<std::size_t>(count) * 2) / 2;
    if (m_IndexBlock.size() < wanted)
        m_IndexBlock.resize(wanted);
    return m_IndexBlock.data();
}

bool DynamicGLES2VBO::GetChunk(std::uint32_t channelMask, int vertexCount, int indexCount, int renderMode,
                               void** outVertices, void** outIndices)
{
    m_InsideChunk = true;
    m_LastRenderMode = renderMode;
    m_LastChunkChannels = channelMask;
    m_LastChunkStride = GetVertexStrideForMask(channelMask);
    // A count of zero or less still reserves room for 8 vertices. For 100 vertices of 24 bytes,
    // 2400 rounds up to 3072 bytes.
    const std::size_t vertexBytes =
        RoundUpTo1024(static_cast<std::size_t>(vertexCount > 0 ? vertexCount : 8) * m_LastChunkStride);
    if (m_Vertices.size() < vertexBytes)
        m_Vertices.resize(vertexBytes);
    *outVertices = m_Vertices.data();
    // Strips and quads get no index memory, and *outIndices is left untouched for them.
    if (outIndices != nullptr && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads)
        *outIndices = ReserveIndices(indexCount);
    return true;
}

void DynamicGLES2VBO::ReleaseChunk(int actualVertices, int actualIndices)
{
    FinishChunk(actualVertices, actualIndices, m_Vertices.data());
}

void DynamicGLES2VBO::DrawChunk(const ChannelBindings& channels, int triangleCount)
{
    if (m_LastChunkChannels == 0)
        return;
    GLES20Functions& gl = GLES2();
    GfxDeviceGLES20& device = Device();
    // Must come before the element buffer is bound below, or that binding would land in a mesh's
    // vertex-array object.
    BindDefaultVertexArray(gl);
    const bool quads = m_LastRenderMode == kDrawQuads;
    // The quad table is made at the first quad draw and shared by later ones, until Recreate
    // forgets it along with the lost context.
    if (quads && m_QuadBuffer == 0)
    {
        const std::vector<std::uint16_t> table = MakeQuadIndices(kQuadTableQuads);
        gl.GenBuffers(1, &m_QuadBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadBuffer);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(table.size() * 2), table.data(),
                      GL_STATIC_DRAW);
    }
    // With no array buffer bound, GL takes the chunk's stream pointers as client addresses.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? m_QuadBuffer : 0);
    device.SetVertexColorsPresent((m_LastChunkChannels & ChannelBit(kShaderChannelColor)) != 0);
    device.PrepareDrawState(false);
    // Channels the bindings want but the chunk lacks are left off.
    SetupVertexAttributes(channels, m_ChunkStreams, ~m_LastChunkChannels & ((1u << kShaderChannelCount) - 1));
    DrawDynamicChunk(gl, m_LastRenderMode, m_LastChunkVertices, m_LastChunkIndices, m_IndexBlock.data(), nullptr);
    device.GetFrameStats().drawCalls.AddDrawCall(triangleCount, triangleCount, m_LastChunkVertices, 0);
}
