/*
 * Keeps a mesh's vertices, 16-bit indices, submesh ranges and skin in memory, lets callers read
 * and edit them, and sends them to a device buffer on demand. The usual edit waits on the use
 * fence, writes the data and ends in SetChannelsDirty, which raises the upload flags, drops
 * derived data and tells the mesh's users; GetSharedVBO uploads what is flagged when a buffer is
 * next asked for. Submeshes lie back to back in one index buffer, an order that
 * ResizeSubMeshIndexRange keeps and ValidateLoadedGeometry demands.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshParticleAccess.h"
#include "Runtime/Filters/Mesh/MeshPhysicsAccess.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kSourcePath = "Runtime/Filters/Mesh/LodMesh";
// Sets of channels are passed around as masks with one bit per shader channel, so they can be
// joined and compared with plain bit operations.
constexpr std::uint32_t kPositionBit = 1u << kShaderChannelVertex;
constexpr std::uint32_t kNormalBit = 1u << kShaderChannelNormal;
constexpr std::uint32_t kColorBit = 1u << kShaderChannelColor;
constexpr std::uint32_t kUV2Bit = 1u << kShaderChannelTexCoord1;
const ColorRGBA32 kWhite32 {255, 255, 255, 255};

AABB BoundsOf(const MinMaxAABB& box)
{
    // An empty box has no centre: it gives zero bounds.
    return box.IsValid() ? MinMaxToAABB(box) : AABB();
}

// Widens 16-bit input to 32 bits, so that one loop in SetTriangles can check or store either index
// width.
std::uint32_t ReadIndex(const void* indices, std::uint32_t i, bool sixteenBit)
{
    return sixteenBit ? static_cast<const std::uint16_t*>(indices)[i] : static_cast<const std::uint32_t*>(indices)[i];
}

std::string OutOfBoundsMessage(const char* channelName)
{
    return std::string("Mesh.") + channelName +
           " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";
}

// The skinning kernels index the bone palette with these.
bool HasNegativeBoneIndex(const BoneInfluence* influences, std::uint32_t count)
{
    // Every slot counts, even one whose weight is zero.
    return std::any_of(influences, influences + count, [](const BoneInfluence& influence) {
        return std::any_of(std::begin(influence.boneIndex), std::end(influence.boneIndex),
                           [](std::int32_t index) { return index < 0; });
    });
}

// Steps through the interleaved data by the channel's stride and writes a packed array; out must
// have room for count values. An absent channel shows as a null pointer and leaves out untouched,
// so a caller that needs to know must ask for the channel first.
template <class T> void CopyChannel(StrideIterator<T> from, std::uint32_t count, T* out)
{
    if (from.GetPointer() == nullptr)
        return;
    for (std::uint32_t i = 0; i < count; ++i, ++from)
        out[i] = *from;
}
} // namespace

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_IndexBuffer(kMemVertexData), m_SubMeshes(kMemGeometry), m_BindPose(kMemGeometry),
      m_CachedBonesAABB(kMemGeometry), m_Skin(kMemGeometry), m_CachedSkin2(kMemGeometry), m_CachedSkin1(kMemGeometry)
{
    // A new mesh has one empty submesh, so SetTriangles works on submesh 0 without a call to
    // SetSubMeshCount.
    m_SubMeshes.push_back(SubMesh());
}

// The fence comes first, so that the device has passed the recorded sync point before any data
// goes away. Users are told while the lists are still linked; the lists are emptied only after
// that.
Mesh::~Mesh()
{
    WaitOnUseFence();
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    ForgetIntermediateUsers();
    // A device already gone took its buffers with it.
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
    m_ObjectUsers.Clear();
    m_IntermediateUsers.Clear();
    m_CollisionMesh.Release();
}

void Mesh::InitializeClass()
{
    InstallMeshPhysicsAccess();
    InstallMeshParticleAccess();
}

void Mesh::CleanupClass()
{
    RemoveMeshPhysicsAccess();
    RemoveMeshParticleAccess();
}

void Mesh::LogError(const char* message) const
{
    // The instance ID ties the console message to this mesh.
    LogConsoleMessageString(message, 0, kSourcePath, 0, kLogError, GetInstanceID());
}

void Mesh::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // Without a device (tools, tests) the mesh keeps its data and draws nothing.
    if (m_VBO == nullptr && IsGfxDevice())
        m_VBO = GetGfxDevice().CreateVBO();
    // The cached forms derive from the skin, which loading may have replaced.
    ClearSkinCache();
    m_CollisionMesh.FinishLoad(awakeMode);
    std::uint32_t missing = 0;
    // The returned buffer is not needed: the call is made for its upload, so that a later request
    // for the same channels finds the data in place. Without a buffer or indices it does nothing.
    GetSharedVBO(GetChannelMask(), missing);
}

void Mesh::ThreadAwake()
{
    m_CollisionMesh.PreCook(*this);
}

// ---- Queries ----

const std::uint16_t* Mesh::IndexData() const
{
    return reinterpret_cast<const std::uint16_t*>(m_IndexBuffer.data());
}

// The submesh number must be in range, as nothing checks it here. firstByte counts bytes, so it is
// added to the byte pointer before the cast.
const std::uint16_t* Mesh::GetSubMeshIndices(std::uint32_t submesh) const
{
    return reinterpret_cast<const std::uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[submesh].firstByte);
}

std::uint32_t Mesh::GetPrimitiveCount() const
{
    std::uint32_t count = 0;
    // For a strip, triangleCount leaves out degenerate triangles, so the total cannot be worked
    // out from the index counts alone.
    for (const SubMesh& submesh : m_SubMeshes)
        count += submesh.triangleCount;
    return count;
}

// Joins the submeshes in order into one triangle list, with strips unrolled. The result is the
// number of submeshes, not of triangles.
std::uint32_t Mesh::GetTriangles(LabelledUInt32Vector& triangles) const
{
    triangles.clear();
    for (std::uint32_t i = 0; i < GetSubMeshCount(); ++i)
        AppendSubMeshTriangles(triangles, i);
    return GetSubMeshCount();
}

// Adds to what the array already holds, which is how GetTriangles joins the submeshes. A strip is
// unrolled into separate triangles; a list is only widened from 16 to 32 bits.
void Mesh::AppendSubMeshTriangles(LabelledUInt32Vector& triangles, std::uint32_t submesh) const
{
    if (submesh >= GetSubMeshCount())
    {
        LogError("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& range = m_SubMeshes[submesh];
    const std::uint16_t* indices = GetSubMeshIndices(submesh);
    if (range.isTriStrip != 0)
    {
        AppendStripAsTriangles(indices, static_cast<int>(range.indexCount), triangles);
        return;
    }
    const std::size_t start = triangles.size();
    if (!triangles.SetSize(start + range.indexCount))
        return;
    std::copy(indices, indices + range.indexCount, triangles.begin() + start);
}

void Mesh::GetSubMeshTriangles(LabelledUInt32Vector& triangles, std::uint32_t submesh) const
{
    triangles.clear();
    AppendSubMeshTriangles(triangles, submesh);
}

// Gives the strip as stored, without unrolling it. A submesh held as a triangle list leaves the
// array empty and logs nothing, so an empty result is not in itself an error.
void Mesh::GetTriangleStrip(LabelledUInt32Vector& strip, std::uint32_t submesh) const
{
    strip.clear();
    if (submesh >= GetSubMeshCount())
    {
        LogError("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& range = m_SubMeshes[submesh];
    if (range.isTriStrip == 0 || !strip.SetSize(range.indexCount))
        return;
    const std::uint16_t* indices = GetSubMeshIndices(submesh);
    std::copy(indices, indices + range.indexCount, strip.begin());
}

// Triangles are numbered across all submeshes in order, so triangle 2 is entries 6 to 8 of the
// joined list. That list is built again on each call; a loop over many triangles is cheaper with
// one call to GetTriangles.
bool Mesh::GetTriangle(std::uint32_t triangle, std::uint32_t (&indices)[3]) const
{
    LabelledUInt32Vector triangles(kMemGeometryTemp);
    GetTriangles(triangles);
    if (triangle >= triangles.size() / 3)
        return false;
    std::copy(triangles.begin() + std::size_t{triangle} * 3, triangles.begin() + std::size_t{triangle} * 3 + 3,
              indices);
    return true;
}

void Mesh::GetVertices(Vector3f* out) const
{
    CopyChannel(m_VertexData.GetChannelVector3f(kShaderChannelVertex), GetVertexCount(), out);
}

void Mesh::GetNormals(Vector3f* out) const
{
    CopyChannel(m_VertexData.GetChannelVector3f(kShaderChannelNormal), GetVertexCount(), out);
}

void Mesh::GetTangents(Vector4f* out) const
{
    CopyChannel(m_VertexData.GetChannelVector4f(kShaderChannelTangent), GetVertexCount(), out);
}

// Set 0 is the first texture coordinate channel and any other number the second, the same choice
// that SetUV makes.
void Mesh::GetUV(int set, Vector2f* out) const
{
    CopyChannel(m_VertexData.GetChannelVector2f(set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1),
                GetVertexCount(), out);
}

void Mesh::GetColors(ColorRGBAf* out) const
{
    // CopyChannel reads and writes one type, so the conversion from stored bytes to floats needs a
    // loop of its own. Without a colour channel out is left as it was.
    StrideIterator<ColorRGBA32> from = m_VertexData.GetChannelColor32(kShaderChannelColor);
    if (from.GetPointer() == nullptr)
        return;
    for (std::uint32_t i = 0; i < GetVertexCount(); ++i, ++from)
        out[i] = ColorRGBAf::FromBytes(*from);
}

void Mesh::GetColors32(ColorRGBA32* out) const
{
    CopyChannel(m_VertexData.GetChannelColor32(kShaderChannelColor), GetVertexCount(), out);
}

// ---- Change announcement and dirty marking ----

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    // A user may leave the list while it handles the message.
    const IntrusiveListNode<Object>* node = m_ObjectUsers.front();
    while (node != nullptr && node != m_ObjectUsers.end())
    {
        // Read before the call, because the node's own links may have changed by the time the
        // handler returns.
        const IntrusiveListNode<Object>* next = node->GetNext();
        if (Component* component = DynamicCast<Component>(node->GetData()))
        {
            MessageData data;
            component->HandleMessage(message, data);
        }
        node = next;
    }
}

// Each node leads to a Mesh pointer that somebody else holds. Setting it to null keeps the holder
// from using a deleted mesh. The nodes stay linked; the destructor clears the list itself.
void Mesh::ForgetIntermediateUsers()
{
    for (const IntrusiveListNode<Mesh*>* node = m_IntermediateUsers.front();
         node != nullptr && node != m_IntermediateUsers.end(); node = node->GetNext())
        *node->GetData() = nullptr;
}

// Any changed channel flags the vertices for upload, but only new positions or indices also
// outdate the collision mesh and the bone bounds. A change of normals therefore costs an upload
// and no more. With 0 and false, as SetBoneWeights calls it, nothing is flagged and users are only
// notified.
void Mesh::SetChannelsDirty(std::uint32_t channelsChanged, bool indicesChanged)
{
    m_VerticesDirty |= channelsChanged != 0;
    m_IndicesDirty |= indicesChanged;
    if ((channelsChanged & kPositionBit) != 0 || indicesChanged)
    {
        m_CollisionMesh.MarkDirty();
        m_CachedBonesAABB.clear();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

// Waits for the sync point recorded for this mesh, so it must come before a write to data the
// device may still be reading. The flag is dropped even when there is no device, and further calls
// return at once until a new fence is set.
void Mesh::WaitOnUseFence()
{
    if (!m_HasUseFence)
        return;
    if (IsGfxDevice())
        GetGfxDevice().WaitForSyncPoint(static_cast<int>(m_UseFence));
    m_HasUseFence = false;
}

// ---- Vertices ----

std::uint32_t Mesh::ResizeVertices(std::uint32_t count, std::uint32_t channels, const VertexStreamLayout* layout)
{
    // The result holds the channels that are new: going from mask 5 to mask 7 gives 2. Zero can
    // thus mean no change, a failed resize, or a resize that added no channel.
    const std::uint32_t oldChannels = GetChannelMask();
    if (channels == oldChannels && count == GetVertexCount())
        return 0;
    WaitOnUseFence();
    if (!m_VertexData.Resize(count, channels, layout))
        return 0;
    // A skin has one record per vertex, so it follows the new count. A mesh without a skin stays
    // without one.
    if (!m_Skin.empty())
        m_Skin.SetSizeFilled(count, BoneInfluence());
    return channels & ~oldChannels;
}

// Adds channels to those present and removes none, with the vertex count unchanged. It writes no
// values itself: the caller must fill the channels named in the result, as SetChannel and
// EnsureDeviceChannels do. Zero means that nothing was missing or that the resize failed.
std::uint32_t Mesh::FormatVertices(std::uint32_t channels)
{
    const std::uint32_t added = channels & ~GetChannelMask();
    if (added == 0)
        return 0;
    WaitOnUseFence();
    if (!m_VertexData.Resize(GetVertexCount(), GetChannelMask() | added))
        return 0;
    NotifyObjectUsers(kOnDidModifyMesh);
    return added;
}

// Works on vertices first to first + count - 1 and on the channels in the mask that the mesh
// really has. Most defaults are zero, but colours become white and the second texture coordinates
// copy the first.
void Mesh::FillVertexDefaults(std::uint32_t first, std::uint32_t count, std::uint32_t channels)
{
    const std::uint32_t end = first + count;
    // The iterator's type is left open so that one lambda serves channels of different value
    // types.
    const auto fill = [&](int channel, auto iterator, const auto& value) {
        if ((channels & ChannelBit(channel)) == 0 || iterator.GetPointer() == nullptr)
            return;
        for (std::uint32_t i = first; i < end; ++i)
            iterator[i] = value;
    };
    fill(kShaderChannelVertex, m_VertexData.GetChannelVector3f(kShaderChannelVertex), Vector3f(0.0f, 0.0f, 0.0f));
    fill(kShaderChannelNormal, m_VertexData.GetChannelVector3f(kShaderChannelNormal), Vector3f(0.0f, 0.0f, 0.0f));
    fill(kShaderChannelColor, m_VertexData.GetChannelColor32(kShaderChannelColor), kWhite32);
    fill(kShaderChannelTexCoord0, m_VertexData.GetChannelVector2f(kShaderChannelTexCoord0), Vector2f(0.0f, 0.0f));
    fill(kShaderChannelTangent, m_VertexData.GetChannelVector4f(kShaderChannelTangent),
         Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    if ((channels & kUV2Bit) == 0)
        return;
    const StrideIterator<Vector2f> uv = m_VertexData.GetChannelVector2f(kShaderChannelTexCoord0);
    const StrideIterator<Vector2f> uv2 = m_VertexData.GetChannelVector2f(kShaderChannelTexCoord1);
    if (uv2.GetPointer() == nullptr)
        return;
    // This runs after the first set was filled above, so when both sets are new the copy reads
    // values already written.
    for (std::uint32_t i = first; i < end; ++i)
        uv2[i] = uv.GetPointer() != nullptr ? uv[i] : Vector2f(0.0f, 0.0f);
}

void Mesh::SetVertices(const Vector3f* positions, std::uint32_t count)
{
    if (count > kMaxVertexCount)
    {
        LogError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    if (positions == nullptr && count != 0)
    {
        LogError("Failed setting vertices. vertices is NULL");
        return;
    }
    const std::uint32_t oldCount = GetVertexCount();
    // A smaller count is refused while an index still refers to a vertex that would go, so the
    // stored triangles stay valid. For a new count of 100, index 99 passes and index 100 does not.
    if (count < oldCount)
    {
        const std::uint16_t* indices = IndexData();
        if (std::any_of(indices, indices + IndexCount(), [count](std::uint16_t index) { return index >= count; }))
        {
            LogError("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced "
                     "by the triangles array.");
            return;
        }
    }
    WaitOnUseFence();
    if (count != oldCount)
    {
        const std::uint32_t channels = GetChannelMask() | kPositionBit;
        // A return of 0 does not tell failure from a resize without new channels, so the vertex
        // count decides.
        if (ResizeVertices(count, channels) == 0 && GetVertexCount() != count)
            return;
        // Vertices added to a mesh emptied with its layout kept get defaults too:
        // nothing else would write their other channels.
        if (count > oldCount && (channels & ~kPositionBit) != 0)
            FillVertexDefaults(oldCount, count - oldCount, channels & ~kPositionBit);
    }
    // Taken after the resize, since that can move the data and change its layout.
    StrideIterator<Vector3f> to = m_VertexData.GetChannelVector3f(kShaderChannelVertex);
    for (std::uint32_t i = 0; i < count; ++i, ++to)
        *to = positions[i];
    SetChannelsDirty(kPositionBit, false);
    // Positions replaced at the same count leave the bounds as they were; the caller then has to
    // call RecalculateBounds or SetBounds.
    if (count != oldCount)
        RecalculateBounds();
}

// The common body of the setters for the channels other than positions. A null or empty array
// removes the channel; otherwise there must be one value per vertex. What convert returns is
// stored byte for byte, so its type must match the channel's stored format.
template <class T, class Convert>
void Mesh::SetChannel(int channel, const char* name, const T* values, std::uint32_t count, Convert convert)
{
    WaitOnUseFence();
    const std::uint32_t bit = ChannelBit(channel);
    if (values != nullptr && count > 0)
    {
        if (count != GetVertexCount())
        {
            LogError(OutOfBoundsMessage(name).c_str());
            return;
        }
        // The channel is known to be absent here, so a result of 0 can only mean that the resize
        // failed.
        if (!m_VertexData.GetChannel(channel).IsPresent() && FormatVertices(GetChannelMask() | bit) == 0)
            return;
        // Read after FormatVertices, because a new channel can change the offsets and the stride.
        const ChannelInfo& info = m_VertexData.GetChannel(channel);
        std::uint8_t* to = m_VertexData.GetDataPtr() + info.offset;
        for (std::uint32_t i = 0; i < count; ++i, to += info.stride)
        {
            const auto value = convert(values[i]);
            // The target is a byte address that advances by the stride, so the value is copied as
            // bytes and not assigned through a typed pointer.
            std::memcpy(to, &value, sizeof(value));
        }
    }
    else
    {
        // Scripts remove a channel by setting an empty array.
        ResizeVertices(GetVertexCount(), GetChannelMask() & ~bit);
    }
    SetChannelsDirty(bit, false);
}

namespace
{
// The convert argument for channels that are supplied in the type they are stored in.
template <class T> T AsIs(const T& value)
{
    return value;
}
} // namespace

void Mesh::SetNormals(const Vector3f* normals, std::uint32_t count)
{
    SetChannel(kShaderChannelNormal, "normals", normals, count, AsIs<Vector3f>);
}

void Mesh::SetTangents(const Vector4f* tangents, std::uint32_t count)
{
    SetChannel(kShaderChannelTangent, "tangents", tangents, count, AsIs<Vector4f>);
}

void Mesh::SetUV(int set, const Vector2f* uvs, std::uint32_t count)
{
    if (set == 0)
        SetChannel(kShaderChannelTexCoord0, "uv", uvs, count, AsIs<Vector2f>);
    else
        SetChannel(kShaderChannelTexCoord1, "uv2", uvs, count, AsIs<Vector2f>);
}

// Float colours are converted to the byte form that SetColors32 stores unchanged, so both setters
// fill the same channel.
void Mesh::SetColors(const ColorRGBAf* colors, std::uint32_t count)
{
    SetChannel(kShaderChannelColor, "colors", colors, count, ColorRGBABytes::FromColorRGBA);
}

void Mesh::SetColors32(const ColorRGBA32* colors, std::uint32_t count)
{
    SetChannel(kShaderChannelColor, "colors", colors, count, AsIs<ColorRGBA32>);
}

// ---- Skin ----

bool Mesh::SetBoneWeights(const BoneInfluence* influences, std::uint32_t count)
{
    WaitOnUseFence();
    // Dropped ahead of the checks: a refused call leaves m_Skin as it was and costs only a rebuild
    // of the cached forms.
    ClearSkinCache();
    if (count == 0 || influences == nullptr)
    {
        m_Skin.clear();
        return true;
    }
    if (count != GetVertexCount())
    {
        LogError(OutOfBoundsMessage("boneWeights").c_str());
        return false;
    }
    if (HasNegativeBoneIndex(influences, count))
    {
        LogError("Mesh.boneWeights holds a negative bone index.");
        return false;
    }
    if (!m_Skin.Assign(influences, influences + count))
        return false;
    SetChannelsDirty(0, false);
    return true;
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, std::uint32_t count)
{
    if (count == 0 || poses == nullptr)
        m_BindPose.clear();
    else
        m_BindPose.Assign(poses, poses + count);
}

// An empty array or a highest index of -1 stands for "not worked out yet"; the getters below
// rebuild each from the skin when next asked.
void Mesh::ClearSkinCache()
{
    m_CachedBonesAABB.clear();
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
}

// The record type depends on the argument: BoneInfluence for 4, BoneInfluence2 for 2 and a bare
// bone index for 1, so the caller must cast to match. The pointer leads into the mesh's own arrays
// and must not be kept across a change of the skin. Any other count, or a mesh without a skin,
// gives null.
const void* Mesh::GetSkinInfluences(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        if (m_CachedSkin2.empty() && m_CachedSkin2.SetSize(m_Skin.size()))
        {
            for (std::size_t i = 0; i < m_Skin.size(); ++i)
            {
                const BoneInfluence& from = m_Skin[i];
                // The first two weights are scaled to add up to 1 again after the other two are
                // dropped: 0.5 and 0.3 become 0.625 and 0.375.
                const float sum = from.weight[0] + from.weight[1];
                BoneInfluence2& to = m_CachedSkin2[i];
                // Two zero weights would divide by zero: the first bone takes it all.
                to.weight0 = sum != 0.0f ? from.weight[0] / sum : 1.0f;
                to.weight1 = sum != 0.0f ? from.weight[1] / sum : 0.0f;
                to.boneIndex0 = from.boneIndex[0];
                to.boneIndex1 = from.boneIndex[1];
            }
        }
        // Still empty at this point means that the array could not be allocated.
        return m_CachedSkin2.empty() ? nullptr : m_CachedSkin2.data();
    case 1:
        if (m_CachedSkin1.empty() && m_CachedSkin1.SetSize(m_Skin.size()))
            for (std::size_t i = 0; i < m_Skin.size(); ++i)
                m_CachedSkin1[i] = m_Skin[i].boneIndex[0];
        return m_CachedSkin1.empty() ? nullptr : m_CachedSkin1.data();
    default:
        return nullptr;
    }
}

std::int32_t Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        // Starting from 0 replaces the -1 mark even for a mesh without a skin, which then reports
        // 0 and is not scanned again.
        m_MaxBoneIndex = 0;
        for (const BoneInfluence& influence : m_Skin)
            for (std::int32_t index : influence.boneIndex)
                m_MaxBoneIndex = std::max(m_MaxBoneIndex, index);
    }
    return m_MaxBoneIndex;
}

// Each box bounds, in its bone's own space, the vertices that the bone moves; the bind pose takes
// a vertex there. A cache as long as the bind pose array counts as filled, and SetChannelsDirty
// empties it when positions or indices change.
const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    if (m_CachedBonesAABB.size() == m_BindPose.size())
        return m_CachedBonesAABB;
    if (!m_CachedBonesAABB.SetSize(m_BindPose.size()))
        return m_CachedBonesAABB;
    // A bone that no vertex is weighted to keeps this empty box, so readers must expect invalid
    // boxes.
    std::fill(m_CachedBonesAABB.begin(), m_CachedBonesAABB.end(), MinMaxAABB());
    StrideIterator<Vector3f> position = m_VertexData.GetChannelVector3f(kShaderChannelVertex);
    if (position.GetPointer() == nullptr)
        return m_CachedBonesAABB;
    // The smaller count keeps both arrays in range; without a skin the loop does not run.
    const std::size_t count = std::min<std::size_t>(GetVertexCount(), m_Skin.size());
    for (std::size_t v = 0; v < count; ++v, ++position)
    {
        const BoneInfluence& influence = m_Skin[v];
        for (int k = 0; k < 4; ++k)
        {
            const std::int32_t bone = influence.boneIndex[k];
            // A bone without a bind pose has no space to bound the vertex in.
            if (influence.weight[k] <= 0.0f || bone < 0 || static_cast<std::size_t>(bone) >= m_BindPose.size())
                continue;
            m_CachedBonesAABB[bone].Encapsulate(m_BindPose[bone].MultiplyPoint3(*position));
        }
    }
    return m_CachedBonesAABB;
}

// ---- Indices and submeshes ----

bool Mesh::ResizeSubMeshIndexRange(std::uint32_t submesh, std::uint32_t count)
{
    // Makes room for count indices in one submesh and slides the later ones along. With submeshes
    // of 6 and 3 indices, growing the first to 9 moves the 6 tail bytes from offset 12 to 18, the
    // buffer goes from 18 to 24 bytes, and the second submesh then starts at byte 18.
    SubMesh& range = m_SubMeshes[submesh];
    const std::size_t oldBytes = std::size_t{range.indexCount} * 2;
    const std::size_t newBytes = std::size_t{count} * 2;
    const std::size_t tailStart = range.firstByte + oldBytes;
    const std::size_t tailBytes = m_IndexBuffer.size() - tailStart;
    const std::size_t newSize = m_IndexBuffer.size() - oldBytes + newBytes;
    // The byte offsets in the submeshes are 32 bits wide, so the buffer may not outgrow them.
    if (newSize > std::numeric_limits<std::uint32_t>::max())
        return false;
    // Growth has to come before the move, so that the tail has somewhere to go. Shrinking waits
    // until after it, or the end of the tail would be cut off before it was moved.
    if (newBytes > oldBytes && !m_IndexBuffer.SetSize(newSize))
        return false;
    // An empty buffer has no storage: there is nothing to move then.
    if (tailBytes > 0)
        std::memmove(m_IndexBuffer.data() + range.firstByte + newBytes, m_IndexBuffer.data() + tailStart, tailBytes);
    m_IndexBuffer.SetSize(newSize);
    range.indexCount = count;
    // Each start is worked out from the submesh before it, so the loop must run upwards and only
    // after the new indexCount is stored.
    for (std::uint32_t j = submesh + 1; j < GetSubMeshCount(); ++j)
        m_SubMeshes[j].firstByte = m_SubMeshes[j - 1].firstByte + 2 * m_SubMeshes[j - 1].indexCount;
    return true;
}

// Replaces the indices of one submesh. The input is checked before anything is changed, so a
// refused call leaves the mesh as it was.
bool Mesh::SetTriangles(const void* indices, std::uint32_t count, std::uint32_t submesh, std::uint32_t flags)
{
    // With this flag the call only makes room: the indices argument is not read and may be null.
    const bool sizeOnly = (flags & kTrianglesSizeOnly) != 0;
    const bool strip = (flags & kTrianglesStrip) != 0;
    const bool sixteenBit = (flags & kTriangles16Bit) != 0;
    if (indices == nullptr && count > 0 && !sizeOnly)
    {
        LogError("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh >= GetSubMeshCount())
    {
        LogError("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    // A strip may have any length, since each index after the second continues it; only a list
    // comes in threes.
    if (!strip && count % 3 != 0)
    {
        LogError("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    if (!sizeOnly)
    {
        // At full width: a 32-bit index is stored as its low 16 bits only after this check.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (ReadIndex(indices, i, sixteenBit) >= GetVertexCount())
            {
                LogError("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }
    WaitOnUseFence();
    if (!ResizeSubMeshIndexRange(submesh, count))
        return false;
    SubMesh& range = m_SubMeshes[submesh];
    range.isTriStrip = strip ? 1 : 0;
    // Taken after the resize, which may have moved the whole buffer.
    auto* stored = reinterpret_cast<std::uint16_t*>(m_IndexBuffer.data() + range.firstByte);
    if (!sizeOnly)
        for (std::uint32_t i = 0; i < count; ++i)
            stored[i] = static_cast<std::uint16_t>(ReadIndex(indices, i, sixteenBit));
    // A list of 12 indices is 4 triangles. In a strip, triangles that repeat a vertex only join
    // its parts and are not counted.
    range.triangleCount = strip ? static_cast<std::uint32_t>(
                                      CountNonDegenerateStripTriangles(stored, static_cast<int>(count)))
                                : count / 3;
    // This flag saves the scan of the indices: the submesh claims every vertex and takes the
    // mesh's bounds as they stand at this moment.
    if ((flags & kTrianglesWholeMeshRange) != 0)
    {
        range.firstVertex = 0;
        range.vertexCount = GetVertexCount();
        range.localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(submesh);
        RecalculateSubMeshBounds(submesh);
        NotifyObjectUsers(kOnDidModifyMeshBounds);
    }
    if ((flags & kTrianglesDirtyCollision) != 0)
        m_CollisionMesh.MarkDirty();
    SetChannelsDirty(0, true);
    return true;
}

void Mesh::UpdateSubMeshVertexRange(std::uint32_t submesh)
{
    SubMesh& range = m_SubMeshes[submesh];
    // Without indices there is no lowest or highest element to read, so the empty range is set by
    // hand.
    if (range.indexCount == 0)
    {
        range.firstVertex = 0;
        range.vertexCount = 0;
        return;
    }
    const std::uint16_t* indices = GetSubMeshIndices(submesh);
    const auto [lowest, highest] = std::minmax_element(indices, indices + range.indexCount);
    range.firstVertex = *lowest;
    // Both ends count, and so do unused vertices between them: indices 4, 9 and 6 give firstVertex
    // 4 and vertexCount 6.
    range.vertexCount = std::uint32_t {*highest} - *lowest + 1;
}

void Mesh::RecalculateSubMeshBounds(std::uint32_t submesh)
{
    SubMesh& range = m_SubMeshes[submesh];
    MinMaxAABB box;
    const StrideIterator<Vector3f> positions = m_VertexData.GetChannelVector3f(kShaderChannelVertex);
    if (positions.GetPointer() != nullptr)
    {
        // Grown in locals, not through the box, so the running corners stay in
        // registers across the whole index list.
        Vector3f low = box.m_Min;
        Vector3f high = box.m_Max;
        const std::uint16_t* indices = GetSubMeshIndices(submesh);
        const std::uint32_t vertexCount = GetVertexCount();
        for (std::uint32_t i = 0; i < range.indexCount; ++i)
        {
            // Such an index has no position to read; it is left out and the others are still
            // bounded.
            if (indices[i] >= vertexCount)
                continue;
            const Vector3f& p = positions[indices[i]];
            low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        // If no index was usable, the corners are still those of an empty box, which BoundsOf
        // turns into zero bounds.
        box = MinMaxAABB(low, high);
    }
    range.localAABB = BoundsOf(box);
}

void Mesh::SetSubMeshCount(std::uint32_t count)
{
    WaitOnUseFence();
    const std::uint32_t old = GetSubMeshCount();
    if (count == old)
        return;
    if (count < old)
    {
        // Because the ranges lie back to back, the start of the first dropped submesh is the end
        // of the last one kept. It must be read before the submesh array shrinks.
        m_IndexBuffer.SetSize(count == 0 ? 0 : m_SubMeshes[count].firstByte);
        m_SubMeshes.SetSize(count);
        return;
    }
    SubMesh appended;
    // New submeshes are empty and all start at the end of the buffer, which keeps the ranges
    // joined: with 24 bytes of indices, each new one starts at byte 24.
    appended.firstByte = static_cast<std::uint32_t>(m_IndexBuffer.size());
    if (!m_SubMeshes.SetSizeFilled(count, appended))
        return;
    RecalculateBounds();
}

// Resets the data but flags nothing and tells nobody; Clear adds that part. One empty submesh
// remains, as in a new mesh. With keepVertexLayout the vertices go but the channel mask stays, so
// a later SetVertices brings the same channels back.
void Mesh::ClearGeometry(bool keepVertexLayout)
{
    m_SubMeshes.SetSize(1);
    m_SubMeshes[0] = SubMesh();
    m_IndexBuffer.clear();
    if (!keepVertexLayout)
        m_VertexData.Clear();
    else if (GetVertexCount() != 0)
        m_VertexData.Resize(0, GetChannelMask());
    m_Skin.clear();
    ClearSkinCache();
}

void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnUseFence();
    // Read before the data goes, since the layout may go with it; the channels that were there are
    // the ones reported as changed.
    const std::uint32_t previousChannels = GetChannelMask();
    ClearGeometry(keepVertexLayout);
    SetChannelsDirty(previousChannels, true);
}

// ---- Bounds and derived data ----

void Mesh::SetBounds(const AABB& bounds)
{
    // Only the mesh's own box is replaced. The submesh boxes stay as they are, and the next
    // RecalculateBounds overwrites this value.
    m_LocalAABB = bounds;
    NotifyObjectUsers(kOnDidModifyMeshBounds);
}

// The mesh's box covers each vertex, whether an index uses it or not, while a submesh's box covers
// only the vertices its indices name. The two can therefore differ even with a single submesh.
void Mesh::RecalculateBounds()
{
    MinMaxAABB box;
    StrideIterator<Vector3f> position = m_VertexData.GetChannelVector3f(kShaderChannelVertex);
    if (position.GetPointer() != nullptr)
        for (std::uint32_t i = 0; i < GetVertexCount(); ++i, ++position)
            box.Encapsulate(*position);
    m_LocalAABB = BoundsOf(box);
    for (std::uint32_t i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubMeshBounds(i);
    NotifyObjectUsers(kOnDidModifyMeshBounds);
}

void Mesh::RecalculateNormals()
{
    // A missing normal channel is added first. If that fails, or there are no vertices, the
    // calculation is skipped.
    if (GetVertexCount() != 0 && (m_VertexData.HasChannel(kShaderChannelNormal) || FormatVertices(kNormalBit) != 0))
    {
        LabelledUInt32Vector triangles(kMemGeometryTemp);
        GetTriangles(triangles);
        // Offsets, strides and the data pointer are read only now, since adding the normal channel
        // can change all of them.
        const ChannelInfo& positions = m_VertexData.GetChannel(kShaderChannelVertex);
        const ChannelInfo& normals = m_VertexData.GetChannel(kShaderChannelNormal);
        std::uint8_t* data = m_VertexData.GetDataPtr();
        CalculateNormals({reinterpret_cast<Vector3f*>(data + positions.offset), positions.stride},
                         reinterpret_cast<const std::int32_t*>(triangles.data()), GetVertexCount(),
                         triangles.size() / 3, {reinterpret_cast<Vector3f*>(data + normals.offset), normals.stride});
    }
    SetChannelsDirty(kNormalBit, false);
}

// Turns triangle lists into strips, one submesh at a time. Submeshes that are strips already, or
// have no indices, are passed over.
void Mesh::Optimize()
{
    WaitOnUseFence();
    RecalculateBounds();
    LabelledUInt32Vector triangles(kMemGeometryTemp);
    LabelledUInt32Vector strip(kMemGeometryTemp);
    for (std::uint32_t i = 0; i < GetSubMeshCount(); ++i)
    {
        if (m_SubMeshes[i].isTriStrip != 0 || m_SubMeshes[i].indexCount == 0)
            continue;
        GetSubMeshTriangles(triangles, i);
        // A result of 0 leaves the submesh as a list. Otherwise SetTriangles stores the strip and
        // shifts the later submeshes, which the loop allows for by looking each range up afresh.
        if (StripifyTriangles(triangles.data(), static_cast<int>(triangles.size()), strip) != 0)
            SetTriangles(strip.data(), static_cast<std::uint32_t>(strip.size()), i,
                         kTrianglesStrip | kTrianglesDirtyCollision);
    }
    SetChannelsDirty(0, true);
}

// ---- Copies ----

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const VertexData& from = source.m_VertexData;
    const std::uint32_t count = from.GetVertexCount();
    WaitOnUseFence();
    // Always laid out anew from the source's streams, so the blocks match byte for byte.
    if (!m_VertexData.Resize(count, from.GetChannelMask(), &from.GetStreams()))
        return;
    if (count != 0)
        std::memcpy(m_VertexData.GetDataPtr(), from.GetDataPtr(),
                    std::min(m_VertexData.GetDataSize(), from.GetDataSize()));

    // Normals need the inverse transpose to stay at right angles to the surface under uneven
    // scale. If the matrix doubles x, this one halves it; for a plain rotation the two are the
    // same.
    Matrix3x3f normalMatrix = Matrix3x3FromMatrix4x4(matrix);
    InvertTransposeMatrix3x3(normalMatrix);
    StrideIterator<Vector3f> position = m_VertexData.GetChannelVector3f(kShaderChannelVertex);
    StrideIterator<Vector3f> normal = m_VertexData.GetChannelVector3f(kShaderChannelNormal);
    StrideIterator<Vector4f> tangent = m_VertexData.GetChannelVector4f(kShaderChannelTangent);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (position.GetPointer() != nullptr)
            position[i] = matrix.MultiplyPoint3(position[i]);
        // The normal matrix can change a vector's length, so the result is brought back to unit
        // length.
        if (normal.GetPointer() != nullptr)
            normal[i] = NormalizeSafe(normalMatrix.MultiplyVector3(normal[i]));
        if (tangent.GetPointer() != nullptr)
        {
            const Vector4f t = tangent[i];
            const Vector3f xyz = NormalizeSafe(normalMatrix.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
            // Only x, y and z are a direction; w is carried over unchanged.
            tangent[i] = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
        }
    }
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_Skin = source.m_Skin;
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(from.GetChannelMask(), true);
    // The two-bone and one-bone forms were built from the skin that has just been replaced.
    ClearSkinCache();
}

// Gives a filter a mesh of its own. m_OwnerFilterID records which filter a copy was made for, so
// asking again with that copy returns it instead of copying once more. A null filter counts as ID
// 0.
Mesh* Mesh::InstantiateForFilter(Mesh* mesh, Object* filter)
{
    const int filterID = filter != nullptr ? filter->GetInstanceID() : 0;
    if (mesh != nullptr && mesh->m_OwnerFilterID == filterID)
        return mesh;
    // This only logs; the copy is still made.
    if (!GetPlayingFlag())
        LogConsoleMessageString("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak "
                                "meshes. Please use MeshFilter.sharedMesh instead.",
                                0, kSourcePath, 0, kLogError, filterID);
    auto* copy = static_cast<Mesh*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    copy->Reset();
    // With nothing to copy, the filter gets an empty mesh under its own name, and FinishLoad is
    // called here directly.
    if (mesh == nullptr)
    {
        copy->SetName(filter != nullptr ? filter->GetName() : "");
        copy->m_OwnerFilterID = filterID;
        copy->FinishLoad(kAwakeCreated);
        return copy;
    }
    CopySerializedState(*mesh, *copy);
    copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
    copy->m_OwnerFilterID = filterID;
    return copy;
}

// ---- Device buffers ----

void Mesh::EnsureDeviceChannels(std::uint32_t channels)
{
    // Only colours and second texture coordinates are made up when a mesh lacks them. Other absent
    // channels are not added, and FillVertexBufferData reports them as missing, apart from
    // positions.
    const std::uint32_t wanted = channels & (kColorBit | kUV2Bit);
    const std::uint32_t added = FormatVertices(GetChannelMask() | wanted);
    if (added != 0)
        FillVertexDefaults(0, GetVertexCount(), added);
}

// Describes the vertex data by pointers into the mesh, without a copy, so the result must be used
// before the vertices are next resized or cleared.
VertexBufferData Mesh::FillVertexBufferData(std::uint32_t channels, std::uint32_t& missingChannels)
{
    // Comes first, because adding channels can change the layout and the address read below.
    EnsureDeviceChannels(channels);
    VertexBufferData data;
    missingChannels = 0;
    // The device takes one stride for every channel: that of the positions'
    // stream. A channel a stored layout put in a stream of another stride is
    // reported missing rather than read at the wrong stride.
    const std::uint32_t stride = m_VertexData.GetChannel(kShaderChannelVertex).stride;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channels & ChannelBit(channel)) == 0)
            continue;
        const ChannelInfo& info = m_VertexData.GetChannel(channel);
        if (!info.IsPresent() || m_VertexData.GetDataPtr() == nullptr || info.stride != stride)
        {
            // Absent positions are not reported; their pointer is just not set here.
            if (channel != kShaderChannelVertex)
                missingChannels |= ChannelBit(channel);
            continue;
        }
        data.channels[channel] = m_VertexData.GetDataPtr() + info.offset;
    }
    data.stride = static_cast<int>(stride);
    for (int i = 0; i < kMaxVertexStreams; ++i)
    {
        const StreamInfo& stream = m_VertexData.GetStreams().streams[i];
        data.streams[i] = {stream.channelMask, static_cast<int>(stream.offset), static_cast<int>(stream.stride), 0};
    }
    data.vertexCount = static_cast<int>(GetVertexCount());
    return data;
}

IndexBufferData Mesh::GetIndexBufferData() const
{
    IndexBufferData data;
    data.indices = IndexData();
    // The count covers all submeshes together, since they share one buffer.
    data.count = static_cast<int>(IndexCount());
    return data;
}

// A number past the end gives the last submesh: of three submeshes, asking for 7 gives number 2. A
// mesh without submeshes gives a shared empty record, so there is still something to refer to.
const SubMesh& Mesh::GetSubMeshClamped(std::uint32_t submesh) const
{
    static const SubMesh kEmpty;
    if (m_SubMeshes.empty())
        return kEmpty;
    return m_SubMeshes[std::min<std::size_t>(submesh, m_SubMeshes.size() - 1)];
}

// Uploads only what is out of date and reports which of the wanted channels the buffer lacks. Null
// means that there are no indices or no buffer to fill.
VBO* Mesh::GetSharedVBO(std::uint32_t wantedChannels, std::uint32_t& missingChannels)
{
    missingChannels = 0;
    if (m_IndexBuffer.empty() || m_VBO == nullptr)
        return nullptr;
    if (wantedChannels == 0)
        wantedChannels = kPositionBit;
    // Channels once uploaded stay in the set, so callers with different needs do not force an
    // upload in turn. If the buffer holds mask 1 and 8 is wanted, 9 is uploaded, and a later
    // request for 1 is served as it stands.
    const std::uint32_t upload = wantedChannels | m_ChannelsInVBO;
    if (!m_VerticesDirty && !m_IndicesDirty && upload == m_ChannelsInVBO)
    {
        // The gaps are remembered from the last upload and cut down to what this caller asked for.
        missingChannels = m_MissingChannelsInVBO & wantedChannels;
        return m_VBO;
    }
    std::uint32_t missing = 0;
    const VertexBufferData vertices = FillVertexBufferData(upload, missing);
    if (m_VerticesDirty || upload != m_ChannelsInVBO)
        m_VBO->UpdateVertexData(vertices);
    if (m_IndicesDirty)
        m_VBO->UpdateIndexData(GetIndexBufferData());
    // The record and the flags change only after the upload, so they describe what the buffer now
    // holds.
    m_ChannelsInVBO = upload;
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_MissingChannelsInVBO = missing;
    missingChannels = missing & wantedChannels;
    return m_VBO;
}

// Fills a buffer that the caller supplies, in full on each call. The dirty flags and
// m_ChannelsInVBO describe the shared buffer, so they are neither read nor changed here.
bool Mesh::UploadToVBO(std::uint32_t channels, std::uint32_t& missingChannels, VBO& vbo)
{
    missingChannels = 0;
    if (m_IndexBuffer.empty())
        return false;
    vbo.UpdateVertexData(FillVertexBufferData(channels, missingChannels));
    vbo.UpdateIndexData(GetIndexBufferData());
    return true;
}

// ---- Loading ----

void Mesh::ValidateLoadedGeometry()
{
    // Holds stored data to the rules that the setters apply to their input: whole 16-bit indices,
    // no more vertices than the limit, a skin that is empty or has one record per vertex, and no
    // index past the vertices.
    const std::uint32_t vertexCount = GetVertexCount();
    const std::uint16_t* indices = IndexData();
    bool valid = (m_IndexBuffer.size() % 2) == 0 && vertexCount <= kMaxVertexCount &&
                 (m_Skin.empty() || m_Skin.size() == vertexCount) &&
                 std::all_of(indices, indices + IndexCount(), [&](std::uint16_t i) { return i < vertexCount; });
    // Each submesh must start where the one before it ends and stay inside the buffer: with 6 and
    // 3 indices, the starts must be 0 and 12. The sum is kept in 64 bits, as large 32-bit counts
    // could wrap round and seem to fit.
    std::uint64_t expectedByte = 0;
    for (const SubMesh& range : m_SubMeshes)
    {
        valid = valid && range.firstByte == expectedByte &&
                expectedByte + std::uint64_t{range.indexCount} * 2 <= m_IndexBuffer.size();
        expectedByte += std::uint64_t{range.indexCount} * 2;
    }
    valid = valid && !HasNegativeBoneIndex(m_Skin.data(), static_cast<std::uint32_t>(m_Skin.size()));
    if (valid)
        return;
    LogError("The mesh data is damaged: its submeshes, indices or skin do not fit its vertices. The mesh is left "
             "empty.");
    // The vertex layout is dropped as well, since it came with the same data.
    ClearGeometry(false);
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)
