/*
 * Checks how cloths are shared out over a pool of scenes and how rendered frames step them. The
 * fixture fixes the processor count, which sets the pool size, and unloads the level before and
 * after so that tests do not inherit scenes. Tests obtain a scene, put small cloths in it and pass
 * frame times to the manager, then look at slots, smoothed time, gravity or the calls an owner
 * received. Cloths and their meshes are recorded on creation because they have to be released in a
 * set order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "External/physicskit/Cloth.h"
#include "External/physicskit/Cooking.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "Runtime/Dynamics/ClothScenePool.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "tests/External/physicskit/KitStreams.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

namespace
{
// Records the calls the pool's frames make to a cloth's owner.
class RecordingOwner : public ClothSimulationOwner
{
public:
    // Keeps a reference to the caller's list, which therefore has to outlive the owner.
    explicit RecordingOwner(std::vector<std::string>& calls) : m_Calls(calls) {}
    void PostClothSimulation() override { m_Calls.push_back("post-step"); }

private:
    std::vector<std::string>& m_Calls;
};
} // namespace

// Four processors, so sixteen pool slots; each frame hands its delta time.
class ClothScenePoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The real count is saved before the override so TearDown can restore it. The level is
        // unloaded after the override, so the pool starts empty at the new size.
        m_Processors = GetProcessorCount();
        SetProcessorCountOverride(4);
        manager->LevelUnloaded();
    }
    void TearDown() override
    {
        // Cloths refer to their meshes, so they are released first. The final unload comes after
        // the processor count is restored and leaves no scenes sized for four processors.
        RemoveCloths();
        for (physicskit::ClothMesh* mesh : meshes)
            GetDynamicsSDK()->releaseClothMesh(*mesh);
        SetProcessorCountOverride(m_Processors);
        manager->LevelUnloaded();
    }

    // A single triangle of cloth in the given scene.
    physicskit::Cloth* AddCloth(physicskit::Scene& scene, void* owner = nullptr)
    {
        const float points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
        const std::uint32_t triangle[] = {0, 1, 2};
        physicskit::ClothMeshDesc mesh;
        mesh.numVertices = 3;
        mesh.numTriangles = 1;
        mesh.points = points;
        mesh.triangles = triangle;
        physicskit::test::ByteStream stream;
        // The triangle is cooked into a memory stream, from which the SDK then builds the mesh.
        // The fixture has to release that mesh itself, as releasing a cloth does not.
        EXPECT_TRUE(physicskit::CookClothMesh(mesh, stream));
        physicskit::ClothDesc desc;
        desc.clothMesh = GetDynamicsSDK()->createClothMesh(stream);
        meshes.push_back(desc.clothMesh);
        // The pool reaches the owner through this pointer; with null, there is nobody to notify.
        desc.userData = owner;
        desc.globalPose.t = physicskit::Vec3{0, 10, 0};
        physicskit::Cloth* cloth = scene.createCloth(desc);
        cloths.emplace_back(&scene, cloth);
        return cloth;
    }

    void Frame(float seconds) { manager->UpdateCloth(seconds); }

    void RemoveCloths()
    {
        // A cloth has to go back to the scene that made it, so the pairs keep both. Clearing the
        // list makes a second call harmless, as when a test removes its cloths before TearDown
        // does.
        for (auto [scene, cloth] : cloths)
            scene->releaseCloth(*cloth);
        cloths.clear();
    }

    ScopedPhysicsManager manager;
    ScopedTimeManager time;
    std::vector<physicskit::ClothMesh*> meshes;
    std::vector<std::pair<physicskit::Scene*, physicskit::Cloth*>> cloths;
    int m_Processors = 1;
};

TEST_F(ClothScenePoolTest, TheFirstEmptySceneWinsElseTheLeastLoaded)
{
    // Four processors give sixteen slots, four for each.
    ASSERT_EQ(GetClothScenePoolSize(), 16u);
    // Looking at a slot does not create a scene; asking for a cloth scene does. An empty scene is
    // handed out again, so slot 1 stays unused for now.
    EXPECT_EQ(GetClothSceneInSlot(0), nullptr);
    physicskit::Scene* first = GetClothScene();
    EXPECT_EQ(first, GetClothSceneInSlot(0));
    EXPECT_EQ(GetClothSceneInSlot(1), nullptr);
    EXPECT_EQ(GetClothScene(), first);

    AddCloth(*first);
    physicskit::Scene* second = GetClothScene();
    EXPECT_EQ(second, GetClothSceneInSlot(1));
    AddCloth(*second);
    AddCloth(*second);
    // Every slot is tried before the least loaded is chosen.
    physicskit::Scene* third = GetClothScene();
    // Slots 0 and 1 hold one and two cloths. An unused slot is preferred to sharing the lighter
    // scene, so a third scene appears.
    EXPECT_EQ(third, GetClothSceneInSlot(2));
    RemoveCloths();
    // With all three scenes empty, the lowest slot wins.
    EXPECT_EQ(GetClothScene(), first);
}

TEST_F(ClothScenePoolTest, TheSmoothedFrameTimeMovesByOnePercentOfAJump)
{
    Frame(0.016f);
    // The first frame sets the smoothed time outright. The next one adds a hundredth of the gap:
    // 0.01 x (0.1 - 0.016) = 0.00084.
    EXPECT_FLOAT_EQ(manager->GetSmoothedClothFrameTime(), 0.016f);
    Frame(0.1f);
    EXPECT_NEAR(manager->GetSmoothedClothFrameTime() - 0.016f, 0.00084f, 1e-6f);
}

TEST_F(ClothScenePoolTest, AnEmptiedSceneIsReleasedOnTheNextRenderedFrame)
{
    physicskit::Scene& scene = *GetClothScene();
    AddCloth(scene);
    Frame(0.02f);
    // A scene that holds a cloth survives the frame. After the second frame the reference is
    // dangling and must not be used.
    EXPECT_EQ(GetClothSceneInSlot(0), &scene);
    RemoveCloths();
    Frame(0.02f);
    EXPECT_EQ(GetClothSceneInSlot(0), nullptr);
}

TEST_F(ClothScenePoolTest, GravityAndAccelerationsAreScaledByFixedStepOverSmoothedTime)
{
    manager->SetGravity(Vector3f(0.0f, -10.0f, 0.0f));
    physicskit::Scene& scene = *GetClothScene();
    physicskit::Cloth& cloth = *AddCloth(scene);
    cloth.setExternalAcceleration(physicskit::Vec3{4, 0, 0});
    ASSERT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.02f);
    // As the first frame, it makes the smoothed time exactly 0.04. The factor is 0.02 / 0.04 =
    // 0.5, which halves both the gravity of -10 and the acceleration of 4.
    Frame(0.04f);
    EXPECT_FLOAT_EQ(scene.getGravity().y, -5.0f);
    EXPECT_FLOAT_EQ(cloth.getExternalAcceleration().x, 2.0f);
}

TEST_F(ClothScenePoolTest, WhileTheSmoothedTimeIsZeroNothingSteps)
{
    physicskit::Scene& scene = *GetClothScene();
    physicskit::Cloth& cloth = *AddCloth(scene);
    cloth.setExternalAcceleration(physicskit::Vec3{4, 0, 0});
    // A smoothed time of 0 would be a divisor in the scaling, so the frame leaves gravity and
    // acceleration at their set values.
    Frame(0.0f);
    EXPECT_EQ(manager->GetSmoothedClothFrameTime(), 0.0f);
    EXPECT_FLOAT_EQ(scene.getGravity().y, -9.81f);
    EXPECT_FLOAT_EQ(cloth.getExternalAcceleration().x, 4.0f);
}

TEST_F(ClothScenePoolTest, AClothsOwnerHearsAfterEachStepOfItsScene)
{
    std::vector<std::string> calls;
    RecordingOwner owner(calls);
    AddCloth(*GetClothScene(), &owner);
    // Each frame lasts one fixed step and brings one call, so two frames give two entries.
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"post-step", "post-step"}));
}
