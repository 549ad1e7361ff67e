/*
 * Checks the physics manager's settings, its stored form, the rebuilding of the dynamics scene and
 * the start of the physics system. Settings pass through the manager into the SDK or the scene, so
 * many tests write on one side and read on the other. The SDK and the scene are global and outlive
 * a test: the scoped manager puts their settings back, while tests that add actors, override the
 * processor count or restart physics have to undo that themselves. LevelUnloaded and DestroyWorld
 * may replace the scene, so pointers into it have to be fetched again afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Material.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "Runtime/Dynamics/ClothScenePool.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// One bit for each of the 32 layers: a row with this value collides with everything.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// The pointers lead into the node's own child list, so the tree must outlive the result and stay
// unchanged meanwhile.
std::vector<const TypeTree*> ChildrenOf(const TypeTree& node)
{
    std::vector<const TypeTree*> children;
    for (const TypeTree& child : node.m_Children)
        children.push_back(&child);
    return children;
}
} // namespace

class PhysicsManagerTest : public ::testing::Test
{
protected:
    ScopedPhysicsManager manager;
};

TEST_F(PhysicsManagerTest, SolverIterationsAreClampedToOneToHundred)
{
    // Values below the range rise to 1, 250 drops to 100, and 17 passes unchanged.
    const struct
    {
        int given;
        int stored;
    } cases[] = {{0, 1}, {-5, 1}, {250, 100}, {17, 17}};
    for (const auto& c : cases)
    {
        manager->SetSolverIterationCount(c.given);
        EXPECT_EQ(manager->GetSolverIterationCount(), c.stored) << c.given;
    }
}

TEST_F(PhysicsManagerTest, SDKSettingsAreStoredInTheKitsFormAndReadBack)
{
    // The kit holds the threshold negated, so 2 is stored as -2 and the getter turns the sign
    // back.
    manager->SetBounceThreshold(2.0f);
    EXPECT_FLOAT_EQ(GetDynamicsSDK()->getParameter(physicskit::ParamBounceThreshold), -2.0f);
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 2.0f);

    // Sleep velocities are held squared: 0.15 becomes 0.0225, and the getter returns the root.
    manager->SetSleepVelocity(0.15f);
    EXPECT_FLOAT_EQ(GetDynamicsSDK()->getParameter(physicskit::ParamDefaultSleepLinVelSquared), 0.0225f);
    EXPECT_FLOAT_EQ(manager->GetSleepVelocity(), 0.15f);

    manager->SetSleepAngularVelocity(0.5f);
    EXPECT_FLOAT_EQ(GetDynamicsSDK()->getParameter(physicskit::ParamDefaultSleepAngVelSquared), 0.25f);
    manager->SetMaxAngularVelocity(9.0f);
    EXPECT_FLOAT_EQ(manager->GetMaxAngularVelocity(), 9.0f);

    // Nothing is cached: a change made in the kit shows at once.
    GetDynamicsSDK()->setParameter(physicskit::ParamSkinWidth, 0.05f);
    EXPECT_FLOAT_EQ(manager->GetMinPenetrationForPenalty(), 0.05f);
}

TEST_F(PhysicsManagerTest, NonFiniteSettingsAreRefusedAndTheOldStateStays)
{
    // Values other than the defaults are set first, so the later checks can tell a refused call
    // from one that fell back to a default.
    manager->SetGravity(Vector3f(0.0f, -2.0f, 0.0f));
    manager->SetMaxAngularVelocity(5.0f);
    LogCapture log;
    manager->SetGravity(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
    manager->SetMaxAngularVelocity(std::numeric_limits<float>::infinity());
    // Each refused call logs one entry. Gravity is kept both in the manager and in the scene, so
    // both are checked below.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(manager->GetGravity().y, -2.0f);
    EXPECT_EQ(GetDynamicsScene()->getGravity().y, -2.0f);
    EXPECT_FLOAT_EQ(manager->GetMaxAngularVelocity(), 5.0f);
}

TEST_F(PhysicsManagerTest, ResetKeepsAFullMatrixAndFillsAnEmptyOne)
{
    // The rows hold 0x5 rather than all bits, so a Reset that refilled the matrix would show.
    std::vector<std::uint32_t> full(PhysicsManager::kLayerCount, 0x5u);
    manager->SetLayerCollisionMatrix(full);
    manager->SetGravity(Vector3f(1.0f, 2.0f, 3.0f));
    manager->Reset();
    EXPECT_EQ(manager->GetLayerCollisionMatrix(), full);
    EXPECT_EQ(manager->GetGravity().y, -9.81f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);

    manager->SetLayerCollisionMatrix({});
    manager->Reset();
    EXPECT_EQ(manager->GetLayerCollisionMatrix(), std::vector<std::uint32_t>(PhysicsManager::kLayerCount, kAllLayers));
}

TEST_F(PhysicsManagerTest, AnAsymmetricMatrixIsAppliedFromTheLowerRow)
{
    std::vector<std::uint32_t> matrix(PhysicsManager::kLayerCount, kAllLayers);
    // Row 5 still has bit 2 set, so the two rows disagree. For each pair the row of the lower
    // layer decides, and its answer holds in both directions: 2 and 5 do not collide, whichever is
    // asked first.
    matrix[2] &= ~(1u << 5);  // row 2 says 2 and 5 do not collide
    matrix[7] |= 1u << 4;     // row 7 says 7 and 4 collide, row 4 says they do not
    // Row 4 outranks row 7 here, so the pair 4 and 7 ends up not colliding in spite of the bit set
    // above.
    matrix[4] &= ~(1u << 7);
    manager->SetLayerCollisionMatrix(matrix);
    manager->FinishLoad(0);
    physicskit::Scene& scene = *GetDynamicsScene();
    EXPECT_FALSE(scene.getGroupCollisionFlag(2, 5));
    EXPECT_FALSE(scene.getGroupCollisionFlag(5, 2));
    EXPECT_FALSE(scene.getGroupCollisionFlag(4, 7));
    EXPECT_TRUE(scene.getGroupCollisionFlag(3, 3));
}

TEST_F(PhysicsManagerTest, LayerMasksOutsideTheLayersAreEmpty)
{
    // There are more rows than layers. Layer 32 gives an empty mask although a row with that index
    // exists, and FinishLoad leaves the extra rows in place.
    std::vector<std::uint32_t> matrix(40, 0x3u);
    manager->SetLayerCollisionMatrix(matrix);
    EXPECT_EQ(manager->GetLayerCollisionMask(0), 0x3u);
    EXPECT_EQ(manager->GetLayerCollisionMask(-1), 0u);
    EXPECT_EQ(manager->GetLayerCollisionMask(32), 0u);
    manager->FinishLoad(0);
    EXPECT_EQ(manager->GetLayerCollisionMatrix().size(), 40u);
}

TEST_F(PhysicsManagerTest, TheOldBounceThresholdNameIsRegistered)
{
    const auto* renames = FindFieldRenames("PhysicsManager", "m_BounceThreshold");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_BounceTreshold"), 1u);
}

TEST_F(PhysicsManagerTest, StoredFormRoundTripsAndReadingAppliesTheKitSettings)
{
    manager->SetGravity(Vector3f(0.0f, -3.0f, 1.0f));
    manager->SetBounceThreshold(4.0f);
    manager->SetSolverIterationCount(12);
    manager->SetLayerCollisionMatrix(std::vector<std::uint32_t>(PhysicsManager::kLayerCount, 0x77u));
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*manager);

    // Moves the kit's parameter away from the saved value, so that the -4 below can only come from
    // reading the bytes.
    manager->SetBounceThreshold(1.0f);
    ScopedPhysicsManager loaded;
    EXPECT_EQ(ReadObjectBytes(*loaded, bytes), bytes.size());
    EXPECT_FLOAT_EQ(GetDynamicsSDK()->getParameter(physicskit::ParamBounceThreshold), -4.0f);
    EXPECT_EQ(loaded->GetSolverIterationCount(), 12);
    EXPECT_EQ(loaded->GetGravity().z, 1.0f);
    EXPECT_EQ(WriteObjectBytes(*loaded), bytes);
}

TEST_F(PhysicsManagerTest, StoredFieldsCarryTheirTypesAndFlags)
{
    TypeTree tree;
    BuildTypeTree(*manager, tree, 0);
    const std::vector<const TypeTree*> fields = ChildrenOf(tree);
    std::vector<std::string> names;
    for (const TypeTree* field : fields)
        names.push_back(field->m_Name);
    // The names are compared in order, because the stored form has no other guide to which bytes
    // belong to which field when it is read as a plain stream.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Gravity", "m_DefaultMaterial", "m_BounceThreshold",
                                               "m_SleepVelocity", "m_SleepAngularVelocity", "m_MaxAngularVelocity",
                                               "m_MinPenetrationForPenalty", "m_SolverIterationCount",
                                               "m_RaycastsHitTriggers", "m_LayerCollisionMatrix"}));
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_EQ(fields[0]->m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(fields[1]->m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(fields[2]->m_MetaFlag & 0x800u, 0u);
    const TypeTree& matrix = *fields[9];
    EXPECT_EQ(matrix.m_Type, "vector");
    EXPECT_EQ(matrix.m_MetaFlag & 1u, 1u);
    // A vector is described by a single Array child, which in turn has two: the element count,
    // then one node standing for the type of every element.
    const std::vector<const TypeTree*> arrays = ChildrenOf(matrix);
    ASSERT_EQ(arrays.size(), 1u);
    EXPECT_EQ(arrays[0]->m_Name, "Array");
    const std::vector<const TypeTree*> elements = ChildrenOf(*arrays[0]);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]->m_Type, "SInt32");
    EXPECT_EQ(elements[0]->m_Name, "size");
    EXPECT_EQ(elements[1]->m_Type, "UInt32");
    EXPECT_EQ(elements[1]->m_Name, "data");
}

TEST_F(PhysicsManagerTest, AShortStoredMatrixIsPaddedWithAllLayers)
{
    // Only rows 0 and 1 are stored. Reading keeps them and adds rows 2 to 31 with all bits set, so
    // layers without a stored row collide with everything.
    manager->SetLayerCollisionMatrix({0x1u, 0x2u});
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*manager);
    ScopedPhysicsManager loaded;
    ReadObjectBytes(*loaded, bytes);
    const std::vector<std::uint32_t>& matrix = loaded->GetLayerCollisionMatrix();
    ASSERT_EQ(matrix.size(), static_cast<std::size_t>(PhysicsManager::kLayerCount));
    EXPECT_EQ(matrix[1], 0x2u);
    EXPECT_EQ(matrix[31], kAllLayers);
}

TEST_F(PhysicsManagerTest, TheClothPoolFollowsTheProcessorCount)
{
    // Kept so that the real count can be put back at the end; the override would otherwise carry
    // over into later tests.
    const int processors = GetProcessorCount();
    // One processor gets a single slot, and more get four each: 2 give 8 and 8 give 32. With 9 the
    // product would be 36, but the pool stops at 32.
    const struct
    {
        int processors;
        std::size_t slots;
    } cases[] = {{1, 1}, {2, 8}, {8, 32}, {9, 32}};
    for (const auto& c : cases)
    {
        SetProcessorCountOverride(c.processors);
        // The pool takes its new size when a level is unloaded, not when the processor count
        // changes.
        manager->LevelUnloaded();
        EXPECT_EQ(GetClothScenePoolSize(), c.slots) << c.processors;
    }
    SetProcessorCountOverride(processors);
}

TEST_F(PhysicsManagerTest, AnEmptySceneIsRebuiltWithTheManagersGravity)
{
    manager->SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    // Remembered to show that the disabled scene is left alone while the dynamics scene is
    // replaced. The dynamics scene is judged by its settings instead, as a new one could land at
    // the old address.
    physicskit::Scene* disabled = GetDisabledScene();
    manager->LevelUnloaded();
    EXPECT_NE(GetDynamicsScene(), nullptr);
    EXPECT_EQ(GetDisabledScene(), disabled);
    EXPECT_EQ(GetDynamicsScene()->getGravity().y, -1.0f);
    EXPECT_EQ(GetDynamicsScene()->getActorGroupPairFlags(1, 2), 14u);
}

TEST_F(PhysicsManagerTest, DestroyingTheWorldRebuildsAnEmptyScene)
{
    manager->SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    // Changes the scene behind the manager's back. Finding -1 again afterwards shows that the
    // scene was set up anew from the manager's gravity rather than kept.
    GetDynamicsScene()->setGravity({0.0f, -5.0f, 0.0f});
    DestroyWorld();
    EXPECT_EQ(GetDynamicsScene()->getGravity().y, -1.0f);
}

TEST_F(PhysicsManagerTest, ASceneWithAStaticActorIsKept)
{
    physicskit::Scene* scene = GetDynamicsScene();
    physicskit::BoxShapeDesc box;
    box.dimensions = {1, 1, 1};
    physicskit::ActorDesc desc;
    // The description holds a pointer to the box, so the box has to live until createActor
    // returns.
    desc.shapes.push_back(&box);
    physicskit::Actor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    // One actor is enough to keep the scene, even a static one with no body.
    manager->LevelUnloaded();
    EXPECT_EQ(GetDynamicsScene(), scene);
    // The scene outlives this test, and a leftover actor would stop later tests from seeing it
    // rebuilt.
    scene->releaseActor(*actor);
}

TEST_F(PhysicsManagerTest, ARebuildGivesEveryMaterialANewKitMaterialWithItsValues)
{
    auto* material = NewTestObject<PhysicMaterial>();
    material->SetBounciness(0.5f);
    material->SetDynamicFriction(0.25f);
    material->FinishLoad(0);
    manager->LevelUnloaded();
    // Fetched after the unload, because the earlier kit material belonged to the replaced scene.
    // The new one must match the material's stored index and carry the values set before the
    // rebuild.
    const physicskit::Material* kit = material->GetKitMaterial();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(GetDynamicsScene()->getMaterialFromIndex(static_cast<std::uint16_t>(material->GetMaterialIndex())), kit);
    EXPECT_FLOAT_EQ(kit->getRestitution(), 0.5f);
    EXPECT_FLOAT_EQ(kit->getDynamicFriction(), 0.25f);
    DestroyObjectLocked(material);
}

TEST_F(PhysicsManagerTest, WithoutTheDefaultMaterialKitMaterialZeroHoldsTheFallback)
{
    // No default material has been set, so both frictions of material zero become 0.6, not the 0.4
    // that a reset PhysicMaterial has.
    manager->FinishLoad(0);
    const physicskit::Material* zero = GetDynamicsScene()->getMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(zero->getDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(zero->getStaticFriction(), 0.6f);
}

TEST(PhysicsStartupTest, AFailedStartLeavesEveryOperationWithoutEffect)
{
    // Physics must be shut down first so that InitializeClass makes a fresh start, which then
    // fails on the version number 0.
    PhysicsManager::CleanupClass();
    SetPhysicsSDKVersionForTests(0);
    {
        LogCapture log;
        PhysicsManager::InitializeClass();
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Couldn't load physics"});
    }
    EXPECT_EQ(GetDynamicsSDK(), nullptr);
    EXPECT_EQ(GetDynamicsScene(), nullptr);
    {
        // The inner block ends before physics is started again. The scoped manager therefore comes
        // and goes without an SDK, and its settings snapshot neither takes nor restores anything.
        ScopedPhysicsManager manager;
        manager->SetSolverIterationCount(17);
        manager->SetGravity(Vector3f(0.0f, 1.0f, 0.0f));
        manager->SetBounceThreshold(9.0f);
        manager->Reset();
        manager->FinishLoad(0);
        manager->LevelUnloaded();
        // The setters above had no effect: 17 iterations were dropped for the default 6, and
        // gravity stays at its reset value. The getters that normally ask the SDK answer with
        // fixed fallbacks, here 1 and 2.
        EXPECT_EQ(manager->GetSolverIterationCount(), 6);
        EXPECT_EQ(manager->GetGravity().y, -9.81f);
        EXPECT_EQ(manager->GetMinPenetrationForPenalty(), 1.0f);
        EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 2.0f);
        auto* material = NewTestObject<PhysicMaterial>();
        material->FinishLoad(0);
        // The index -1 marks a material that has no kit material.
        EXPECT_EQ(material->GetMaterialIndex(), -1);
        DestroyObjectLocked(material);
    }
    // Puts the real version back and starts physics again, since later tests rely on a running SDK
    // and scene.
    SetPhysicsSDKVersionForTests(physicskit::kSDKVersion);
    PhysicsManager::InitializeClass();
    EXPECT_NE(GetDynamicsScene(), nullptr);
}

TEST(PhysicsStartupTest, AFailedCookingStartIsLoggedAndPhysicsRuns)
{
    PhysicsManager::CleanupClass();
    SetCookingInitForTests([](physicskit::UserAllocator*, physicskit::UserOutputStream*) { return false; });
    {
        LogCapture log;
        PhysicsManager::InitializeClass();
        // The trailing space sets this message apart from the one for a failed SDK start. Here the
        // failure is only reported, and the SDK and scene exist afterwards.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Couldn't load physics "});
    }
    SetCookingInitForTests(nullptr);
    EXPECT_NE(GetDynamicsSDK(), nullptr);
    EXPECT_NE(GetDynamicsScene(), nullptr);
}
