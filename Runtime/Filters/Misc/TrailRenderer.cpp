/*
 * Records where a game object has been and draws the recorded points as a camera-facing strip. A
 * transform message only sets a flag; the per-frame update drops expired points, adds a new one if
 * the flag is set and the distance suffices, and then decides on visibility and autodestruction.
 * Drawing reads the points without changing them, but replaces the world bounds that the update
 * had only enlarged. Those bounds feed the transform info.
 */
#include "Runtime/Filters/Misc/TrailRenderer.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/CloneObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/ScratchArray.h"

namespace
{
// Negative, so the destruction happens at the delayed-call manager's next run.
constexpr float kDestroyAtNextRun = -100.0f;

void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<TrailRenderer*>(receiver)->HandleTransformChanged();
}

float GameTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
}

const Transform* TransformOf(const Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererTrail)
{
    SetVisible(false);
}

void TrailRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kIntMessageParameter);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    constexpr ColorRGBA32 kWhite(255, 255, 255, 255);
    m_Colors.m_Color[0] = m_Colors.m_Color[1] = m_Colors.m_Color[2] = m_Colors.m_Color[3] = kWhite;
    m_Colors.m_Color[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    moved = true;
    points.clear();
}

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    const float now = GameTime();
    // Points are ordered newest first, so the oldest sit at the back and the loop can stop at the
    // first one still alive. With a lifetime of 5, a point added at time 10 goes once the time
    // passes 15.
    while (!points.empty() && points.back().time + m_Time < now)
        points.pop_back();

    if (moved)
    {
        const Transform* transform = TransformOf(*this);
        const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        // Squared lengths avoid a square root: a minimum distance of 0.1 is compared as 0.01. An
        // empty trail takes its first point regardless of distance, which also guarantees that
        // front() below is valid.
        if (points.empty() || SqrMagnitude(position - points.front().position) > m_MinVertexDistance * m_MinVertexDistance)
            points.push_front({position, now});
        BoxEncapsulatePoint(bounds, points.front().position);
    }
    BoundsChanged();

    // Autodestruction needs the grown state, so a new trail that has not yet had three points does
    // not destroy its object.
    if (points.size() <= 2)
    {
        if (autodestructState == kAutodestructArmedAndGrown)
            ScheduleDelayedDestroy(GetGameObject(), kDestroyAtNextRun);
        SetVisible(false);
    }
    else
    {
        SetVisible(true);
        if (autodestructState != kAutodestructOff)
            autodestructState = kAutodestructArmedAndGrown;
    }
    // Requested for hidden trails too, because ageing and the autodestruct check happen in this
    // method.
    SetUpdateListMembership(true);
    moved = false;
}

void TrailRenderer::Render(int, const ChannelBindings& channels)
{
    const std::size_t count = points.size();
    if (count < 2)
        return;
    ScratchArray<Vector3f> positions(count);
    for (std::size_t i = 0; i < count; ++i)
        positions[i] = points[i].position;
    // The head follows the object between point additions.
    if (const Transform* transform = TransformOf(*this))
        positions[0] = transform->GetPosition();

    // The strip builder reports its box through this local, so the pointer in the longer-lived
    // parameters must be cleared before returning, whether or not anything was drawn.
    MinMaxAABB box;
    parameters.bounds = &box;
    parameters.gradient = m_Colors.m_Color;
    const bool drawn = DrawCameraFacingStrip(parameters, positions.data(), static_cast<int>(count),
                                             GetCustomProperties(), channels);
    parameters.bounds = nullptr;
    parameters.gradient = nullptr;
    if (!drawn)
        return;
    // The extent is a half size, so widths of 1 and 0.5 push each side of the box out by 1.
    const float grow = std::max(parameters.startWidth, parameters.endWidth);
    bounds = MinMaxToAABB(box);
    bounds.m_Extent = bounds.m_Extent + Vector3f(grow, grow, grow);
}

void TrailRenderer::UpdateTransformInfo()
{
    const Transform* transform = TransformOf(*this);
    transformInfo.invScale = 1.0f;
    transformInfo.worldAABB = bounds;
    if (transform == nullptr)
    {
        transformInfo.worldMatrix = Matrix4x4f::identity;
        transformInfo.transformType = ScaleNone;
        transformInfo.localAABB = bounds;
        return;
    }
    // One call fills the matrix and returns the transform's scale type.
    transformInfo.transformType = static_cast<std::uint32_t>(transform->GetLocalToWorldMatrix(transformInfo.worldMatrix));
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    transformInfo.localAABB = BoxInPoseSpace(bounds, position, rotation);
}
