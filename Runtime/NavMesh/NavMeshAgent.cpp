#include "Runtime/NavMesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr unsigned char kSeparationAndOptimisation = 0x1C;
constexpr unsigned char kObstacleAvoidanceFlag = 0x02;
constexpr unsigned char kOffMeshTraversalFlag = 0x20;

void LogAgentError(const char* message)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}
} // namespace

NavMeshAgent::NavMeshAgent(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void NavMeshAgent::Reset()
{
    Super::Reset();
    ResetFields();
}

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

Transform& NavMeshAgent::GetAgentTransform() const
{
    return *GetGameObject()->QueryComponent<Transform>();
}

dtCrowdAgentParams NavMeshAgent::BuildCrowdParams() const
{
    const Vector3f scale = GetAgentTransform().GetLossyScale();
    const float horizontalScale = std::max(std::fabs(scale.x), std::fabs(scale.z));
    dtCrowdAgentParams params{};
    params.radius = std::max(m_Radius * horizontalScale, kMinimumExtent);
    params.height = std::max(m_Height * std::fabs(scale.y), kMinimumExtent);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.updateFlags = kSeparationAndOptimisation;
    if (m_ObstacleAvoidanceType != 0)
        params.updateFlags |= kObstacleAvoidanceFlag;
    if (m_AutoTraverseOffMeshLink)
        params.updateFlags |= kOffMeshTraversalFlag;
    params.obstacleAvoidanceType = static_cast<unsigned char>(m_ObstacleAvoidanceType);
    params.walkableMask = m_WalkableMask;
    params.userData = static_cast<CrowdAgentOwner*>(const_cast<NavMeshAgent*>(this));
    return params;
}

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
    const Transform& transform = GetAgentTransform();
    Vector3f start = transform.GetPosition();
    if (m_BaseOffset != 0.0f)
        start = transform.TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f));
    dtCrowd* crowd = manager->GetCrowd();
    const int slot = crowd->addAgent(&start.x, params);
    if (slot < 0)
    {
        LogAgentError("Failed to create agent because it is not close enough to the NavMesh");
        return;
    }
    m_CrowdSlot = slot;
    const dtPathCorridor& corridor = crowd->getAgent(slot)->corridor;
    m_TargetPolygon = corridor.getFirstPoly();
    const float* snapped = corridor.getPos();
    m_Destination = Vector3f(snapped[0], snapped[1], snapped[2]);
    if (const NavMeshLayers* layers = GetNavMeshLayers())
    {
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
    if (CrowdManager* manager = GetCrowdManager(); manager != nullptr && manager->GetCrowd() != nullptr)
        manager->GetCrowd()->removeAgent(m_CrowdSlot);
    m_CrowdSlot = kNoSlot;
    m_TargetPolygon = kNoPolygon;
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)
