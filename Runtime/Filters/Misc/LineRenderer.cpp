/*
 * Keeps the points and style of a line, works out its bounds and hands it over for drawing.
 * Changes to points, widths or space announce new bounds; UpdateTransformInfo rebuilds the boxes
 * when they are marked dirty, and Render takes the points to world space for
 * DrawCameraFacingStrip. Points are stored as given, and m_UseWorldSpace decides whether bounds
 * and drawing read them as world or local. A line with fewer than two points is hidden.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ScratchArray.h"

namespace
{
constexpr const char* kSource = "Runtime/Filters/Misc/LineRenderer";

void LogLineError(const char* message, int line, const LineRenderer& renderer)
{
    LogConsoleMessage(message, 0, kSource, line, kLogError, renderer.GetInstanceID());
}

// An empty box is a point at the origin, so no infinity reaches the scene.
AABB BoxOfPoints(const std::vector<Vector3f>& points)
{
    if (points.empty())
        return AABB::zero;
    MinMaxAABB box;
    for (const Vector3f& point : points)
        box.Encapsulate(point);
    return MinMaxToAABB(box);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

LineRenderer::LineRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererLine)
{
    // Hidden until Reset or FinishLoad has settled the points.
    SetVisible(false);
}

// Data that names the field m_WorldSpace is read into m_UseWorldSpace.
void LineRenderer::InitializeClass() { RegisterFieldRename(kClassName, "m_WorldSpace", "m_UseWorldSpace"); }

void LineRenderer::Reset()
{
    Super::Reset();
    m_Positions = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    m_UseWorldSpace = true;
    m_Parameters.m_StartColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    SetVisible(m_Positions.size() >= 2);
    if ((awakeMode & kDidLoadFromDisk) == 0)
        BoundsChanged();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetUpdateListMembership(true);
    if (index >= 0 && index < GetVertexCount())
        m_Positions[static_cast<std::size_t>(index)] = position;
    else
        LogLineError("LineRenderer.SetPosition index out of bounds!", __LINE__, *this);
    BoundsChanged();
}

void LineRenderer::SetVertexCount(int count)
{
    // Checked before the cast to an unsigned size, which would turn -1 into an enormous count.
    if (count < 0)
    {
        LogLineError("LineRenderer.SetVertexCount count must not be negative!", __LINE__, *this);
        return;
    }
    SetUpdateListMembership(true);
    // Growing keeps the existing points; shrinking drops those at the end.
    m_Positions.resize(static_cast<std::size_t>(count), Vector3f::zero);
    SetVisible(count >= 2);
    BoundsChanged();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    BoundsChanged();
}

void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    // Colours do not move the strip, so the bounds are left alone.
    m_Parameters.m_StartColor = ColorRGBABytes::FromColorRGBA(start);
    m_Parameters.m_EndColor = ColorRGBABytes::FromColorRGBA(end);
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    // The stored points are not converted, only read differently: (1, 0, 0) on an unrotated,
    // unscaled object at x = 5 is drawn at x = 1 in world space and at x = 6 in local space.
    m_UseWorldSpace = useWorldSpace;
    SetUpdateListMembership(true);
    BoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    if (transformDirty)
    {
        Transform* transform = GetRenderTransform();
        // Set first, so a renderer without a transform still has a usable matrix.
        transformInfo.worldMatrix = Matrix4x4f::identity;
        transformInfo.transformType =
            transform != nullptr ? static_cast<std::uint32_t>(transform->GetLocalToWorldMatrix(transformInfo.worldMatrix))
                                 : static_cast<std::uint32_t>(ScaleNone);
        transformInfo.invScale = 1.0f;
    }
    if (!boundsDirty)
        return;
    const AABB box = BoxOfPoints(m_Positions);
    // The box is built directly in the space the points are stored in. The other one is that box
    // carried through a matrix, so under rotation it can be larger than the points need.
    if (m_UseWorldSpace)
    {
        transformInfo.worldAABB = box;
        transformInfo.localAABB = BoxTransformedByMatrix(box, GetWorldToLocalMatrix());
    }
    else
    {
        transformInfo.localAABB = box;
        transformInfo.worldAABB = BoxTransformedByMatrix(box, GetLocalToWorldMatrix());
    }
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (boundsDirty)
        BoundsChanged();
}

void LineRenderer::Render(int, const ChannelBindings& channels)
{
    const std::size_t count = m_Positions.size();
    // BuildLineStrip reads the first point and divides by count - 1, so shorter lines must stop
    // here.
    if (count < 2)
        return;
    // A temporary copy, because m_Positions has to stay in its own space.
    ScratchArray<Vector3f> world(count);
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    for (std::size_t i = 0; i < count; ++i)
        world[i] = m_UseWorldSpace || transform == nullptr ? m_Positions[i] : transform->TransformPoint(m_Positions[i]);
    // The builder grows its bounds unconditionally and needs somewhere to write, though the result
    // is not used here. The pointer is cleared after the draw because this box lives only as long
    // as the call.
    MinMaxAABB unusedBounds;
    m_Parameters.bounds = &unusedBounds;
    DrawCameraFacingStrip(m_Parameters, world.data(), static_cast<int>(count), GetCustomProperties(), channels);
    m_Parameters.bounds = nullptr;
}
