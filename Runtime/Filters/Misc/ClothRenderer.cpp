/*
 * Draws a cloth by copying its world-space arrays into a buffer owned by the renderer. New cloth
 * data passes through RefreshClothData, which has the cloth process it and then refits the bounds;
 * Render uploads afterwards if needed and draws. UpdateTransformInfo reports those bounds and
 * refreshes the data itself while none have been computed. The visibility callbacks pause and
 * resume the cloth, and a flag makes the renderer undo only a pause it took itself.
 */
#include "Runtime/Filters/Misc/ClothRenderer.h"

#include <algorithm>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The cloth's render arrays may hold spare entries for tearing: only the
// render vertex count is drawn, and never more than the positions.
std::size_t DrawnVertexCount(const Cloth& cloth)
{
    // With 100 positions, a render count of 80 draws 80 vertices and a count of 120 draws 100.
    return std::min<std::size_t>(cloth.GetRenderVertexCount(), cloth.GetDrawnVertices().size());
}

// A channel is uploaded from array only when it holds one entry per position.
template <class T>
void AddMatchingChannel(VertexBufferData& data, int channel, const std::vector<T>& array, std::size_t positionCount,
                        std::uint32_t requested, std::uint32_t& missing)
{
    // A channel nobody asked for is neither set nor reported as missing.
    if ((requested & ChannelBit(channel)) == 0)
        return;
    if (array.size() == positionCount)
        data.channels[channel] = array.data();
    else
        missing |= ChannelBit(channel);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

ClothRenderer::ClothRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererCloth) {}

ClothRenderer::~ClothRenderer()
{
    // The device may be gone before the renderer is, so it is asked for by pointer and the
    // deletion is skipped when there is none.
    if (vbo != nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVBO(vbo);
}

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    EnsureVBO();
    // With no channel counted as uploaded, the next Render that asks for at least one fills the
    // buffer again, even if the cloth has nothing new.
    uploadedChannels = 0;
    missingChannels = 0;
}

void ClothRenderer::EnsureVBO()
{
    // Objects load without graphics too (tools, headless runs): the buffer
    // then waits for the first draw.
    GfxDevice* device = GetGfxDevicePtr();
    if (vbo != nullptr || device == nullptr)
        return;
    vbo = device->CreateVBO();
    vbo->SetVertexStreamMode(kStreamModeClientMemory);
}

Cloth* ClothRenderer::GetCloth() const
{
    // The cloth is looked up on each call instead of being stored, so callers must handle null
    // when the component is absent.
    const GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Cloth>() : nullptr;
}

void ClothRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    // The flag stops a repeated call from raising the cloth's pause count twice for a single
    // resume.
    if (!m_PauseWhenNotVisible || pausedByRenderer)
        return;
    if (Cloth* cloth = GetCloth())
    {
        // Set only when a cloth was found, so that BecameVisible does not release a pause that was
        // never taken.
        pausedByRenderer = true;
        cloth->AdjustPauseCount(true);
    }
}

void ClothRenderer::BecameVisible()
{
    Super::BecameVisible();
    // Tests the flag and not the option: a cloth paused here is still released if the option was
    // switched off while it was hidden.
    if (!pausedByRenderer)
        return;
    pausedByRenderer = false;
    if (Cloth* cloth = GetCloth())
        cloth->AdjustPauseCount(false);
}

void ClothRenderer::Render(int, const ChannelBindings& channels)
{
    // Without a cloth there is nothing to draw.
    Cloth* cloth = GetCloth();
    EnsureVBO();
    if (cloth == nullptr || vbo == nullptr)
        return;
    const std::uint32_t requested = channels.GetSourceMask();
    // Read before RefreshClothData consumes the kit vertices, because the upload test further down
    // still needs the answer.
    const bool pending = cloth->GetKitVertexCount() != 0;
    // A render count of zero does not end the draw while data is pending, since processing that
    // data may supply vertices.
    if (cloth->GetRenderVertexCount() == 0 && !pending)
        return;
    if (pending)
        RefreshClothData();
    // With channels 0b0001 uploaded, a request for 0b0101 leaves 0b0100 and uploads again, while a
    // request within the uploaded set reuses the buffer. In that case missingChannels still holds
    // the result of the last upload, which the draw below needs.
    if (pending || (requested & ~uploadedChannels) != 0 || vbo->IsVertexBufferLost(uploadedChannels))
        UploadClothToVBO(requested, missingChannels);
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        GetGfxDevice().SetMaterialProperties(*block);
    // The indices form a plain triangle list, so 300 of them give 100 triangles.
    const int indexCount = static_cast<int>(indices16.size());
    vbo->DrawVBO(channels, 0, indexCount, 0, indexCount / 3, 0, static_cast<int>(DrawnVertexCount(*cloth)),
                 missingChannels);
}

void ClothRenderer::UploadClothToVBO(std::uint32_t requested, std::uint32_t& missing)
{
    missing = 0;
    Cloth* cloth = GetCloth();
    if (cloth == nullptr || vbo == nullptr)
        return;
    const std::vector<Vector3f>& positions = cloth->GetDrawnVertices();
    const std::size_t vertexCount = DrawnVertexCount(*cloth);
    VertexBufferData data;
    data.vertexCount = static_cast<int>(vertexCount);
    // Positions are supplied whether requested or not.
    data.channels[kShaderChannelVertex] = positions.data();
    // Normals fewer than the vertices drawn would be read past their end.
    if ((requested & ChannelBit(kShaderChannelNormal)) != 0)
    {
        if (cloth->GetDrawnNormals().size() >= vertexCount)
            data.channels[kShaderChannelNormal] = cloth->GetDrawnNormals().data();
        else
            missing |= ChannelBit(kShaderChannelNormal);
    }
    if ((requested & ChannelBit(kShaderChannelColor)) != 0)
    {
        // Colours are brought to the length of the positions, so unlike the other optional
        // channels they are not reported as missing.
        if (cloth->GetColors().size() != positions.size())
            cloth->ResizeColors(positions.size());
        data.channels[kShaderChannelColor] = cloth->GetColors().data();
    }
    AddMatchingChannel(data, kShaderChannelTexCoord0, cloth->GetTexCoords(0), positions.size(), requested, missing);
    AddMatchingChannel(data, kShaderChannelTexCoord1, cloth->GetTexCoords(1), positions.size(), requested, missing);
    AddMatchingChannel(data, kShaderChannelTangent, cloth->GetTangents(), positions.size(), requested, missing);
    // Records what was requested, including channels the cloth lacks. Otherwise a lacking channel
    // would look new and cause an upload on each draw.
    uploadedChannels = requested;
    vbo->UpdateVertexData(data);

    const std::vector<std::uint32_t>& indices = cloth->GetDrawnIndices();
    // Spare indices behind the render count are left out, and a count larger than the array is cut
    // to its size.
    const std::size_t indexCount = std::min<std::size_t>(cloth->GetRenderIndexCount(), indices.size());
    // The narrowed copy stays in a member because Render takes its index count from it, also on
    // draws that upload nothing.
    indices16.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(indexCount));
    IndexBufferData indexData;
    indexData.indices = indices16.data();
    indexData.count = static_cast<int>(indices16.size());
    vbo->UpdateIndexData(indexData);
}

void ClothRenderer::RefreshClothData()
{
    if (Cloth* cloth = GetCloth())
    {
        // Processing comes before the data is marked consumed, and the bounds below are fitted to
        // the processed positions.
        cloth->ProcessMeshData();
        cloth->ConsumeKitVertices();
    }
    RecalculateBounds();
}

void ClothRenderer::RecalculateBounds()
{
    const Cloth* cloth = GetCloth();
    const std::size_t vertexCount = cloth != nullptr ? DrawnVertexCount(*cloth) : 0;
    if (vertexCount == 0)
    {
        bounds = AABB::zero;
    }
    else
    {
        const std::vector<Vector3f>& positions = cloth->GetDrawnVertices();
        // The box starts as a point at the first vertex; starting from the zero box would pull the
        // world origin into the bounds.
        bounds = AABB(positions[0], Vector3f::zero);
        for (std::size_t i = 1; i < vertexCount; ++i)
            BoxEncapsulatePoint(bounds, positions[i]);
    }
    BoundsChanged();
    clothBoundsDirty = false;
}

void ClothRenderer::UpdateTransformInfo()
{
    // The positions are already in world space, so a world matrix other than identity would move
    // the cloth a second time.
    transformInfo.worldMatrix = Matrix4x4f::identity;
    transformInfo.transformType = ScaleNone;
    transformInfo.invScale = 1.0f;
    // The flag starts set and RecalculateBounds clears it, so this serves the case where bounds
    // are wanted before the first draw.
    if (clothBoundsDirty)
        RefreshClothData();
    transformInfo.worldAABB = bounds;
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
    {
        transformInfo.localAABB = bounds;
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // The local box is the world box expressed relative to the transform's position and rotation;
    // its scale is not used.
    transformInfo.localAABB = BoxInPoseSpace(bounds, position, rotation);
}
