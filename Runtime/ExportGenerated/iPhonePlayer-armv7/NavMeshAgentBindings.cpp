/*
 * Binds the script class for navigation agents to the native NavMeshAgent. A call arrives with the
 * managed object as self, Receiver turns that into the native agent, and the arguments are passed
 * on with pointers dereferenced and booleans and masks converted. Plain properties get their
 * entries from the shared RECEIVER_ macros, while calls with other signatures have small functions
 * above the table. Calls that take a path also go through RequireNativePath, so a null or released
 * path raises before the agent uses it. The functions keep no state, and
 * InstallNavMeshAgentBindings hands the finished table to the runtime.
 */
#include <cstdint>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NavMeshPathBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/NavMesh/NavMeshAgent.h"

// The internal calls of MirunEngine.NavMeshAgent: the getters read the
// agent's stored settings, the setters and operations are the agent's own,
// which keep its crowd slot in step and log when the agent is not placed on
// the navigation mesh.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NavMeshAgentBindings
{
using ReceiverBindingHelpers::Receiver;

// The pointer is read without a null test, so it has to point at a vector when the call is made.
MonoBoolean SetDestination(MonoObject* self, const Vector3f* target)
{
    return Receiver<NavMeshAgent>(self).SetDestination(*target);
}

// One body for operations that take nothing and return nothing. The member function is a template
// argument, so each instantiation is a function of its own whose address the table can register. A
// method with a parameter or a result does not fit the pointer type and needs its own function.
template <void (NavMeshAgent::*Operation)()>
void RunOperation(MonoObject* self)
{
    (Receiver<NavMeshAgent>(self).*Operation)();
}

void Move(MonoObject* self, const Vector3f* offset)
{
    Receiver<NavMeshAgent>(self).Move(*offset);
}

void Stop(MonoObject* self, MonoBoolean stopUpdates)
{
    // The managed boolean is a whole byte: 0 becomes false and any other value, 2 as well as 1,
    // becomes true.
    Receiver<NavMeshAgent>(self).Stop(stopUpdates != 0);
}

MonoBoolean SetPath(MonoObject* self, MonoObject* path)
{
    // The agent is looked up before the path is checked, the reverse of CopyPathTo.
    NavMeshAgent& agent = Receiver<NavMeshAgent>(self);
    return agent.SetPath(RequireNativePath(path));
}

// The path is checked before the receiver.
void CopyPathTo(MonoObject* self, MonoObject* path)
{
    // This has to stay a statement of its own: written as an argument of the call below, the path
    // would be resolved after the receiver.
    NavMeshPathData& nativePath = RequireNativePath(path);
    Receiver<NavMeshAgent>(self).CopyPathTo(nativePath);
}

MonoBoolean CalculatePathInternal(MonoObject* self, const Vector3f* target, MonoObject* path)
{
    NavMeshAgent& agent = Receiver<NavMeshAgent>(self);
    // The agent gets the native data behind the script's own path object, not a copy, so what it
    // writes is what that NavMeshPath then reports.
    return agent.CalculatePolygonPath(*target, RequireNativePath(path));
}

float GetLayerCost(MonoObject* self, int layer)
{
    return Receiver<NavMeshAgent>(self).GetLayerCost(layer);
}

void SetLayerCost(MonoObject* self, int layer, float cost)
{
    Receiver<NavMeshAgent>(self).SetLayerCost(layer, cost);
}

MonoBoolean SamplePathPosition(MonoObject* self, int mask, float maxDistance, NavMeshHit* hit)
{
    // The cast keeps the bits of the signed mask: -1 becomes 0xFFFFFFFF, with all 32 bits set.
    return Receiver<NavMeshAgent>(self).SamplePathPosition(static_cast<std::uint32_t>(mask), maxDistance, *hit);
}

MonoBoolean Raycast(MonoObject* self, const Vector3f* target, NavMeshHit* hit)
{
    return Receiver<NavMeshAgent>(self).Raycast(*target, *hit);
}

MonoBoolean FindClosestEdge(MonoObject* self, NavMeshHit* hit)
{
    return Receiver<NavMeshAgent>(self).DistanceToEdge(*hit);
}

OffMeshLinkData GetCurrentOffMeshLinkData(MonoObject* self)
{
    // The record goes back by value, so its layout has to match the managed struct;
    // NavMeshBindings.cpp asserts the offsets of its two positions.
    return Receiver<NavMeshAgent>(self).GetCurrentOffMeshLinkData();
}

void ActivateCurrentOffMeshLink(MonoObject* self, MonoBoolean activated)
{
    Receiver<NavMeshAgent>(self).ActivateCurrentOffMeshLink(activated != 0);
}

#define AGENT_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(NavMeshAgent, NavMeshAgent, name, Getter, Setter)
#define AGENT_VALUE_GETTER(name, Getter) RECEIVER_VALUE_GETTER(NavMeshAgent, NavMeshAgent, name, Getter)
#define AGENT_RECORD(name, Getter, Setter) RECEIVER_RECORD_PROPERTY(NavMeshAgent, NavMeshAgent, name, Getter, Setter)
#define AGENT_RECORD_GETTER(name, Getter) RECEIVER_RECORD_GETTER(NavMeshAgent, NavMeshAgent, name, Getter)
// The name is joined to the prefix as adjacent string literals, so AGENT_CALL(Stop, &Stop)
// registers "MirunEngine.NavMeshAgent::Stop". Any INTERNAL_CALL_ prefix has to be written out in
// the row.
#define AGENT_CALL(name, function) RegisterBinding<"MirunEngine.NavMeshAgent::" #name, function>

// In the managed class's declaration order. The destination setter is the
// agent's SetDestination with its answer dropped.
constexpr InternalCallRegistration kNavMeshAgentRegistrations[] = {
    AGENT_VALUE(radius, GetRadius, SetRadius),
    AGENT_VALUE(height, GetHeight, SetHeight),
    AGENT_VALUE(baseOffset, GetBaseOffset, SetBaseOffset),
    AGENT_VALUE(speed, GetSpeed, SetSpeed),
    AGENT_VALUE(angularSpeed, GetAngularSpeed, SetAngularSpeed),
    AGENT_VALUE(acceleration, GetAcceleration, SetAcceleration),
    AGENT_VALUE(stoppingDistance, GetStoppingDistance, SetStoppingDistance),
    AGENT_VALUE(walkableMask, GetWalkableMask, SetWalkableMask),
    AGENT_VALUE(obstacleAvoidanceType, GetObstacleAvoidanceType, SetObstacleAvoidanceType),
    AGENT_VALUE(autoRepath, GetAutoRepath, SetAutoRepath),
    AGENT_VALUE(autoTraverseOffMeshLink, GetAutoTraverseOffMeshLink, SetAutoTraverseOffMeshLink),
    AGENT_VALUE(updatePosition, GetUpdatePosition, SetUpdatePosition),
    AGENT_VALUE(updateRotation, GetUpdateRotation, SetUpdateRotation),
    AGENT_RECORD(destination, GetDestination, SetDestination),
    AGENT_CALL(INTERNAL_CALL_SetDestination, &SetDestination),
    AGENT_RECORD(velocity, GetVelocity, SetVelocity),
    AGENT_RECORD(nextPosition, GetNextPosition, SetNextPosition),
    AGENT_RECORD_GETTER(desiredVelocity, GetDesiredVelocity),
    AGENT_RECORD_GETTER(steeringTarget, GetSteeringTarget),
    AGENT_RECORD_GETTER(pathEndPosition, GetPathEndPosition),
    AGENT_VALUE_GETTER(remainingDistance, GetRemainingDistance),
    AGENT_VALUE_GETTER(hasPath, HasPath),
    AGENT_VALUE_GETTER(pathPending, IsPathPending),
    AGENT_VALUE_GETTER(isPathStale, IsPathStale),
    AGENT_VALUE_GETTER(pathStatus, GetPathStatus),
    AGENT_VALUE_GETTER(isOnOffMeshLink, IsOnOffMeshLink),
    AGENT_CALL(Stop, &Stop),
    AGENT_CALL(Resume, &RunOperation<&NavMeshAgent::Resume>),
    AGENT_CALL(ResetPath, &RunOperation<&NavMeshAgent::ResetPath>),
    AGENT_CALL(INTERNAL_CALL_Move, &Move),
    AGENT_CALL(SetPath, &SetPath),
    AGENT_CALL(CopyPathTo, &CopyPathTo),
    AGENT_CALL(INTERNAL_CALL_CalculatePathInternal, &CalculatePathInternal),
    AGENT_CALL(GetLayerCost, &GetLayerCost),
    AGENT_CALL(SetLayerCost, &SetLayerCost),
    AGENT_CALL(SamplePathPosition, &SamplePathPosition),
    AGENT_CALL(INTERNAL_CALL_Raycast, &Raycast),
    AGENT_CALL(FindClosestEdge, &FindClosestEdge),
    AGENT_CALL(GetCurrentOffMeshLinkDataInternal, &GetCurrentOffMeshLinkData),
    AGENT_CALL(ActivateCurrentOffMeshLink, &ActivateCurrentOffMeshLink),
    AGENT_CALL(CompleteOffMeshLink, &RunOperation<&NavMeshAgent::CompleteOffMeshLink>),
};
} // namespace NavMeshAgentBindings

void InstallNavMeshAgentBindings()
{
    SetInternalCallRegistrations("MirunEngine.NavMeshAgent", NavMeshAgentBindings::kNavMeshAgentRegistrations);
}
