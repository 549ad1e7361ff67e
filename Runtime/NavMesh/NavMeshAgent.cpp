/*
 * Keeps a game object and its slot in the shared crowd in step: the fields go in as crowd
 * parameters, and the simulated position and heading come back onto the Transform. Nearly
 * everything depends on m_CrowdSlot, which AddToCrowd fills and RemoveFromCrowd clears; without a
 * slot the parameter setters just store their value for later. After a crowd step UpdateFromCrowd
 * applies the stopping and repath rules, then writes the Transform. That write is made under
 * AgentTransformWrite, because TransformChanged would otherwise treat it as an outside move and
 * reposition the agent.
 */
#include "Runtime/NavMesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// These masks share no bits, so BuildCrowdParams can add the other two independently; with both
// added, 0x1C becomes 0x3E.
constexpr unsigned char kSeparationAndOptimisation = 0x1C;
constexpr unsigned char kObstacleAvoidanceFlag = 0x02;
constexpr unsigned char kOffMeshTraversalFlag = 0x20;

Vector3f ToVector(const float* values)
{
    return Vector3f(values[0], values[1], values[2]);
}

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    // The cast relies on InitializeClass registering this handler for NavMeshAgent's class ID
    // alone, with an integer parameter that holds the change mask.
    static_cast<NavMeshAgent*>(receiver)->TransformChanged(data.GetInt());
}

// While an agent writes its Transform, no agent hears of it as a change.
class AgentTransformWrite
{
public:
    AgentTransformWrite() { SetDelivery(false); }
    // Delivery is a plain switch, not a count: an inner guard would turn it back on while an outer
    // one still needs it off, so guards must not be nested.
    ~AgentTransformWrite() { SetDelivery(true); }
    AgentTransformWrite(const AgentTransformWrite&) = delete;
    AgentTransformWrite& operator=(const AgentTransformWrite&) = delete;

private:
    static void SetDelivery(bool enabled)
    {
        GetMessageHandler().SetMessageEnabled(NavMeshAgent::kClassID, kOnTransformChanged.messageID, enabled);
    }
};

void LogAgentError(const char* message)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}
} // namespace

NavMeshAgent::NavMeshAgent(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NavMeshAgent::~NavMeshAgent()
{
    // The crowd holds a pointer to this agent as user data, so the slot must be given up before
    // the object goes.
    RemoveFromCrowd();
}

void NavMeshAgent::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kIntMessageParameter);
}

// Carries outside changes of the Transform into the crowd. The bits are handled separately: a mask
// of 9 means moved and scaled, so the position and the parameters are sent and the heading is left
// alone.
void NavMeshAgent::TransformChanged(int changeMask)
{
    constexpr int kMoved = 1 << 0;
    constexpr int kRotated = 1 << 1;
    constexpr int kScaled = 1 << 3;
    if (m_CrowdSlot == kNoSlot)
        return;
    if (changeMask & kMoved)
    {
        const Vector3f grounded = GetGroundedTransformPosition();
        GetCrowdManager()->GetCrowd()->setAgentPosition(m_CrowdSlot, &grounded.x);
    }
    // Infinity marks the heading as unknown; the next Turn reads it from the Transform instead of
    // turning on from the old value.
    if (changeMask & kRotated)
        m_Yaw = kInfinity;
    // Scale is part of the radius and height that BuildCrowdParams computes.
    if (changeMask & kScaled)
        PushCrowdParams();
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    ResetFields();
}

// Writes the fields directly rather than through the setters, so nothing here reaches a crowd
// slot.
void NavMeshAgent::ResetFields()
{
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xFFFFFFFFu;
    m_ObstacleAvoidanceType = 4;
}

void NavMeshAgent::ContextReset()
{
    AABB bounds;
    // Without bounds the values match ResetFields, but they go through the setters, so an agent
    // already in the crowd changes at once.
    if (!GetMeshRendererAccess().CalculateObjectBounds(*GetGameObject(), bounds))
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
        SetBaseOffset(0.0f);
        return;
    }
    const Vector3f& centre = bounds.m_Center;
    const Vector3f& extent = bounds.m_Extent;
    SetRadius(std::max(centre.x + extent.x, centre.z + extent.z));
    SetHeight(2.0f * (centre.y + extent.y));
    SetBaseOffset(centre.y + extent.y);
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_Speed = std::clamp(m_Speed, 0.0f, kMaximumSpeed);
    m_StoppingDistance = std::max(m_StoppingDistance, 0.0f);
    m_Acceleration = std::max(m_Acceleration, 0.0f);
    m_AngularSpeed = std::max(m_AngularSpeed, 0.0f);
    // Radius and height must stay above zero; BuildCrowdParams applies the same floor again after
    // scaling.
    m_Height = std::max(m_Height, kMinimumExtent);
    m_Radius = std::max(m_Radius, kMinimumExtent);
}

void NavMeshAgent::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    PushCrowdParams();
}

// The one route from the fields to an occupied slot. It sends the full set, so a setter need only
// store its value first; without a slot the value waits for AddToCrowd.
void NavMeshAgent::PushCrowdParams()
{
    if (m_CrowdSlot != kNoSlot)
        GetCrowdManager()->GetCrowd()->updateAgentParameters(m_CrowdSlot, BuildCrowdParams());
}

void NavMeshAgent::SetSpeed(float speed)
{
    // Negative speeds are accepted here, down to -kMaximumSpeed, whereas CheckConsistency raises
    // them to 0.
    m_Speed = std::clamp(speed, -kMaximumSpeed, kMaximumSpeed);
    PushCrowdParams();
}

void NavMeshAgent::SetAcceleration(float acceleration)
{
    m_Acceleration = acceleration;
    PushCrowdParams();
}

void NavMeshAgent::SetAngularSpeed(float angularSpeed)
{
    m_AngularSpeed = angularSpeed;
    PushCrowdParams();
}

void NavMeshAgent::SetRadius(float radius)
{
    m_Radius = radius;
    PushCrowdParams();
}

void NavMeshAgent::SetHeight(float height)
{
    m_Height = height;
    PushCrowdParams();
}

void NavMeshAgent::SetObstacleAvoidanceType(int type)
{
    m_ObstacleAvoidanceType = type;
    PushCrowdParams();
}

void NavMeshAgent::SetAutoTraverseOffMeshLink(bool autoTraverse)
{
    m_AutoTraverseOffMeshLink = autoTraverse;
    PushCrowdParams();
}

void NavMeshAgent::SetWalkableMask(std::uint32_t mask)
{
    // An unchanged mask must not cost the agent its current path.
    if (mask == m_WalkableMask)
        return;
    m_WalkableMask = mask;
    if (m_CrowdSlot == kNoSlot)
        return;
    // HasPath is false for a corridor of one polygon without corners, yet such a corridor may be
    // partial and has to be dropped too, since the new mask may open the way.
    if (HasPath() || GetCrowdAgent().corridor.isPartial())
        GetCrowdManager()->GetCrowd()->invalidatePath(m_CrowdSlot);
    PushCrowdParams();
}

void NavMeshAgent::SetBaseOffset(float baseOffset)
{
    m_BaseOffset = baseOffset;
    if (m_CrowdSlot == kNoSlot)
        return;
    // Only the object is raised or lowered; the crowd agent stays on the ground. Without the guard
    // the write would come back through TransformChanged and reposition it.
    const AgentTransformWrite write;
    DriveTransformPosition();
}

void NavMeshAgent::SetUpdateRotation(bool updateRotation)
{
    m_UpdateRotation = updateRotation;
    // The object may have been turned while updates were off, so turning resumes from the heading
    // it shows now.
    if (updateRotation)
        m_Yaw = QuaternionToEuler(GetAgentTransform().GetRotation()).y;
}

// Needs a game object with a Transform; neither pointer is tested.
Transform& NavMeshAgent::GetAgentTransform() const
{
    return *GetGameObject()->QueryComponent<Transform>();
}

dtCrowdAgentParams NavMeshAgent::BuildCrowdParams() const
{
    const Vector3f scale = GetAgentTransform().GetLossyScale();
    // The wider horizontal axis counts, and mirrored axes count by size: scale (2, 1, -3) turns a
    // radius of 0.5 into 1.5.
    const float horizontalScale = std::max(std::fabs(scale.x), std::fabs(scale.z));
    dtCrowdAgentParams params{};
    params.radius = std::max(m_Radius * horizontalScale, kMinimumExtent);
    params.height = std::max(m_Height * std::fabs(scale.y), kMinimumExtent);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.updateFlags = kSeparationAndOptimisation;
    // Type 0 means no avoidance: the flag stays off, whatever preset the index would select.
    if (m_ObstacleAvoidanceType != 0)
        params.updateFlags |= kObstacleAvoidanceFlag;
    if (m_AutoTraverseOffMeshLink)
        params.updateFlags |= kOffMeshTraversalFlag;
    params.obstacleAvoidanceType = static_cast<unsigned char>(m_ObstacleAvoidanceType);
    params.walkableMask = m_WalkableMask;
    // Converted to the base class before it becomes an untyped pointer; whoever reads it back must
    // cast to CrowdAgentOwner, as the address of another base may differ.
    params.userData = static_cast<CrowdAgentOwner*>(const_cast<NavMeshAgent*>(this));
    return params;
}

// Takes a slot, then sets the state that depends on it. Each early return leaves m_CrowdSlot
// untouched, so a failed attempt leaves the agent outside the crowd and it can be tried again.
void NavMeshAgent::AddToCrowd()
{
    if (!GetPlayingFlag())
        return;
    CrowdManager* manager = GetCrowdManager();
    if (manager == nullptr || manager->GetCrowdQuery() == nullptr)
    {
        LogAgentError("Failed to create agent because there is no valid NavMesh");
        return;
    }
    const dtCrowdAgentParams params = BuildCrowdParams();
    const Vector3f start = GetGroundedTransformPosition();
    dtCrowd* crowd = manager->GetCrowd();
    const int slot = crowd->addAgent(&start.x, params);
    if (slot < 0)
    {
        LogAgentError("Failed to create agent because it is not close enough to the NavMesh");
        return;
    }
    m_CrowdSlot = slot;
    const dtPathCorridor& corridor = crowd->getAgent(slot)->corridor;
    // The agent starts out with its own position as destination, so a first SetDestination within
    // the same polygon only adjusts the target.
    m_TargetPolygon = corridor.getFirstPoly();
    const float* snapped = corridor.getPos();
    m_Destination = Vector3f(snapped[0], snapped[1], snapped[2]);
    if (const NavMeshLayers* layers = GetNavMeshLayers())
    {
        // Costs live in the slot's filter, so they are copied whenever a slot is taken; costs set
        // on the agent earlier do not survive leaving the crowd.
        dtQueryFilter* filter = crowd->getFilter(slot);
        for (int layer = 0; layer < NavMeshLayers::kLayerCount; ++layer)
            filter->setAreaCost(layer, layers->GetLayerCost(layer));
    }
    m_Yaw = kInfinity;
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (m_CrowdSlot == kNoSlot)
        return;
    // The manager or its crowd may already be gone at shutdown; the agent's own state is cleared
    // all the same.
    if (CrowdManager* manager = GetCrowdManager(); manager != nullptr && manager->GetCrowd() != nullptr)
        manager->GetCrowd()->removeAgent(m_CrowdSlot);
    m_CrowdSlot = kNoSlot;
    m_TargetPolygon = kNoPolygon;
}

bool NavMeshAgent::RequireSlot(const char* operation) const
{
    if (m_CrowdSlot != kNoSlot)
        return true;
    const std::string message = std::string("\"") + operation +
                                "\" can only be called on an active agent that has been placed on a NavMesh.";
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
    return false;
}

// Callers must have checked m_CrowdSlot first: neither the manager, the crowd nor the slot is
// tested here.
const dtCrowdAgent& NavMeshAgent::GetCrowdAgent() const
{
    return *GetCrowdManager()->GetCrowd()->getAgent(m_CrowdSlot);
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    if (!RequireSlot("SetDestination"))
        return false;
    dtCrowd* crowd = GetCrowdManager()->GetCrowd();
    dtPolyRef polygon = 0;
    Vector3f snapped = target;
    if (dtStatusFailed(crowd->getNavMeshQuery()->findNearestPoly(
            &target.x, crowd->getQueryExtents(), crowd->getFilter(m_CrowdSlot), &polygon, &snapped.x)))
        return false;
    // With no polygon near the target, the request goes on with the point as given.
    if (polygon == 0)
        snapped = target;
    // A target in another polygon needs a new search, while one in the same polygon only shifts
    // the end point. Going from polygon 12 to 15 sends a request; a second point in 15 sends an
    // adjustment.
    if (m_TargetPolygon == kNoPolygon || polygon != m_TargetPolygon)
    {
        if (!crowd->requestMoveTarget(m_CrowdSlot, polygon, &snapped.x))
            return false;
        m_TargetPolygon = polygon;
    }
    else if (!crowd->adjustMoveTarget(m_CrowdSlot, polygon, &snapped.x))
        return false;
    // Reached only once the crowd has accepted the target, so a refusal keeps the old destination
    // and any stop in force.
    m_Destination = snapped;
    m_Stopped = false;
    return true;
}

Vector3f NavMeshAgent::GetDestination() const
{
    // While a request is pending the corridor still leads to the previous target, so the stored
    // destination is the right answer.
    if (m_CrowdSlot == kNoSlot || !HasPath() || IsPathPending())
        return m_Destination;
    const float* target = GetCrowdAgent().corridor.getTarget();
    return Vector3f(target[0], target[1], target[2]);
}

// The straight distance to the end of the path, or infinity while that end is out of sight.
// Infinity keeps the comparisons with the stopping distance and the radius false in
// UpdateFromCrowd and ShouldRepath.
float NavMeshAgent::DistanceToPathEnd() const
{
    const dtCrowdAgent& agent = GetCrowdAgent();
    const float* from = agent.npos;
    const float* to = nullptr;
    if (agent.ncorners > 0)
    {
        // The corner list covers just the next stretch of the path. If its last corner is the end,
        // the line goes directly there: from the origin to (3, 0, 4) is 5, even with corners in
        // between.
        if ((agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) == 0)
            return kInfinity;
        to = &agent.cornerVerts[(agent.ncorners - 1) * 3];
    }
    else
    {
        // Without corners, the target can be measured directly only if it shares the agent's
        // polygon.
        if (agent.corridor.getPathCount() != 1)
            return kInfinity;
        to = agent.corridor.getTarget();
    }
    return std::sqrt(dtVdistSqr(from, to));
}

float NavMeshAgent::GetRemainingDistance() const
{
    if (!RequireSlot("GetRemainingDistance"))
        return kInfinity;
    return DistanceToPathEnd();
}

bool NavMeshAgent::HasPath() const
{
    // ResetPath clears the target polygon, so this turns false at once, even if the crowd still
    // holds corners from its last step.
    if (m_CrowdSlot == kNoSlot || m_TargetPolygon == kNoPolygon)
        return false;
    const dtCrowdAgent& agent = GetCrowdAgent();
    return agent.ncorners > 0 || agent.corridor.getPathCount() > 1;
}

bool NavMeshAgent::IsPathPending() const
{
    return m_CrowdSlot != kNoSlot && GetCrowdAgent().movePending != 0;
}

int NavMeshAgent::GetPathStatus() const
{
    if (m_CrowdSlot == kNoSlot || !GetCrowdAgent().corridor.isValid())
        return kPathInvalid;
    return GetCrowdAgent().corridor.isPartial() ? kPathPartial : kPathComplete;
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    constexpr unsigned char kCrossingLink = 2;
    return m_CrowdSlot != kNoSlot && GetCrowdAgent().state == kCrossingLink;
}

void NavMeshAgent::ResetPath()
{
    if (!RequireSlot("ResetPath"))
        return;
    GetCrowdManager()->GetCrowd()->resetMoveTarget(m_CrowdSlot);
    m_WithinStoppingDistance = false;
    m_Stopped = false;
    // Makes the next SetDestination start a new search instead of adjusting a target that no
    // longer exists. m_Destination is kept.
    m_TargetPolygon = kNoPolygon;
}

void NavMeshAgent::Stop(bool stopUpdates)
{
    if (!RequireSlot("Stop"))
        return;
    // On its own this keeps the path: UpdateFromCrowd passes the stop to the crowd on its next
    // run, and Resume lifts it.
    m_Stopped = true;
    if (stopUpdates)
    {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        GetCrowdManager()->GetCrowd()->setAgentVelocity(m_CrowdSlot, zero);
        m_UpdatePosition = false;
        m_UpdateRotation = false;
    }
}

void NavMeshAgent::Resume()
{
    if (!RequireSlot("Resume"))
        return;
    m_Stopped = false;
    // Uses the setters because they resynchronise: the crowd agent moves to the Transform and the
    // heading is read again. Updates come back on even if they were switched off by those setters
    // rather than by Stop.
    if (!m_UpdatePosition)
        SetUpdatePosition(true);
    if (!m_UpdateRotation)
        SetUpdateRotation(true);
}

Vector3f NavMeshAgent::GetGroundedTransformPosition() const
{
    const Transform& transform = GetAgentTransform();
    if (m_BaseOffset == 0.0f)
        return transform.GetPosition();
    // The ground point lies the base offset below the pivot, along the object's own down axis:
    // upright and unscaled at y 5 with an offset of 1, it is at y 4.
    return transform.TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

void NavMeshAgent::SetUpdatePosition(bool updatePosition)
{
    m_UpdatePosition = updatePosition;
    if (updatePosition && m_CrowdSlot != kNoSlot)
    {
        // The object may have moved on its own while updates were off; unless the crowd agent
        // follows it here, the next update would pull the object back to the old simulated
        // position.
        const Vector3f grounded = GetGroundedTransformPosition();
        GetCrowdManager()->GetCrowd()->setAgentPosition(m_CrowdSlot, &grounded.x);
    }
}

// Runs after the crowd's step and needs an occupied slot. The distance is measured once, before a
// repath or reset can change the path, and both decisions use that value.
void NavMeshAgent::UpdateFromCrowd(float deltaTime)
{
    dtCrowd* crowd = GetCrowdManager()->GetCrowd();
    const float remaining = DistanceToPathEnd();
    // The comparison is strict, so a stopping distance of 0 never stops the agent early.
    m_WithinStoppingDistance = remaining < m_StoppingDistance && HasPath();
    if (m_Stopped || m_WithinStoppingDistance)
        crowd->setAgentStopped(m_CrowdSlot);
    else
        crowd->clearAgentStopped(m_CrowdSlot);

    if (m_AutoRepath && ShouldRepath(remaining))
    {
        const Vector3f destination = m_Destination;
        // Clearing the target polygon first forces a full search to the same destination. It also
        // clears m_WithinStoppingDistance, so the reset below does not drop the new request.
        ResetPath();
        SetDestination(destination);
    }
    // A pending request may lead somewhere else, so being close to the end of the old path must
    // not cancel it.
    if (m_WithinStoppingDistance && !IsPathPending())
        ResetPath();
    DriveTransform(deltaTime);
}

void NavMeshAgent::DriveTransform(float deltaTime)
{
    // One guard covers both the position and the rotation write.
    const AgentTransformWrite write;
    DriveTransformPosition();
    if (m_UpdateRotation)
        Turn(deltaTime);
}

// An invalid corridor is replaced at once. A partial one is searched again only if the mesh has
// changed since and the agent has come within its radius of the end: with a radius of 0.5 it waits
// at distance 3 and searches at 0.4. A link crossing is never interrupted for this.
bool NavMeshAgent::ShouldRepath(float remaining) const
{
    const dtCrowdAgent& agent = GetCrowdAgent();
    if (!agent.corridor.isValid())
        return true;
    return !IsOnOffMeshLink() && agent.corridor.isPartial() && IsPathStale() && remaining <= agent.params.radius;
}

bool NavMeshAgent::IsPathStale() const
{
    if (m_CrowdSlot == kNoSlot)
        return false;
    const unsigned int timestamp = GetCrowdAgent().corridor.getTimestamp();
    // Any difference counts, not just a higher number: a corridor stamped 7 is stale on a mesh at
    // 9. A stamp of 0 is always stale.
    return timestamp == 0 || timestamp != GetCrowdManager()->GetCrowdNavMesh()->getChangeCounter();
}

Vector3f NavMeshAgent::GetVelocity() const
{
    return m_CrowdSlot == kNoSlot ? Vector3f(0.0f, 0.0f, 0.0f) : ToVector(GetCrowdAgent().reportedVel);
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (m_CrowdSlot != kNoSlot)
        GetCrowdManager()->GetCrowd()->setAgentVelocity(m_CrowdSlot, &velocity.x);
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    return m_CrowdSlot == kNoSlot ? Vector3f(0.0f, 0.0f, 0.0f) : ToVector(GetCrowdAgent().dvel);
}

Vector3f NavMeshAgent::GetNextPosition() const
{
    if (m_CrowdSlot == kNoSlot)
        return GetAgentTransform().GetPosition();
    // The simulated position, even while position updates are off, so a caller can move the object
    // there itself.
    return RaisedCrowdPosition();
}

void NavMeshAgent::SetNextPosition(const Vector3f& position)
{
    if (m_CrowdSlot == kNoSlot)
        return;
    // The crowd works at ground level, so the offset comes off first. The Transform is not written
    // here; it follows with the next update.
    const Vector3f grounded(position.x, position.y - m_BaseOffset, position.z);
    GetCrowdManager()->GetCrowd()->moveAgentAlongSurface(m_CrowdSlot, &grounded.x);
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    if (m_CrowdSlot == kNoSlot)
        return GetAgentTransform().GetPosition();
    const dtCrowdAgent& agent = GetCrowdAgent();
    // The first three floats of the corner list are the nearest corner; without corners the agent
    // steers straight for the target.
    return ToVector(agent.ncorners > 0 ? agent.cornerVerts : agent.corridor.getTarget());
}

Vector3f NavMeshAgent::GetPathEndPosition() const
{
    return m_CrowdSlot == kNoSlot ? Vector3f(0.0f, 0.0f, 0.0f) : ToVector(GetCrowdAgent().corridor.getTarget());
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!RequireSlot("Move"))
        return;
    // The offset is added to the simulated position, not to the Transform, which may differ while
    // updates are off.
    const Vector3f target = ToVector(GetCrowdAgent().npos) + offset;
    GetCrowdManager()->GetCrowd()->moveAgentAlongSurface(m_CrowdSlot, &target.x);
    const AgentTransformWrite write;
    DriveTransformPosition();
}

Vector3f NavMeshAgent::RaisedCrowdPosition() const
{
    const Vector3f position = ToVector(GetCrowdAgent().npos);
    if (m_BaseOffset == 0.0f)
        return position;
    // The counterpart of GetGroundedTransformPosition: for an upright object with an offset of 1,
    // a ground height of 4 becomes 5. The offset tilts with the object.
    return position + GetAgentTransform().TransformDirection(Vector3f(0.0f, m_BaseOffset, 0.0f));
}

// Turns the object towards its direction of travel, with m_Yaw as the running heading in radians.
// Speed limits the turn, and an agent that is almost still keeps its heading.
void NavMeshAgent::Turn(float deltaTime)
{
    constexpr float kPi = 3.14159265358979323846f;
    constexpr float kTwoPi = 2.0f * kPi;
    constexpr float kMinimumTurningSpeedSquared = 0.001f;
    Transform& transform = GetAgentTransform();
    if (std::isinf(m_Yaw))
        m_Yaw = QuaternionToEuler(transform.GetRotation()).y;
    const float* velocity = GetCrowdAgent().vel;
    const float speedSquared = velocity[0] * velocity[0] + velocity[2] * velocity[2];
    // The limit is on the squared speed, about 0.03 units per second; below it the direction of
    // the velocity is too unsteady to follow.
    if (speedSquared > kMinimumTurningSpeedSquared)
    {
        // x comes first because yaw 0 faces along z: a velocity along x gives a quarter turn.
        const float target = std::atan2(velocity[0], velocity[2]);
        // Picks the shorter way round. From yaw 3 to target -3 the difference is -6; adding a full
        // turn gives about 0.28, a small step forward instead of almost a full circle back.
        float delta = std::fmod(target - m_Yaw, kTwoPi);
        if (delta < 0.0f)
            delta += kTwoPi;
        if (delta > kPi)
            delta -= kTwoPi;
        const float angularSpeed = m_AngularSpeed / 360.0f * kTwoPi;
        // The rate falls as the heading closes in: at 120 degrees per second the limit is about
        // 2.09 radians, but with 0.1 left at speed 1 it is only 0.2, which eases the end of the
        // turn.
        const float maxStep =
            deltaTime * std::min(angularSpeed, std::fabs(delta) * (std::sqrt(speedSquared) + 1.0f));
        // A long frame could otherwise carry the heading past its target and make it swing.
        const float step = std::min(std::fabs(delta), maxStep);
        m_Yaw += delta < 0.0f ? -step : step;
    }
    // Built from the yaw alone, so any pitch or roll the object had is lost, even while it stands
    // still.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), m_Yaw));
}

void NavMeshAgent::DriveTransformPosition()
{
    // Callers hold the AgentTransformWrite guard; this method takes none itself.
    if (!m_UpdatePosition)
        return;
    GetAgentTransform().SetPosition(RaisedCrowdPosition());
}

bool NavMeshAgent::RequireLayer(int layer)
{
    if (layer >= 0 && layer < NavMeshLayers::kLayerCount)
        return true;
    LogAgentError("Index out of bounds");
    return false;
}

float NavMeshAgent::GetLayerCost(int layer) const
{
    if (!RequireSlot("GetLayerCost") || !RequireLayer(layer))
        return 0.0f;
    return GetCrowdManager()->GetCrowd()->getFilter(m_CrowdSlot)->getAreaCost(layer);
}

void NavMeshAgent::SetLayerCost(int layer, float cost)
{
    if (!RequireSlot("SetLayerCost") || !RequireLayer(layer))
        return;
    // Affects this agent's filter only, and the current path is not dropped here.
    GetCrowdManager()->GetCrowd()->getFilter(m_CrowdSlot)->setAreaCost(layer, cost);
}

namespace
{
// Null without scene settings or a mesh; callers then answer false and leave their output
// untouched.
const NavMesh* GetSceneNavMesh()
{
    const NavMeshSettings* settings = GetNavMeshSettings();
    return settings != nullptr ? settings->GetNavMesh() : nullptr;
}
} // namespace

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit& hit) const
{
    if (!RequireSlot("Raycast"))
        return false;
    // Starts from the agent's place on its corridor and uses its own filter, so layers closed to
    // the agent stop the ray.
    const NavMesh* mesh = GetSceneNavMesh();
    return mesh != nullptr && mesh->Raycast(ToVector(GetCrowdAgent().corridor.getPos()), target, hit,
                                            *GetCrowdManager()->GetCrowd()->getFilter(m_CrowdSlot));
}

bool NavMeshAgent::DistanceToEdge(NavMeshHit& hit) const
{
    if (!RequireSlot("DistanceToEdge"))
        return false;
    const NavMesh* mesh = GetSceneNavMesh();
    return mesh != nullptr && mesh->FindClosestEdge(ToVector(GetCrowdAgent().corridor.getPos()), hit,
                                                    *GetCrowdManager()->GetCrowd()->getFilter(m_CrowdSlot));
}

bool NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPathData& path) const
{
    if (!RequireSlot("CalculatePolygonPath"))
        return false;
    const NavMesh* mesh = GetSceneNavMesh();
    // A partial path also has polygons, so it counts as success; path.status tells the two apart.
    return mesh != nullptr && mesh->CalculatePolygonPath(ToVector(GetCrowdAgent().corridor.getPos()), target,
                                                         *GetCrowdManager()->GetCrowd()->getFilter(m_CrowdSlot),
                                                         path) > 0;
}

dtPolyRef NavMeshAgent::GetCurrentLinkPolygon() const
{
    if (!IsOnOffMeshLink())
        return 0;
    const dtCrowdAgentAnimation* crossing = GetCrowdManager()->GetCrowd()->getAgentAnimation(m_CrowdSlot);
    return crossing != nullptr ? crossing->polyRef : 0;
}

dtPolyRef NavMeshAgent::GetCurrentPolygon() const
{
    // During a crossing the link's polygon takes precedence over the corridor's first. Needs a
    // slot.
    const dtPolyRef link = GetCurrentLinkPolygon();
    return link != 0 ? link : GetCrowdAgent().corridor.getFirstPoly();
}

std::uint32_t NavMeshAgent::GetPolygonMask(dtPolyRef polygon) const
{
    return GetCrowdManager()->GetCrowdQuery()->getPolyFlags(polygon);
}

namespace
{
// A hit that stands where the walk stopped looking, facing nowhere.
void SetPathSampleHit(NavMeshHit& hit, const Vector3f& position, float distance, std::uint32_t mask, bool stopped)
{
    hit.position = position;
    hit.normal = Vector3f();
    hit.distance = distance;
    hit.mask = static_cast<std::int32_t>(mask);
    hit.hit = stopped ? 1 : 0;
}
} // namespace

// Follows the known corners from the agent's corridor position, casting a ray along each segment.
// True means a polygon outside the mask or an edge stopped the walk; false with a filled hit means
// that maxDistance was used up first.
bool NavMeshAgent::SamplePathPosition(std::uint32_t mask, float maxDistance, NavMeshHit& hit) const
{
    if (!RequireSlot("SamplePathPosition"))
        return false;
    const NavMesh* mesh = GetSceneNavMesh();
    if (mesh == nullptr || mesh->GetInternalNavMeshQuery() == nullptr)
        return false;
    const dtCrowdAgent& agent = GetCrowdAgent();
    dtQueryFilter filter = *GetCrowdManager()->GetCrowd()->getFilter(m_CrowdSlot);
    // The mask can only narrow what the agent may walk on: layers 7 with mask 5 leave 5, and a
    // layer closed to the agent stays closed.
    filter.setIncludeFlags(filter.getIncludeFlags() & mask);
    Vector3f from = ToVector(agent.corridor.getPos());

    // Written as a negated comparison so that NaN also ends here.
    if (agent.ncorners == 0 || !(maxDistance > 0.0f))
    {
        SetPathSampleHit(hit, ToVector(agent.npos), 0.0f, GetPolygonMask(GetCurrentPolygon()), false);
        return false;
    }
    // The agent already stands on an excluded polygon, so the walk stops at distance 0 before any
    // ray is cast.
    if (!GetCrowdManager()->GetCrowdQuery()->isValidPolyRef(agent.corridor.getFirstPoly(), &filter))
    {
        SetPathSampleHit(hit, from, 0.0f, GetPolygonMask(GetCurrentPolygon()), true);
        return true;
    }
    float walked = 0.0f;
    for (int corner = 0; corner < std::min(agent.ncorners, DT_CROWDAGENT_MAX_CORNERS); ++corner)
    {
        const Vector3f to = ToVector(&agent.cornerVerts[corner * 3]);
        if (mesh->Raycast(from, to, hit, filter) && walked + hit.distance <= maxDistance)
        {
            // The ray measured its own segment only; the result counts from the agent along the
            // path.
            hit.distance += walked;
            return true;
        }
        const float segment = Magnitude(to - from);
        if (walked + segment > maxDistance)
        {
            // With 3 walked, a segment of 4 and a limit of 5, the point lies halfway along the
            // segment. The division is sound because walked never exceeds maxDistance, so a
            // segment that passes it is longer than zero.
            SetPathSampleHit(hit, from + (to - from) * ((maxDistance - walked) / segment), maxDistance,
                             GetPolygonMask(agent.cornerPolys[corner]), false);
            return false;
        }
        walked += segment;
        from = to;
    }
    return false;
}

OffMeshLinkData NavMeshAgent::GetCurrentOffMeshLinkData() const
{
    OffMeshLinkData data;
    const dtPolyRef link = GetCurrentLinkPolygon();
    const dtNavMesh* mesh = link != 0 ? GetCrowdManager()->GetCrowdNavMesh() : nullptr;
    if (mesh == nullptr)
        return data;
    unsigned short state = 0;
    unsigned short linkType = 0;
    unsigned int userId = 0;
    mesh->getOffMeshConnectionState(link, &state);
    mesh->getOffMeshConnectionLinkType(link, &linkType);
    // Without the flag the link carries no ID and instanceID stays 0.
    if ((state & DT_OFFMESH_HAS_USER_ID) != 0)
        mesh->getOffMeshConnectionUserId(link, &userId);
    // Not null at this point: the non-zero link was read from this same record.
    const dtCrowdAgentAnimation& crossing = *GetCrowdManager()->GetCrowd()->getAgentAnimation(m_CrowdSlot);
    data.valid = 1;
    data.activated = (state & DT_OFFMESH_ACTIVATED) != 0 ? 1 : 0;
    data.instanceID = static_cast<std::int32_t>(userId);
    data.linkType = linkType;
    data.startPosition = ToVector(crossing.startPos);
    data.endPosition = ToVector(crossing.endPos);
    return data;
}

void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    const dtPolyRef link = GetCurrentLinkPolygon();
    const dtNavMesh* mesh = link != 0 ? GetCrowdManager()->GetCrowdNavMesh() : nullptr;
    if (mesh == nullptr)
        return;
    unsigned short state = 0;
    mesh->getOffMeshConnectionState(link, &state);
    // A link with a user ID belongs to a component, which does the switching. If that component no
    // longer exists, nothing changes, as the method returns either way.
    if ((state & DT_OFFMESH_HAS_USER_ID) != 0)
    {
        // The component keeps its own field in step with the mesh.
        unsigned int userId = 0;
        mesh->getOffMeshConnectionUserId(link, &userId);
        PPtr<OffMeshLink> owner;
        owner.SetInstanceID(static_cast<int>(userId));
        if (OffMeshLink* component = owner.Resolve())
            component->SetActivated(activated);
        return;
    }
    // A link without an ID has no component to go through, so it is switched in the scene settings
    // by its polygon.
    if (const NavMeshSettings* settings = GetNavMeshSettings())
        settings->SetOffMeshLinkActivated(link, activated);
}

void NavMeshAgent::CopyPathTo(NavMeshPathData& path) const
{
    if (m_CrowdSlot == kNoSlot)
    {
        path.polygonCount = 0;
        path.status = NavMeshPathData::kPathInvalid;
        return;
    }
    const dtPathCorridor& corridor = GetCrowdAgent().corridor;
    // A longer corridor is cut to fit the fixed array, while the target and status still describe
    // the whole corridor.
    const int count = std::min(corridor.getPathCount(), NavMeshPathData::kMaxPolygons);
    std::copy_n(corridor.getPath(), count, path.polygons);
    path.polygonCount = count;
    path.source = ToVector(corridor.getPos());
    path.target = ToVector(corridor.getTarget());
    path.status = GetPathStatus();
}

bool NavMeshAgent::SetPath(const NavMeshPathData& path)
{
    if (m_CrowdSlot == kNoSlot)
        return false;
    // Clears the old path and any stop before the new path is looked at, so passing an invalid or
    // empty path is a way to clear the agent's path, and it returns true.
    ResetPath();
    if (path.status == NavMeshPathData::kPathInvalid || path.polygonCount <= 0)
        return true;
    const int count = std::min<int>(path.polygonCount, NavMeshPathData::kMaxPolygons);
    GetCrowdManager()->GetCrowd()->setPath(m_CrowdSlot, &path.target.x, path.polygons, count,
                                           path.status == NavMeshPathData::kPathPartial);
    return true;
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (RequireSlot("CompleteOffMeshLink"))
        GetCrowdManager()->GetCrowd()->completeOffMeshLink(m_CrowdSlot);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)
