/*
 * Keeps the physics SDK and its two scenes for the whole process and applies the manager's
 * settings to them. They live in one shared struct that InitializeClass fills and CleanupClass
 * empties, while manager instances only configure it. Gravity and the layer matrix are stored in
 * fields and pushed to the scene by FinishLoad; the thresholds are read from and written to SDK
 * parameters directly. When the SDK could not be created, setters do nothing and getters answer
 * with constants. LevelUnloaded swaps an empty dynamics scene for a new one and reconnects
 * reports, materials and settings.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "External/physicskit/Cooking.h"
#include "External/physicskit/Material.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ClothScenePool.h"
#include "Runtime/Dynamics/CollisionReports.h"
#include "Runtime/Dynamics/ErrorStream.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitAllocator.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr int kColliderClassID = 56;
constexpr Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
constexpr int kDefaultSolverIterationCount = 6;
constexpr int kMinSolverIterationCount = 1;
constexpr int kMaxSolverIterationCount = 100;
// One matrix row with every bit set, so the layer collides with all others.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr float kDefaultMinPenetrationForPenalty = 0.01f;
constexpr float kDefaultMaterialFriction = 0.6f;

// What the kit starts with, answered while there is no SDK to ask.
constexpr float kKitBounceThreshold = 2.0f;
constexpr float kKitSleepVelocity = 0.15f;
constexpr float kKitSleepAngularVelocity = 0.14f;
constexpr float kKitMaxAngularVelocity = 7.0f;
// Only the getter's answer without an SDK; with one, the constructor and Reset set 0.01 instead.
constexpr float kNoKitMinPenetrationForPenalty = 1.0f;

// The kit's parameter numbers for the settings the engine sets by itself.
constexpr std::uint32_t kContinuousCollisionParameter = 8;
constexpr std::uint32_t kContinuousCollisionEpsilonParameter = 73;
constexpr std::uint32_t kImprovedSpringSolverParameter = 98;

// Actor-group pair flags the three actor groups raise for every pair.
constexpr std::uint32_t kActorGroupPairFlags[3] = {0, 6, 14};

// The SDK is given pointers to the allocator and the error stream, so both must outlive it.
// Keeping them in the same static struct as the SDK pointer ensures that.
struct PhysicsKit
{
    PhysicsKitAllocator allocator;
    ErrorStream errors;
    std::uint32_t sdkVersion = physicskit::kSDKVersion;
    CookingInitFunction initCooking = &physicskit::InitCooking;
    physicskit::SDK* sdk = nullptr;
    physicskit::Scene* dynamicsScene = nullptr;
    physicskit::Scene* disabledScene = nullptr;
};

// Built on the first call, so it does not depend on the order in which other statics are
// initialised.
PhysicsKit& Kit()
{
    static PhysicsKit kit;
    return kit;
}

physicskit::SDKDesc MakeSDKDesc()
{
    physicskit::SDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwPageMax = 256;
    desc.hwConvexMax = 2048;
    desc.cookerThreadMask = 0;
    desc.flags = 0x80000000u;
    desc.gpuHeapSize = 128;
    desc.meshCacheSize = 0xFFFFFFFFu;
    return desc;
}

void SetParameter(std::uint32_t parameter, float value)
{
    if (Kit().sdk != nullptr)
        Kit().sdk->setParameter(parameter, value);
}

// The counterpart of SetParameter, which drops the value without an SDK; this answers with the
// given constant instead.
float ParameterOr(std::uint32_t parameter, float withoutKit)
{
    return Kit().sdk != nullptr ? Kit().sdk->getParameter(parameter) : withoutKit;
}

// The report objects belong to the manager that installed them.
void DetachReportCallbacks()
{
    // Clears only the scene's pointers. The objects themselves are destroyed by their manager in
    // ReleaseReportCallbacks.
    physicskit::Scene* scene = Kit().dynamicsScene;
    if (scene == nullptr)
        return;
    scene->setUserTriggerReport(nullptr);
    scene->setUserContactReport(nullptr);
    scene->setUserNotify(nullptr);
}

// Carries a material's description from the old scene to the new one in LevelUnloaded. The pointer
// does not own the material.
struct DetachedMaterial
{
    PhysicMaterial* material;
    physicskit::MaterialDesc desc;
};

// Every live material gives up its kit material, keeping what it described,
// in the order the registry lists them.
std::vector<DetachedMaterial> DetachAllMaterials()
{
    std::vector<Object*> materials;
    FindObjectsOfType(PhysicMaterial::kClassID, &materials, false);
    std::vector<DetachedMaterial> detached;
    for (Object* object : materials)
    {
        auto* material = static_cast<PhysicMaterial*>(object);
        // Materials that had no kit material are left out, so LevelUnloaded does not give them
        // one.
        if (std::optional<physicskit::MaterialDesc> desc = material->DetachKitMaterial())
            detached.push_back({material, *desc});
    }
    return detached;
}

bool SceneIsEmpty(const physicskit::Scene& scene)
{
    return scene.getNbActors() == 0 && scene.getNbStaticShapes() == 0 && scene.getNbJoints() == 0;
}
} // namespace

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(kDefaultGravity),
      m_SolverIterationCount(kDefaultSolverIterationCount), m_LayerCollisionMatrix(kLayerCount, kAllLayers)
{
    // Without an SDK only the fields are set, and m_ColliderClasses stays empty.
    if (Kit().sdk == nullptr)
        return;
    SetParameter(physicskit::ParamSkinWidth, kDefaultMinPenetrationForPenalty);
    SetParameter(kContinuousCollisionParameter, 1.0f);
    SetParameter(kContinuousCollisionEpsilonParameter, 0.01f);
    // Works on kit material 0 of the scene that InitializeClass created, so class initialisation
    // has to come before the first manager.
    UpdateDefaultMaterial();
    InstallReportCallbacks();
    FindAllDerivedClasses(kColliderClassID, m_ColliderClasses, true);
}

// The kit objects belong to the class and go with its clean-up, not here.
PhysicsManager::~PhysicsManager()
{
    // The scene outlives this manager, so it must let go of the reports before they are destroyed
    // with the fields.
    ReleaseReportCallbacks();
    // Only unlinks the nodes; the lists do not own the bodies or records.
    for (auto list = m_DepthLists.rbegin(); list != m_DepthLists.rend(); ++list)
        list->Clear();
    m_InterpolationList.Clear();
}

void PhysicsManager::InitializeClass()
{
    // Lets data saved with the misspelled name load into the current field.
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    PhysicsKit& kit = Kit();
    kit.sdk = physicskit::CreatePhysicsSDK(kit.sdkVersion, &kit.allocator, &kit.errors, MakeSDKDesc());
    // The pointer stays null after a failure, and the checks throughout this file then take the
    // path without an SDK.
    if (kit.sdk == nullptr)
    {
        LogConsoleMessage("Couldn't load physics", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    // Physics runs without cooking; only mesh colliders and cloth need it.
    if (!kit.initCooking(nullptr, &kit.errors))
        LogConsoleMessage("Couldn't load physics ", 0, __FILE__, __LINE__, kLogError);
    kit.sdk->setParameter(kImprovedSpringSolverParameter, 0.0f);
    CreateScene();
    CreateCharacterControllerManager();
}

// Everything that refers to a scene lets go before the scenes are released, and the SDK goes last.
// The detached descriptions are dropped because no scene follows. Since the SDK pointer ends up
// null, a second call returns at once.
void PhysicsManager::CleanupClass()
{
    PhysicsKit& kit = Kit();
    if (kit.sdk == nullptr)
        return;
    DestroyCharacterControllerManager();
    DetachAllMaterials();
    DetachReportCallbacks();
    kit.sdk->releaseScene(*kit.dynamicsScene);
    kit.sdk->releaseScene(*kit.disabledScene);
    kit.dynamicsScene = nullptr;
    kit.disabledScene = nullptr;
    ReleaseClothScenes();
    kit.sdk->release();
    kit.sdk = nullptr;
}

// Used at start-up and again by LevelUnloaded, which must release the old dynamics scene first
// because its pointer is overwritten here. The disabled scene is created once and kept across
// rebuilds.
void PhysicsManager::CreateScene()
{
    PhysicsKit& kit = Kit();
    // Simulation stays on the caller's thread, inside simulate().
    physicskit::SceneDesc desc;
    desc.flags &= ~physicskit::SceneFlagSimulateSeparateThread;
    if (kit.disabledScene == nullptr)
        kit.disabledScene = kit.sdk->createScene(desc);

    physicskit::Scene& scene = *kit.sdk->createScene(desc);
    kit.dynamicsScene = &scene;
    // Only a starting value: FinishLoad replaces it with the manager's own gravity.
    scene.setGravity(ToKitVector(kDefaultGravity));
    // Variable timing: one simulate() advances exactly the time it is given.
    scene.setTiming(1.0f, 8, 1);
    SizeClothScenePool();

    // Each pair gets the combined bits of both groups: 0 with 0 gives 0, 0 with 1 gives 6, and 1
    // with 2 gives 6 | 14 = 14. The loops set both orders of each pair.
    for (std::uint16_t j = 0; j < 3; ++j)
        for (std::uint16_t i = 0; i < 3; ++i)
            scene.setActorGroupPairFlags(j, i, kActorGroupPairFlags[j] | kActorGroupPairFlags[i]);
    scene.setGroupCollisionFlag(3, 3, false);

    // These two are made before any PhysicMaterial attaches, in the same order for each new scene.
    physicskit::MaterialDesc plain;
    scene.createMaterial(plain);
    physicskit::MaterialDesc frictionless;
    frictionless.flags |= physicskit::MaterialFlagDisableFriction;
    scene.createMaterial(frictionless);
}

void PhysicsManager::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if (Kit().sdk == nullptr)
        return;
    Kit().dynamicsScene->setGravity(ToKitVector(m_Gravity));
    ApplyLayerCollisionMatrix();
    // Kit material 0 is shared by the whole scene, so on load only the manager in the global slot
    // may rewrite it.
    if (GetGlobalManager(kPhysicsManagerSlot) == this)
        UpdateDefaultMaterial();
}

// Only the upper triangle with the diagonal is read: the kit's flag is
// symmetric, so row min(i, j) decides.
void PhysicsManager::ApplyLayerCollisionMatrix() const
{
    // Needs a dynamics scene and kLayerCount matrix rows, neither of which is checked here.
    physicskit::Scene& scene = *Kit().dynamicsScene;
    for (int i = 0; i < kLayerCount; ++i)
    {
        for (int j = i; j < kLayerCount; ++j)
        {
            // For layers 3 and 8, bit 8 of row 3 decides, and bit 3 of row 8 is not read.
            const bool collide = (m_LayerCollisionMatrix[i] & (1u << j)) != 0;
            scene.setGroupCollisionFlag(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j), collide);
        }
    }
}

// Older or damaged data may hold fewer rows: missing layers collide with all.
void PhysicsManager::PadLayerCollisionMatrix()
{
    // Only ever grows the matrix; rows already present keep their bits.
    if (m_LayerCollisionMatrix.size() < static_cast<std::size_t>(kLayerCount))
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (Kit().sdk == nullptr)
        return;
    // Changes the field alone; the scene gets the value with the next FinishLoad.
    m_Gravity = kDefaultGravity;
    PadLayerCollisionMatrix();
    m_SolverIterationCount = kDefaultSolverIterationCount;
    SetParameter(physicskit::ParamSkinWidth, kDefaultMinPenetrationForPenalty);
}

// Replaces the dynamics scene between levels, but only if it holds no actors, static shapes or
// joints, since those would be lost with it.
void PhysicsManager::LevelUnloaded()
{
    PhysicsKit& kit = Kit();
    if (kit.sdk == nullptr || !SceneIsEmpty(*kit.dynamicsScene))
        return;
    // The descriptions must be taken while the old scene exists, because its kit materials go with
    // it. The reports also come off first, as ReleaseReportCallbacks reaches the scene through
    // GetDynamicsScene.
    const std::vector<DetachedMaterial> materials = DetachAllMaterials();
    ReleaseReportCallbacks();
    ReleaseClothScenes();
    kit.sdk->releaseScene(*kit.dynamicsScene);
    kit.dynamicsScene = nullptr;
    CreateScene();
    InstallReportCallbacks();
    for (const DetachedMaterial& detached : materials)
    {
        // Attaches a kit material made from the saved description, then FinishLoad applies the
        // material's own fields to it.
        detached.material->AttachKitMaterial(kit.dynamicsScene->createMaterial(detached.desc));
        detached.material->FinishLoad(0);
    }
    // The new scene has only the defaults from CreateScene, so gravity, layer matrix and default
    // material are applied again.
    FinishLoad(0);
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    if (Kit().sdk == nullptr)
        return;
    Kit().dynamicsScene->setGravity(ToKitVector(gravity));
    // An infinite or NaN component keeps the vector out of the field, so the next FinishLoad
    // pushes the last finite gravity again.
    if (std::isfinite(gravity.x) && std::isfinite(gravity.y) && std::isfinite(gravity.z))
        m_Gravity = gravity;
}

float PhysicsManager::GetBounceThreshold() const
{
    // The kit holds the threshold as a negative number and callers see it positive: 2 is stored as
    // -2. The fallback is negated as well, so both paths agree.
    return -ParameterOr(physicskit::ParamBounceThreshold, -kKitBounceThreshold);
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    SetParameter(physicskit::ParamBounceThreshold, -threshold);
}

float PhysicsManager::GetSleepVelocity() const
{
    return std::sqrt(ParameterOr(physicskit::ParamDefaultSleepLinVelSquared, kKitSleepVelocity * kKitSleepVelocity));
}

void PhysicsManager::SetSleepVelocity(float velocity)
{
    // Squaring loses the sign: -0.2 is stored as 0.04 and read back as 0.2.
    SetParameter(physicskit::ParamDefaultSleepLinVelSquared, velocity * velocity);
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    return std::sqrt(ParameterOr(physicskit::ParamDefaultSleepAngVelSquared,
                                 kKitSleepAngularVelocity * kKitSleepAngularVelocity));
}

void PhysicsManager::SetSleepAngularVelocity(float velocity)
{
    SetParameter(physicskit::ParamDefaultSleepAngVelSquared, velocity * velocity);
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return ParameterOr(physicskit::ParamMaxAngularVelocity, kKitMaxAngularVelocity);
}

void PhysicsManager::SetMaxAngularVelocity(float velocity)
{
    SetParameter(physicskit::ParamMaxAngularVelocity, velocity);
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    return ParameterOr(physicskit::ParamSkinWidth, kNoKitMinPenetrationForPenalty);
}

void PhysicsManager::SetMinPenetrationForPenalty(float penetration)
{
    SetParameter(physicskit::ParamSkinWidth, penetration);
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    // A count of 0 becomes 1 and 250 becomes 100; without an SDK the old value stays.
    if (Kit().sdk != nullptr)
        m_SolverIterationCount = std::clamp(count, kMinSolverIterationCount, kMaxSolverIterationCount);
}

std::uint32_t PhysicsManager::GetLayerCollisionMask(int layer) const
{
    // A layer out of range, or one whose row is not held, gives an empty mask.
    if (layer < 0 || layer >= kLayerCount || static_cast<std::size_t>(layer) >= m_LayerCollisionMatrix.size())
        return 0;
    return m_LayerCollisionMatrix[layer];
}

namespace
{
// Logs the error itself, so callers only need to return.
bool ValidLayers(int layer1, int layer2)
{
    if (layer1 >= 0 && layer1 < PhysicsManager::kLayerCount && layer2 >= 0 && layer2 < PhysicsManager::kLayerCount)
        return true;
    LogConsoleMessage(FormatString("layer numbers must be between 0 and %d", PhysicsManager::kLayerCount).c_str(), 0,
                      __FILE__, __LINE__, kLogError);
    return false;
}
} // namespace

void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!ValidLayers(layer1, layer2) || Kit().dynamicsScene == nullptr)
        return;
    Kit().dynamicsScene->setGroupCollisionFlag(static_cast<std::uint16_t>(layer1), static_cast<std::uint16_t>(layer2),
                                               !ignore);
    // Loaded data may hold too few rows, and both are indexed below.
    PadLayerCollisionMatrix();
    const auto update = [&](int row, int column) {
        const std::uint32_t bit = 1u << column;
        m_LayerCollisionMatrix[row] = ignore ? (m_LayerCollisionMatrix[row] & ~bit) : (m_LayerCollisionMatrix[row] | bit);
    };
    // Both rows are kept equal so that GetLayerCollisionMask agrees from either side. Ignoring
    // layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
    update(layer1, layer2);
    update(layer2, layer1);
}

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!ValidLayers(layer1, layer2) || Kit().dynamicsScene == nullptr)
        return false;
    // Asks the scene, not the matrix; invalid layers or a missing scene count as not ignored.
    return !Kit().dynamicsScene->getGroupCollisionFlag(static_cast<std::uint16_t>(layer1), static_cast<std::uint16_t>(layer2));
}

void PhysicsManager::Update()
{
    CharacterController::UpdateControllers();
}

std::int32_t PhysicsManager::RaycastAny(const Ray& ray, float length, int layerMask)
{
    return RaycastTest(ray, length, layerMask) ? 1 : 0;
}

void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    // Takes effect in the scene only when UpdateDefaultMaterial runs; until then IsDefaultMaterial
    // still answers for the previous one.
    m_DefaultMaterial = material;
}

void PhysicsManager::UpdateDefaultMaterial()
{
    if (Kit().sdk == nullptr)
        return;
    PhysicMaterial* material = m_DefaultMaterial;
    // Remembered for IsDefaultMaterial, and set to null when there is no default.
    m_ResolvedDefaultMaterial = material;
    if (material != nullptr)
    {
        material->CopyToDefaultMaterial();
        return;
    }
    physicskit::MaterialDesc fallback;
    fallback.dynamicFriction = kDefaultMaterialFriction;
    fallback.staticFriction = kDefaultMaterialFriction;
    // Rewrites material 0 in place, so its index stays the same for whatever uses it.
    Kit().dynamicsScene->getMaterialFromIndex(0)->loadFromDesc(fallback);
}

bool PhysicsManager::IsDefaultMaterial(const PhysicMaterial* material) const
{
    // The null check matters when no default is set: two nulls would otherwise compare equal.
    return material != nullptr && material == m_ResolvedDefaultMaterial;
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

PhysicsManager* GetPhysicsManager()
{
    return static_cast<PhysicsManager*>(GetGlobalManager(kPhysicsManagerSlot));
}

// This and the scene getters return null before InitializeClass succeeds and after CleanupClass,
// so callers have to check.
physicskit::SDK* GetDynamicsSDK() { return Kit().sdk; }
physicskit::Scene* GetDynamicsScene() { return Kit().dynamicsScene; }
physicskit::Scene* GetDisabledScene() { return Kit().disabledScene; }

// Read only when InitializeClass creates the SDK, so it has to be set before that.
void SetPhysicsSDKVersionForTests(std::uint32_t version) { Kit().sdkVersion = version; }

void SetCookingInitForTests(CookingInitFunction init)
{
    // Null restores the standard function, which keeps the pointer callable for InitializeClass.
    Kit().initCooking = init != nullptr ? init : &physicskit::InitCooking;
}
