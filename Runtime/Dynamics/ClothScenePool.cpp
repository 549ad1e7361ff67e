/*
 * Keeps a function-static list of kit scenes for cloth, whose slots are filled on demand and
 * emptied again once their scene holds no cloth. SizeClothScenePool has to run first, since
 * GetClothScene returns null while the list is empty. UpdateCloth smooths the frame time, skins,
 * steps the occupied scenes and uploads the cloth vertices. Within a step the accelerations are
 * rescaled, the scene is simulated and the owner behind each cloth's user data is told.
 */
#include "Runtime/Dynamics/ClothScenePool.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "External/physicskit/Cloth.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
constexpr int kMaxClothScenes = 32;
constexpr int kClothScenesPerProcessor = 4;
constexpr float kClothSceneGravity = -9.81f;
// Weight of the newest frame in the smoothed cloth frame time.
constexpr float kFrameTimeWeight = 0.01f;

std::vector<physicskit::Scene*>& ClothSlots()
{
    static std::vector<physicskit::Scene*> slots;
    return slots;
}

physicskit::Scene* CreateClothScene()
{
    physicskit::SceneDesc desc;
    desc.flags &= ~physicskit::SceneFlagSimulateSeparateThread;
    physicskit::Scene* scene = GetDynamicsSDK()->createScene(desc);
    if (scene == nullptr)
        return nullptr;
    // Holds until the scene's first step, where StepClothScene sets gravity from the manager's own
    // value.
    scene->setGravity(physicskit::Vec3{0.0f, kClothSceneGravity, 0.0f});
    scene->setTiming(1.0f, 8, 1);
    return scene;
}

// Load is counted in particles, so one dense cloth can outweigh several coarse ones.
std::int64_t ClothLoad(const physicskit::Scene& scene)
{
    std::int64_t load = 0;
    for (const physicskit::Cloth* cloth : scene.getCloths())
        load += cloth->getNumberOfParticles();
    return load;
}

physicskit::Vec3 ScaledKitVector(const physicskit::Vec3& v, float ratio)
{
    return {v.x * ratio, v.y * ratio, v.z * ratio};
}
} // namespace

physicskit::Scene* GetClothScene()
{
    std::vector<physicskit::Scene*>& slots = ClothSlots();
    if (GetDynamicsSDK() == nullptr || slots.empty())
        return nullptr;
    std::size_t best = 0;
    std::int64_t minimum = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i] == nullptr)
            slots[i] = CreateClothScene();
        // If no scene can be created, best stays 0 and the caller gets the null in slot 0.
        if (slots[i] == nullptr)
            continue;
        const std::int64_t load = ClothLoad(*slots[i]);
        // The strict comparison keeps the earlier slot on a tie: loads of 300, 120 and 120 select
        // slot 1.
        if (load < minimum)
        {
            minimum = load;
            best = i;
        }
        if (load == 0)
            break;
    }
    return slots[best];
}

physicskit::Scene* GetClothSceneInSlot(std::size_t slot) { return slot < ClothSlots().size() ? ClothSlots()[slot] : nullptr; }

std::size_t GetClothScenePoolSize() { return ClothSlots().size(); }

void ReleaseClothScenes()
{
    // Taken by reference so that the slot itself becomes null while the pool keeps its size. The
    // SDK must still exist if a slot is filled.
    for (physicskit::Scene*& scene : ClothSlots())
    {
        if (scene != nullptr)
            GetDynamicsSDK()->releaseScene(*scene);
        scene = nullptr;
    }
}

void SizeClothScenePool()
{
    const int processors = GetProcessorCount();
    // Two processors give 8 slots, eight give 32, and sixteen are capped at 32 instead of 64.
    const int count = processors <= 1 ? 1 : std::min(kClothScenesPerProcessor * processors, kMaxClothScenes);
    // Has to come before the assign, which overwrites the pointers and would lose the scenes still
    // held.
    ReleaseClothScenes();
    ClothSlots().assign(static_cast<std::size_t>(count), nullptr);
}

void PhysicsManager::UpdateCloth() { UpdateCloth(GetTimeManager()->GetDeltaTime()); }

void PhysicsManager::UpdateCloth(float frameTime)
{
    // Zero stands for no sample yet, so the first frame time is taken whole. After that a 0.03
    // frame moves a smoothed 0.02 only to 0.0201.
    m_SmoothedClothFrameTime =
        m_SmoothedClothFrameTime == 0.0f ? frameTime : frameTime * kFrameTimeWeight + m_SmoothedClothFrameTime * (1.0f - kFrameTimeWeight);
    if (!ClothSlots().empty())
    {
        SkinnedMeshRenderer::SkinAllVisible(false);
        for (physicskit::Scene*& scene : ClothSlots())
        {
            if (scene == nullptr)
                continue;
            if (scene->getNbCloths() == 0)
            {
                GetDynamicsSDK()->releaseScene(*scene);
                scene = nullptr;
                continue;
            }
            StepClothScene(*scene);
        }
    }
    SkinnedMeshRenderer::UploadClothVertices();
}

void PhysicsManager::StepClothScene(physicskit::Scene& scene) const
{
    // Rendered frames while paused keep the smoothed time at 0; dividing by
    // it would hand the kit an infinite gravity.
    if (!(m_SmoothedClothFrameTime > 0.0f))
        return;
    // Scaling by this ratio makes acceleration times simulated time equal to that of one fixed
    // step: a fixed step of 0.02 and a smoothed time of 0.01 double the acceleration.
    const float ratio = GetTimeManager()->GetFixedDeltaTime() / m_SmoothedClothFrameTime;
    scene.setGravity(ToKitVector(m_Gravity * ratio));
    const std::vector<physicskit::Cloth*> cloths = scene.getCloths();
    for (physicskit::Cloth* cloth : cloths)
        cloth->setExternalAcceleration(ScaledKitVector(cloth->getExternalAcceleration(), ratio));
    scene.simulate(m_SmoothedClothFrameTime);
    scene.flushStream();
    scene.fetchResults(physicskit::RigidBodyFinished, true);
    // The cast from an untyped pointer does no adjustment, so user data must have been stored as a
    // ClothSimulationOwner pointer, not as a pointer to a derived class.
    for (physicskit::Cloth* cloth : cloths)
        if (auto* owner = static_cast<ClothSimulationOwner*>(cloth->userData))
            owner->PostClothSimulation();
}
