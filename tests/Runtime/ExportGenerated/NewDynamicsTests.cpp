/*
 * Tests the physics bindings by running C# cases on a physics manager and a clock that belong to
 * the test. Many tests only start a managed case that does its own checking; others also count log
 * messages or look at native state afterwards. For collisions, objects carry a probe script that
 * writes what it was told into one static text. The test steps the simulation or moves a
 * controller, then takes that text and compares it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Filters/Misc/ClothRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Threads/LogCapture.h"

// The physics bindings from C#, on a physics manager of the test's own.
class PhysicsBindingTest : public BindingTest
{
protected:
    // A frame of 0.02 seconds, for the controller's simple moves.
    void SetUp() override
    {
        BindingTest::SetUp();
        // The clock is set before ResetTime so that the manager starts from 10.0. The first Update
        // settles there and the second, at 10.02, yields the 0.02 second frame.
        m_Clock.now = 10.0;
        m_TimeManager->SetClock(&m_Clock);
        m_TimeManager->ResetTime();
        m_TimeManager->Update();
        m_Clock.now += 0.02;
        m_TimeManager->Update();
    }
    void TearDown() override
    {
        BindingTest::TearDown();
        // The manager drops its pointer to m_Clock before the fixture's members are destroyed.
        m_TimeManager->SetClock(nullptr);
    }

    static std::string Run(const char* method) { return RunManagedCase(ScriptClass("PhysicsCases"), method, {}); }
    // The text is static in the script class, so all probes write to the same one and a single
    // call returns what both parties of a collision reported.
    static std::string Seen() { return TakeStaticText(ScriptClass("CollisionProbe"), "Seen"); }

    GameObject& Probed(const char* name, std::initializer_list<const char*> components, const Vector3f& position)
    {
        GameObject& gameObject = MakeGameObject();
        // The probe's reports identify objects by name, so the tests' expected texts depend on the
        // names given here.
        gameObject.SetName(name);
        AddComponentsByName(gameObject, components);
        Add(gameObject, Script("CollisionProbe"));
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return gameObject;
    }

    ScopedPhysicsManager m_Manager;
    ManualClock m_Clock;
    // Declared after m_Clock, so it is destroyed before the clock it may point to.
    ScopedTimeManager m_TimeManager;
};

TEST_F(PhysicsBindingTest, RaysNormaliseTheirDirectionAndRefuseShortOnes)
{
    EXPECT_EQ(Run("RaysNormaliseTheirDirectionAndRefuseShortOnes"), "");
}

TEST_F(PhysicsBindingTest, AllHitsComeAsANewArrayNeverNull)
{
    EXPECT_EQ(Run("AllHitsComeAsANewArray"), "");
}

TEST_F(PhysicsBindingTest, SweepsReachAMillionUnitsWhenEndless)
{
    EXPECT_EQ(Run("SweepsReachAMillionUnitsWhenEndless"), "");
}

TEST_F(PhysicsBindingTest, SettingsAndLayersGoToTheManagerWhichChecksTheRange)
{
    LogCapture log;
    EXPECT_EQ(Run("SettingsAndLayers"), "");
    const std::vector<std::string>& messages = log.Messages();
    // The count is exact: the case must trigger the range message twice, and a further refused
    // layer number would fail the test too.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "layer numbers must be between 0 and 32"), 2);
}

TEST_F(PhysicsBindingTest, IgnoreCollisionNeedsLiveColliders)
{
    EXPECT_EQ(Run("IgnoreCollisionNeedsLiveColliders"), "");
}

TEST_F(PhysicsBindingTest, RigidbodyValuesAndDeadReceivers)
{
    EXPECT_EQ(Run("RigidbodyValuesAndDeadReceivers"), "");
}

TEST_F(PhysicsBindingTest, ColliderMaterialsAreOwnCopies)
{
    EXPECT_EQ(Run("ColliderMaterialsAreOwnCopies"), "");
}

TEST_F(PhysicsBindingTest, ColliderQueries)
{
    EXPECT_EQ(Run("ColliderQueries"), "");
}

TEST_F(PhysicsBindingTest, JointsCopyTheirRecords)
{
    EXPECT_EQ(Run("JointsCopyTheirRecords"), "");
}

// The engine's setters validate and log; a null coefficient array is empty.
TEST_F(PhysicsBindingTest, WheelsAndCloth)
{
    LogCapture log;
    EXPECT_EQ(Run("WheelsAndCloth"), "");
    const std::vector<std::string>& messages = log.Messages();
    // Each message must appear exactly once, so both a setter that stays silent and one that logs
    // for valid input are caught.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "value must be smaller than or equal to 1"), 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Number of coefficients must match number of vertices!"), 1);
}

TEST_F(PhysicsBindingTest, TerrainColliderKeepsItsData)
{
    // The test owns the terrain data. It lends the case a managed wrapper and destroys the native
    // object once the case has returned.
    TerrainData* data = NewTestObject<TerrainData>();
    EXPECT_EQ(RunManagedCase(ScriptClass("PhysicsCases"), "TerrainColliderKeepsItsData", {WrapNativeObject(data)}), "");
    DestroyObjectLocked(data);
}

// Turning the flag off leaves a pause the renderer already holds; the next
// time the renderer hides, the cloth keeps running.
TEST_F(PhysicsBindingTest, ClothRendererPauseFlagActsWhenTheRendererNextHides)
{
    GameObject& gameObject = MakeGameObject();
    AddComponentsByName(gameObject, {"InteractiveCloth", "ClothRenderer"});
    ClothRenderer* renderer = gameObject.QueryComponent<ClothRenderer>();
    ASSERT_NE(renderer, nullptr);
    renderer->BecameInvisible();
    // Without a pause to begin with, the later check that one survives the flag change would mean
    // nothing, so the test stops here if there is none.
    ASSERT_TRUE(renderer->IsPausedByRenderer());

    EXPECT_EQ(RunManagedCase(ScriptClass("PhysicsCases"), "ClothRendererStoresItsPauseFlag",
                             {WrapNativeObject(renderer)}),
              "");
    EXPECT_FALSE(renderer->GetPauseWhenNotVisible());
    EXPECT_TRUE(renderer->IsPausedByRenderer());
    // Showing the renderer ends the old pause. Hiding it again consults the flag, now off, so no
    // new pause begins.
    renderer->BecameVisible();
    renderer->BecameInvisible();
    EXPECT_FALSE(renderer->IsPausedByRenderer());
}

TEST_F(PhysicsBindingTest, CharacterControllerMoves)
{
    EXPECT_EQ(Run("CharacterControllerMoves"), "");
}

// Each side hears of the other: the other's collider and body, its own
// shape as each contact's "this", and the record's normal and velocity
// mirrored between the two sides.
TEST_F(PhysicsBindingTest, ACollisionReachesBothScriptsAsTheirOwnView)
{
    GameObject& ground = Probed("ground", {"BoxCollider"}, Vector3f(0, 0, 0));
    // Centred on the origin and 1 high, the ground has its top at y = 0.5, below the faller's
    // centre at 1.5.
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(10, 1, 10));
    Probed("faller", {"BoxCollider", "Rigidbody"}, Vector3f(0, 1.5f, 0));
    std::string seen;
    // Stepping ends as soon as the ground has reported, or after 100 steps if nothing ever
    // touches. Text is appended step by step, so a report from an earlier step is not lost.
    for (int step = 0; step < 100 && seen.find("ground:") == std::string::npos; ++step)
    {
        m_Manager->FixedUpdate();
        seen += Seen();
    }
    // The ground has no Rigidbody, hence the null here, while the ground's own report names the
    // faller's body. Normal and velocity change sign between the two texts.
    EXPECT_NE(seen.find("faller: collider ground, rigidbody null, own contacts True, normal y 1, velocity y -1; "),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("ground: collider faller, rigidbody faller, own contacts True, normal y -1, velocity y 1; "),
              std::string::npos)
        << seen;
}

TEST_F(PhysicsBindingTest, AControllerHitReachesTheScriptAsAManagedRecord)
{
    // A height of 1 centred at -0.5 puts the top of the ground at y = 0. The move would carry the
    // walker's centre from 1.2 to 0.2, close enough to run into it.
    GameObject& ground = Probed("ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(20, 1, 20));
    GameObject& walker = Probed("walker", {"CharacterController"}, Vector3f(0, 1.2f, 0));
    walker.QueryComponent<CharacterController>()->Move(Vector3f(0, -1, 0));
    // No simulation step is needed: the hit is reported during Move itself, so the text can be
    // read straight away.
    EXPECT_EQ(Seen(), "walker hit ground by walker; ");
}
