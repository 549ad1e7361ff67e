#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/CollisionRecords.h"
#include "Runtime/Dynamics/RigidbodyInterpolation.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"

class PhysicMaterial;
class Rigidbody;
class TriggerMessage;
class ContactMessage;
class BrokenJointMessage;

// A row of the layer collision matrix as it is stored: its elements are
// named "UInt32", which the plain unsigned field type is not.
struct StoredLayerMask
{
    std::uint32_t bits;
};
template <> struct SerializeTraits<StoredLayerMask> : BasicSerializeTraits<StoredLayerMask>
{
    static const char* GetTypeString() { return "UInt32"; }
};
static_assert(sizeof(StoredLayerMask) == sizeof(std::uint32_t));

namespace physicskit {
class SDK;
class Scene;
class UserAllocator;
class UserOutputStream;
}

// The one global manager of rigid-body physics. The physics kit itself (SDK,
// cooking, the dynamics and disabled scenes, the cloth scene pool) is
// process-wide: it starts with the class and goes with its clean-up, so a
// manager can be loaded, reset and destroyed any number of times while the
// scenes stay. The manager holds the project's physics settings; five of
// them live only in the SDK and are read back from it, never cached.
class PhysicsManager final : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 55;
    static constexpr const char* kClassName = "PhysicsManager";
    static constexpr bool kIsAbstract = false;
    static constexpr int kLayerCount = 32;

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Hands gravity and the layer matrix to the kit; also run after every level load.
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    // After a level's objects are gone: rebuilds the dynamics scene when nothing is left in it.
    void LevelUnloaded() override;

    // Kit start-up and shutdown, run once by the class registry.
    static void InitializeClass();
    static void CleanupClass();
    // Builds the dynamics scene (and the disabled scene the first time).
    static void CreateScene();

    Vector3f GetGravity() const { return m_Gravity; }
    // The kit refuses a gravity that is not finite; the old one then stays.
    void SetGravity(const Vector3f& gravity);

    float GetBounceThreshold() const;
    void SetBounceThreshold(float threshold);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMinPenetrationForPenalty() const;
    void SetMinPenetrationForPenalty(float penetration);

    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    // Clamped to [1, 100]; ignored while physics is unavailable.
    void SetSolverIterationCount(int count);

    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    // Row `layer` of the collision matrix; 0 for a layer outside 0 to 31.
    std::uint32_t GetLayerCollisionMask(int layer) const;
    const std::vector<std::uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // Layers 0 to 31; anything else is an error and changes nothing.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    // Asks the kit, not the stored matrix.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Non-zero when the ray hits a collider within the length on the masked layers.
    std::int32_t RaycastAny(const Ray& ray, float length, int layerMask) override;
    void SetLayerCollisionMatrix(std::vector<std::uint32_t> matrix) { m_LayerCollisionMatrix = std::move(matrix); }

    void SetDefaultMaterial(PhysicMaterial* material);
    // Copies the default material (or the 0.6 / 0.6 fallback) into kit material 0.
    void UpdateDefaultMaterial();
    bool IsDefaultMaterial(const PhysicMaterial* material) const;

    // The concrete collider classes, whose transform-change handling the
    // fixed step switches off while it writes poses back.
    const std::vector<int>& GetColliderClasses() const { return m_ColliderClasses; }

    // The fixed step, driven by the player loop: poses go back to where the
    // kit has them before the first step of a frame, each step simulates,
    // writes the awake bodies into their Transforms and delivers the queued
    // reports, and after the steps interpolating bodies are placed between
    // the last two steps. With time standing still only collision detection runs.
    void BeginFixedUpdates() override { RestoreInterpolatedPoses(); }
    void FixedUpdate() override;
    void EndFixedUpdates() override { InterpolateRigidbodies(); }
    void PausedUpdate() override { ZeroTimeStep(); }
    // After the scripts' updates: character controllers and their Transforms catch up.
    void Update() override;
    void RestoreInterpolatedPoses();
    void InterpolateRigidbodies();
    void ZeroTimeStep();
    // On rendered frames only: the cloth scene pool steps with the smoothed
    // frame time, empty pool scenes are released.
    void BeforeRender() override { UpdateCloth(); }
    void UpdateCloth();
    // The same with the frame's delta time given.
    void UpdateCloth(float frameTime);
    float GetSmoothedClothFrameTime() const { return m_SmoothedClothFrameTime; }

    // Off while the manager itself writes poses, so colliders do not re-place their shapes.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    // Bodies are written back by depth, parents first.
    void AddRigidbodyToDepthList(IntrusiveListNode<Rigidbody>& node, int depth);
    void AddInterpolationRecord(RigidbodyInterpolationRecord& record);
    // A collider or body going away leaves the records still waiting for delivery.
    void ForgetObject(const Object& object);

    const std::vector<TriggerRecord>& GetTriggerRecords() const { return m_TriggerRecords; }
    const std::vector<ContactRecord>& GetContactRecords() const { return m_ContactRecords; }

    static constexpr int kDepthListCount = 64;

private:
    void InstallReportCallbacks();
    void ReleaseReportCallbacks();
    void WriteBackPoses();
    void DeliverTriggers();
    void DeliverContacts();
    void DeliverJointBreaks();
    // Gravity and every cloth's external acceleration are scaled by the fixed
    // step over the smoothed frame time, so cloth falls as fast per second.
    void StepClothScene(physicskit::Scene& scene) const;

    std::array<IntrusiveList<Rigidbody>, kDepthListCount> m_DepthLists;
    IntrusiveList<RigidbodyInterpolationRecord> m_InterpolationList;
    std::vector<TriggerRecord> m_TriggerRecords;
    std::vector<ContactRecord> m_ContactRecords;
    std::vector<JointBreakRecord> m_JointBreakRecords;
    // The bodies a pose walk visits, kept so a step allocates nothing for them.
    std::vector<int> m_WalkedBodies;
    std::unique_ptr<TriggerMessage> m_TriggerReport;
    std::unique_ptr<ContactMessage> m_ContactReport;
    std::unique_ptr<BrokenJointMessage> m_JointBreakReport;
    bool m_TransformMessagesEnabled = true;
    void ApplyLayerCollisionMatrix() const;
    void PadLayerCollisionMatrix();

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    const PhysicMaterial* m_ResolvedDefaultMaterial = nullptr;
    int m_SolverIterationCount;
    float m_SmoothedClothFrameTime = 0.0f;
    std::vector<int> m_ColliderClasses;
    std::vector<std::uint32_t> m_LayerCollisionMatrix;
};

template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    // Shown only in the debug inspector.
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    constexpr std::uint32_t kMatrixMetaFlag = 1;

    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Gravity, "m_Gravity", kDebugOnlyMetaFlag);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kDebugOnlyMetaFlag);
    float bounceThreshold = GetBounceThreshold();
    float sleepVelocity = GetSleepVelocity();
    float sleepAngularVelocity = GetSleepAngularVelocity();
    float maxAngularVelocity = GetMaxAngularVelocity();
    float minPenetration = GetMinPenetrationForPenalty();
    int solverIterationCount = m_SolverIterationCount;
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
    transfer.Transfer(solverIterationCount, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    std::vector<StoredLayerMask> matrix;
    for (std::uint32_t row : m_LayerCollisionMatrix)
        matrix.push_back({row});
    transfer.Transfer(matrix, "m_LayerCollisionMatrix", kMatrixMetaFlag);
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
    {
        m_LayerCollisionMatrix.clear();
        for (StoredLayerMask row : matrix)
            m_LayerCollisionMatrix.push_back(row.bits);
        SetBounceThreshold(bounceThreshold);
        SetSleepVelocity(sleepVelocity);
        SetSleepAngularVelocity(sleepAngularVelocity);
        SetMaxAngularVelocity(maxAngularVelocity);
        SetMinPenetrationForPenalty(minPenetration);
        SetSolverIterationCount(solverIterationCount);
        PadLayerCollisionMatrix();
    }
}

// Null before the global managers are loaded.
PhysicsManager* GetPhysicsManager();
// The process-wide kit objects; null while physics is unavailable.
physicskit::SDK* GetDynamicsSDK();
physicskit::Scene* GetDynamicsScene();
physicskit::Scene* GetDisabledScene();

// Start-up asks the kit for this SDK version; tests pass another to see
// physics fail to start.
void SetPhysicsSDKVersionForTests(std::uint32_t version);
// Start-up initialises cooking through this; null goes back to the kit's own.
using CookingInitFunction = bool (*)(physicskit::UserAllocator*, physicskit::UserOutputStream*);
void SetCookingInitForTests(CookingInitFunction init);
