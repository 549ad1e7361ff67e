#pragma once

#include <cstdint>
#include <limits>

#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/NavMesh/CrowdAgentOwner.h"
#include "Runtime/NavMesh/NavMeshTypes.h"

class Transform;

// Walks its game object over the navigation mesh: while enabled with an
// active game object it owns one crowd slot, and the crowd plans and steers.
class NavMeshAgent : public Behaviour, public CrowdAgentOwner
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 195;
    static constexpr const char* kClassName = "NavMeshAgent";
    static constexpr bool kIsAbstract = false;
    static constexpr int kNoSlot = -1;
    static constexpr float kMinimumExtent = 1e-5f;
    static constexpr float kMaximumSpeed = 1e15f;

    NavMeshAgent(MemLabelId label, ObjectCreationMode mode);
    // An agent destroyed without being disabled first (an unload) leaves the
    // crowd, which would otherwise keep calling it.
    ~NavMeshAgent() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void CheckConsistency() override;
    // Fits radius, height and base offset to the object's bounds, or takes
    // the defaults when it has none.
    void ContextReset() override;
    void FinishLoad(int awakeMode) override;

    static void InitializeClass();
    // Change bits of the Transform: 0 moved, 1 rotated, 3 scaled.
    void TransformChanged(int changeMask);

    void AddToManager() override { AddToCrowd(); }
    void RemoveFromManager() override { RemoveFromCrowd(); }
    void RemoveFromCrowd() override;
    void UpdateFromCrowd(float deltaTime) override;

    void AddToCrowd();
    // The crowd parameters as the fields and the Transform's scale give them.
    dtCrowdAgentParams BuildCrowdParams() const;

    // Script operations that need a crowd slot log a message and answer
    // false, +infinity or nothing without one.
    bool SetDestination(const Vector3f& target);
    Vector3f GetDestination() const;
    float GetRemainingDistance() const;
    void ResetPath();
    void Stop(bool stopUpdates);
    void Resume();

    // State queries: false or invalid without a slot, never a message.
    bool HasPath() const;
    bool IsPathPending() const;
    // 0 complete, 1 partial, 2 invalid.
    int GetPathStatus() const;
    bool IsOnOffMeshLink() const;
    // The path was made before the mesh last changed, or was invalidated.
    bool IsPathStale() const;

    // Zero, or the Transform's position, without a slot.
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity() const;
    Vector3f GetNextPosition() const;
    void SetNextPosition(const Vector3f& position);
    Vector3f GetSteeringTarget() const;
    Vector3f GetPathEndPosition() const;
    void Move(const Vector3f& offset);

    // The slot's own layer costs; changing one leaves the current path alone.
    float GetLayerCost(int layer) const;
    void SetLayerCost(int layer, float cost);
    // Mesh queries from the corridor position with the slot's filter; false
    // when the scene has no mesh.
    bool Raycast(const Vector3f& target, NavMeshHit& hit) const;
    bool DistanceToEdge(NavMeshHit& hit) const;
    // A path search from the corridor position with the scene's layer costs;
    // true when it has a polygon. The agent's own path is left alone.
    bool CalculatePolygonPath(const Vector3f& target, NavMeshPathData& path) const;
    // Walks the corner list (at most four corners) from the corridor position
    // over the layers in mask: true where the walk is stopped within
    // maxDistance, false at maxDistance or past the last corner.
    bool SamplePathPosition(std::uint32_t mask, float maxDistance, NavMeshHit& hit) const;
    // The link being crossed; all zero when not on one.
    OffMeshLinkData GetCurrentOffMeshLinkData() const;
    // Through the owning OffMeshLink when the link has one (nothing when it
    // is gone), else on the mesh directly.
    void ActivateCurrentOffMeshLink(bool activated);
    // The corridor as a path; count 0 and invalid without a slot.
    void CopyPathTo(NavMeshPathData& path) const;
    // Follows path; an invalid or empty one leaves the agent without a path.
    // The target polygon stays unset, so the stopping rule does not apply.
    bool SetPath(const NavMeshPathData& path);
    // Ends the current link crossing: walking again, at rest, link freed.
    void CompleteOffMeshLink();

    float GetSpeed() const { return m_Speed; }
    // Clamped to +/-1e15 before it is stored; the sign is kept until the
    // consistency check.
    void SetSpeed(float speed);
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float angularSpeed);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int type);
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool autoTraverse);
    bool GetAutoRepath() const { return m_AutoRepath; }
    void SetAutoRepath(bool autoRepath) { m_AutoRepath = autoRepath; }
    std::uint32_t GetWalkableMask() const { return m_WalkableMask; }
    // A new mask makes the current path stale.
    void SetWalkableMask(std::uint32_t mask);
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetBaseOffset(float baseOffset);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance) { m_StoppingDistance = distance; }
    bool GetUpdatePosition() const { return m_UpdatePosition; }
    bool GetUpdateRotation() const { return m_UpdateRotation; }
    // Turning rotation updates back on takes the yaw from the Transform.
    void SetUpdateRotation(bool updateRotation);
    // Turning position updates back on warps the crowd agent to the Transform.
    void SetUpdatePosition(bool updatePosition);

    float GetYaw() const { return m_Yaw; }
    int GetCrowdSlot() const { return m_CrowdSlot; }
    std::uint32_t GetTargetPolygon() const { return m_TargetPolygon; }
    const Vector3f& GetStoredDestination() const { return m_Destination; }

private:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t kNoPolygon = 0xFFFFFFFFu;

    static constexpr int kPathInvalid = 2;
    static constexpr int kPathPartial = 1;
    static constexpr int kPathComplete = 0;

    Transform& GetAgentTransform() const;
    // Logs the not-placed message for operation when there is no slot.
    bool RequireSlot(const char* operation) const;
    // Logs "Index out of bounds" for a layer outside the 32.
    static bool RequireLayer(int layer);
    const dtCrowdAgent& GetCrowdAgent() const;
    // The link's polygon while crossing one, else the corridor's first (0
    // for an empty corridor).
    dtPolyRef GetCurrentPolygon() const;
    // The polygon's flag word through the crowd's query, 0xFFFF when invalid.
    std::uint32_t GetPolygonMask(dtPolyRef polygon) const;
    // The polygon of the link being crossed; 0 when not on a link.
    dtPolyRef GetCurrentLinkPolygon() const;
    float DistanceToPathEnd() const;
    void DriveTransformPosition();
    bool ShouldRepath(float remaining) const;
    // The crowd position raised by the base offset through the Transform.
    Vector3f RaisedCrowdPosition() const;
    void DriveTransform(float deltaTime);
    // Turns the yaw towards the velocity, never faster than the angular
    // speed, and writes the rotation.
    void Turn(float deltaTime);
    // Where the Transform puts the agent's feet: lowered by the base offset.
    Vector3f GetGroundedTransformPosition() const;
    void ResetFields();
    // Hands the current parameters to the crowd (nothing without a slot).
    void PushCrowdParams();

    float m_Radius = 0.5f;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoRepath = true;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    std::uint32_t m_WalkableMask = 0xFFFFFFFFu;
    int m_ObstacleAvoidanceType = 4;

    int m_CrowdSlot = kNoSlot;
    std::uint32_t m_TargetPolygon = kNoPolygon;
    Vector3f m_Destination{kInfinity, kInfinity, kInfinity};
    float m_Yaw = kInfinity;
    bool m_UpdatePosition = true;
    bool m_UpdateRotation = true;
    bool m_WithinStoppingDistance = false;
    bool m_Stopped = false;
};

template <class TransferFunction> void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}
