/*
 * Skins the visible renderers' meshes and draws the result. PrepareSkin fills a SkinningRecord
 * with source vertices, bone palette and channel offsets, SkinMesh hands it to the device, and
 * Render draws from the vertex buffer. SkinAllVisible(false) must come before the cloth step and
 * UploadClothVertices after it, because the list of prepared renderers and their processor copies
 * carry the work from one to the other. SkinAllVisible(true) replaces that list, so it must not
 * run between the two. A renderer that still needs skinning when it is drawn goes through
 * SkinSingle.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinningRecord.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ScratchArray.h"

namespace
{
// The devices here finish every skinning job before the batch ends, so their
// fence is always 0 and waiting on it returns at once.
constexpr std::uint32_t kSkinningFence = 0;
// Only a starting capacity; the vector grows when more renderers are prepared.
constexpr int kPreparedReserve = 8;

// Outlives the call that fills it: UploadClothVertices reads the list left by the last
// SkinAllVisible, and the destructor removes its renderer from it.
std::vector<SkinnedMeshRenderer*>& PreparedRenderers()
{
    static std::vector<SkinnedMeshRenderer*> prepared;
    return prepared;
}

// Records carry default member values, so their scratch array holds bytes
// and each used slot is constructed (zeroed) in place.
class ScratchRecords
{
public:
    explicit ScratchRecords(std::size_t count) : m_Bytes(count * sizeof(SkinningRecord)) {}
    SkinningRecord& NewAt(std::size_t index)
    {
        // Building a slot a second time resets it, which SkinAllVisible relies on after a failed
        // PrepareSkin. No record destructor runs when the bytes go, so nothing in a record may
        // depend on one.
        return *new (m_Bytes.data() + index * sizeof(SkinningRecord)) SkinningRecord();
    }
    SkinningRecord& operator[](std::size_t index)
    {
        return *std::launder(reinterpret_cast<SkinningRecord*>(m_Bytes.data() + index * sizeof(SkinningRecord)));
    }

private:
    ScratchArray<unsigned char> m_Bytes;
};

// Gives an upper bound for the records of one pass, since a list member takes at most one slot.
std::size_t CountMembers(const IntrusiveList<SkinnedMeshRenderer>& list)
{
    std::size_t count = 0;
    for (const IntrusiveListNode<SkinnedMeshRenderer>* node = list.front(); node != nullptr && node != list.end();
         node = node->GetNext())
        ++count;
    return count;
}

// Offsets of the skinned channels in the interleaved vertex of channels.
void FillChannelOffsets(SkinningRecord& record, std::uint32_t channels)
{
    // Each offset is noted before its own channel is added, so it is set even when the channel is
    // absent; hasNormals and hasTangents tell whether it may be used.
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (channel == kShaderChannelNormal)
            record.normalOffset = offset;
        if (channel == kShaderChannelTangent)
            record.tangentOffset = offset;
        if ((channels & ChannelBit(channel)) != 0)
            offset += GetVertexChannelByteSize(channel);
    }
    // The copied run is what the kernels do not skin: it starts behind the normal and leaves out
    // the tangent. This needs the tangent to be the last channel present. With position 12, normal
    // 12, a texture coordinate 8 and tangent 16 bytes in that order, offset ends at 48, copyOffset
    // is 24 and copySize is 48 - 12 - 12 - 16 = 8.
    record.copyOffset = record.normalOffset;
    record.copySize = offset - record.normalOffset;
    record.hasNormals = (channels & ChannelBit(kShaderChannelNormal)) != 0;
    record.hasTangents = (channels & ChannelBit(kShaderChannelTangent)) != 0;
    if (record.hasNormals)
    {
        record.copyOffset += GetVertexChannelByteSize(kShaderChannelNormal);
        record.copySize -= GetVertexChannelByteSize(kShaderChannelNormal);
    }
    if (record.hasTangents)
        record.copySize -= GetVertexChannelByteSize(kShaderChannelTangent);
}
} // namespace

IntrusiveList<SkinnedMeshRenderer>& SkinnedMeshRenderer::VisibleSkinnedRenderers()
{
    static IntrusiveList<SkinnedMeshRenderer> list;
    return list;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    DeleteVBO();
    visibleListNode.Unlink();
    meshUserNode.Unlink();
    // The cloth holds a link back to this renderer and has to drop it before the memory goes.
    if (cloth != nullptr)
        cloth->ForgetRenderer(*this);
    // The cloth pass keeps its renderers until the upload after the step.
    std::vector<SkinnedMeshRenderer*>& prepared = PreparedRenderers();
    prepared.erase(std::remove(prepared.begin(), prepared.end(), this), prepared.end());
}

void SkinnedMeshRenderer::EnsureDynamicVBO()
{
    if (vbo != nullptr)
        return;
    vbo = GetGfxDevice().CreateVBO();
    vbo->SetVertexStreamMode(kStreamModeClientMemory);
    // A new buffer holds no mesh data yet, so this makes PrepareSkin upload the mesh before the
    // first skinning.
    meshChanged = true;
}

void SkinnedMeshRenderer::DeleteVBO()
{
    if (vbo == nullptr)
        return;
    // The device may already be gone at shutdown; then only the pointer is dropped.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DeleteVBO(vbo);
    vbo = nullptr;
}

// Fills the record for one SkinMesh call, and creates or refreshes the vertex buffer on the way.
// On false there is nothing to skin and no palette is left allocated; on true the record still
// holds its palette when it goes to the device.
bool SkinnedMeshRenderer::PrepareSkin(SkinningRecord& record, std::uint32_t requestedChannels, bool writeCpuCopy,
                                      bool relativeToRootPosition)
{
    // Cleared before the checks, so a failed attempt is not repeated on account of this flag
    // alone.
    needsSkinning = false;
    if (cachedMesh == nullptr || cachedMesh->GetSkin().empty())
        return false;
    const int boneCount = static_cast<int>(m_Bones.size());
    // The palette has one matrix per bone and is indexed by the skin's bone indices, so a highest
    // index of 19 needs at least 20 bones.
    if (boneCount != static_cast<int>(cachedMesh->GetBindPoses().size()) || boneCount <= cachedMesh->GetMaxBoneIndex())
    {
        LogConsoleMessage("Number of bind poses doesn't match number of bones in skinned mesh.", 0, __FILE__, __LINE__,
                          kLogError, GetInstanceID());
        return false;
    }

    Matrix4x4f rootMatrix;
    if (Transform* root = GetRootBoneTransform())
    {
        Vector3f position;
        Quaternionf rotation;
        root->GetPositionAndRotation(position, rotation);
        // Cloth vertices keep the world's axes and are only moved: with the root at (5,0,0), a
        // world point (7,0,0) becomes (2,0,0). Otherwise the root's rotation is undone too. Root
        // scale is not removed in either case.
        if (relativeToRootPosition)
            rootMatrix.SetTranslate(-position);
        else
            rootMatrix.SetTRInverse(position, rotation);
    }
    else
    {
        rootMatrix = Matrix4x4f::identity;
    }

    AllocateSkinningPalette(record, boneCount);
    record.boneCount = boneCount;
    record.bonesPerVertex = GetBonesPerVertex();
    record.vertexCount = static_cast<std::int32_t>(cachedMesh->GetVertexCount());
    record.influences = cachedMesh->GetSkinInfluences(record.bonesPerVertex);
    if (record.palette == nullptr)
        return false;
    // From here on, every failing return has to free the palette first.
    if (record.influences == nullptr || !CalculateSkinMatrices(rootMatrix, record.palette, boneCount))
    {
        FreeSkinningPalette(record);
        return false;
    }

    EnsureDynamicVBO();
    const VertexData& vertexData = cachedMesh->GetVertexData();
    record.vertexData = &vertexData;
    // Has to precede the reads of mask, pointer and stride below, so that they describe the vertex
    // layout this call leaves.
    cachedMesh->EnsureDeviceChannels(requestedChannels);
    channels = cachedMesh->GetChannelMask();
    record.source = vertexData.GetDataPtr();
    record.sourceStride = static_cast<std::int32_t>(vertexData.GetVertexSize());
    record.destinationStride = record.sourceStride;
    if (meshChanged || vbo->IsVertexBufferLost(channels))
    {
        cachedMesh->UploadToVBO(channels, missingChannels, *vbo);
        meshChanged = false;
    }
    FillChannelOffsets(record, channels);

    if (writeCpuCopy)
    {
        // Sized by the whole data block, which can be larger than the vertices alone.
        if (!cpuCopy.SetSize(vertexData.GetDataSize()))
        {
            FreeSkinningPalette(record);
            return false;
        }
        record.destination = cpuCopy.data();
    }
    return true;
}

void SkinnedMeshRenderer::SkinMesh(SkinningRecord& record, std::uint32_t fence, bool writesCpuCopy)
{
    cachedMesh->SetUseFence(fence);
    // With no buffer given, the output goes to record.destination, the processor copy set by
    // PrepareSkin.
    GetGfxDevice().SkinMesh(record, writesCpuCopy ? nullptr : vbo, 0);
}

void SkinnedMeshRenderer::PassSkinnedVerticesToCloth(const SkinningRecord& record)
{
    if (cloth == nullptr)
        return;
    // The cloth gets pointers into cpuCopy itself, with positions at offset 0 of each vertex. The
    // copy must therefore keep its storage until UploadClothVertices has read it.
    auto* vertices = static_cast<std::uint8_t*>(record.destination);
    auto* normals = record.hasNormals ? reinterpret_cast<Vector3f*>(vertices + record.normalOffset) : nullptr;
    auto* tangents = record.hasTangents ? reinterpret_cast<Vector4f*>(vertices + record.tangentOffset) : nullptr;
    cloth->SetSkinnedVertices(reinterpret_cast<Vector3f*>(vertices), normals, tangents,
                              static_cast<std::size_t>(record.sourceStride));
}

void SkinnedMeshRenderer::SkinAllVisible(bool perFrame)
{
    std::vector<SkinnedMeshRenderer*>& prepared = PreparedRenderers();
    prepared.clear();
    prepared.reserve(kPreparedReserve);
    IntrusiveList<SkinnedMeshRenderer>& visibleList = VisibleSkinnedRenderers();
    ScratchRecords records(CountMembers(visibleList));
    const bool clothPass = !perFrame;
    for (IntrusiveListNode<SkinnedMeshRenderer>* node = visibleList.front();
         node != nullptr && node != visibleList.end(); node = node->GetNext())
    {
        SkinnedMeshRenderer& renderer = *node->GetData();
        // Splits the list between the two passes: a renderer with a cloth is skipped when perFrame
        // is true, one without when it is false.
        if ((renderer.cloth != nullptr) != clothPass)
            continue;
        // The index is the number prepared so far, so records[i] belongs to prepared[i]. When
        // PrepareSkin fails, the next renderer reuses the slot.
        SkinningRecord& record = records.NewAt(prepared.size());
        if (renderer.PrepareSkin(record, renderer.channels, clothPass, clothPass))
            prepared.push_back(&renderer);
    }
    if (prepared.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    device.BeginSkinning(static_cast<int>(prepared.size()));
    for (std::size_t i = 0; i < prepared.size(); ++i)
        prepared[i]->SkinMesh(records[i], kSkinningFence, clothPass);
    device.EndSkinning();
    // Waits for EndSkinning, since the copies are complete only then.
    if (clothPass)
        for (std::size_t i = 0; i < prepared.size(); ++i)
            prepared[i]->PassSkinnedVerticesToCloth(records[i]);
}

void SkinnedMeshRenderer::UploadClothVertices()
{
    for (SkinnedMeshRenderer* renderer : PreparedRenderers())
    {
        VBO* buffer = renderer->vbo;
        // The list may also hold renderers from a per-frame pass, which need no processor copy.
        if (renderer->cpuCopy.empty() || buffer == nullptr)
            continue;
        VertexStreamPointers mapped;
        if (!buffer->MapVertexStream(mapped))
            continue;
        // The vertex block keeps spare bytes behind its vertices; the buffer
        // holds the vertices only.
        const std::size_t bytes =
            std::min(renderer->cpuCopy.size(), static_cast<std::size_t>(std::max(buffer->GetVertexBufferSize(), 0)));
        // Positions lead the interleaved vertex, so their pointer is the start of the block. A
        // copy of 1040 bytes and a buffer of 1024 transfer 1024; a negative buffer size counts as
        // 0 and transfers nothing.
        std::memcpy(mapped.channels[kShaderChannelVertex], renderer->cpuCopy.data(), bytes);
        buffer->UnmapVertexStream();
    }
}

// Skins one renderer straight into its buffer, in a batch of its own. The batch is opened before
// PrepareSkin, so EndSkinning has to run even when preparation fails.
bool SkinnedMeshRenderer::SkinSingle(std::uint32_t requestedChannels)
{
    GfxDevice& device = GetGfxDevice();
    device.BeginSkinning(1);
    SkinningRecord record;
    const bool prepared = PrepareSkin(record, requestedChannels, false, false);
    if (prepared)
        SkinMesh(record, kSkinningFence, false);
    device.EndSkinning();
    return prepared;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelBindings& channelBindings)
{
    if (cachedMesh == nullptr)
        return;
    if (cachedMesh->GetSkin().empty())
    {
        LogConsoleMessage("SkinnedMeshRenderer requires a mesh with skinning information.", 0, __FILE__, __LINE__,
                          kLogError, GetInstanceID());
        return;
    }
    std::uint32_t requested = channelBindings.GetSourceMask();
    // Normals are asked for even if the pass does not read them, so the cloth can be given some.
    if (cloth != nullptr)
        requested |= ChannelBit(kShaderChannelNormal);
    // Skips the work when a pass has already skinned this renderer. If SkinSingle succeeds, the
    // buffer exists, which the draw below depends on.
    if (needsSkinning || meshChanged || vbo == nullptr || vbo->IsVertexBufferLost(channels))
    {
        if (!SkinSingle(requested))
            return;
    }
    GfxDevice& device = GetGfxDevice();
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        device.SetMaterialProperties(*block);
    // A channel the pass reads that the mesh lacks is not in the buffer either.
    const std::uint32_t leftOff = missingChannels | (channelBindings.GetSourceMask() & ~channels);
    DrawMeshSubsetWithVBO(*vbo, *cachedMesh, channelBindings, subsetIndex, leftOff);
}
