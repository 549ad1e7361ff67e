/*
 * Drives a character controller against box colliders and checks three places that must agree: the
 * Transform, the kit controller behind the component and the hit messages sent to scripts. The
 * fixture supplies a ground box, a hand-driven clock whose last frame lasted 0.02 seconds, and a
 * factory for characters that carry a listener component. The listener stores hits and can run a
 * callback in the middle of a move, which lets tests disable or destroy things at that moment.
 * Motion comes from Move and SimpleMove, or from writing the kit controller and running the
 * manager's update.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "External/physicskit/Controller.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/TransformChangeListener.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace {

// Stands in for a script that handles "OnControllerColliderHit".
class ControllerHitListener : public Component
{
public:
    using Super = Component;
    // Messages are bound by this number, so the value given to RegisterMessageHandler and the one
    // returned by GetClassID have to stay the same.
    static constexpr int kClassID = 218;
    static constexpr const char* kClassName = "ControllerHitListener";
    static constexpr bool kIsAbstract = false;

    ControllerHitListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    static void InitializeClass()
    {
        // Runs at class setup. The last argument names the payload type, and Record relies on it
        // when it reads the data as a ControllerColliderHit pointer.
        RegisterMessageHandler(kClassID, kOnControllerColliderHit, &Record, kControllerHitMessageParameter);
    }
    static void Record(Object* receiver, int, MessageData& data)
    {
        auto& listener = *static_cast<ControllerHitListener*>(receiver);
        // The hit is copied, so tests can read it after Move has returned.
        listener.hits.push_back(*data.GetPointer<ControllerColliderHit>());
        // The callback gets a reference into hits, which stays valid only until another hit makes
        // the vector grow.
        if (listener.onHit)
            listener.onHit(listener.hits.back());
    }

    std::vector<ControllerColliderHit> hits;
    std::function<void(const ControllerColliderHit&)> onHit;
};

// Initialising this constant registers the class as a side effect; MakeObject then finds the
// listener by its name.
const int kHitListenerRegistered = AddTestClass<ControllerHitListener, &ControllerHitListener::InitializeClass>();

// The Transform marks the middle of the capsule, so half the height, 1, plus the skin, 0.08, gives
// 1.08.
constexpr float kStandingHeight = 1.08f;  // height 2 and skin 0.08 above the ground at 0

}  // namespace

class CharacterControllerTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        ground = &AddCollider<BoxCollider>("BoxCollider");
        ground->SetSize(Vector3f(100, 1, 100));
        // A box 1 thick centred at -0.5 has its top face at y = 0, the level from which
        // kStandingHeight is measured.
        TransformOf(*ground).SetPosition(Vector3f(0, -0.5f, 0));
        // Two updates are needed: the first takes 10.0 as the starting time, and the second, 0.02
        // later, leaves a delta time of 0.02 that the speed checks below depend on.
        clock.now = 10.0;
        time->SetClock(&clock);
        time->ResetTime();
        time->Update();
        clock.now += 0.02;
        time->Update();
    }
    void TearDown() override
    {
        // The objects go first, while the clock is still attached. After that the time manager
        // drops its pointer to the clock, which is a member of this fixture.
        ColliderTest::TearDown();
        time->SetClock(nullptr);
    }

    // The default position stands on the ground. Callers that want a fall pass a height well above
    // it, and those that make two characters keep them apart in x.
    CharacterController& MakeCharacter(const Vector3f& position = Vector3f(0, kStandingHeight, 0))
    {
        GameObject& object = MakeObject({"Transform", "CharacterController", "ControllerHitListener"});
        object.QueryComponent<Transform>()->SetPosition(position);
        auto& character = *object.QueryComponent<CharacterController>();
        character.SetRadius(0.5f);
        character.SetHeight(2.0f);
        return character;
    }

    static ControllerHitListener& ListenerOf(Component& component)
    {
        return *component.GetGameObject()->QueryComponent<ControllerHitListener>();
    }

    BoxCollider* ground = nullptr;
    // Declared before the time manager, so it is destroyed after it.
    ManualClock clock;
    ScopedTimeManager time;
};

TEST_F(CharacterControllerTest, AMoveOnTheGroundIsGroundedAndTellsTheScript)
{
    CharacterController& character = MakeCharacter();
    ASSERT_NE(character.GetController(), nullptr);
    EXPECT_EQ(character.GetShape()->userData, &character);
    // The move down is 0.1, more than the 0.08 skin gap, so it reaches the ground. Equality, not a
    // mask, also shows that no side or top contact was reported.
    EXPECT_EQ(character.Move(Vector3f(0, -0.1f, 0)), CharacterController::kCollidedBelow);
    EXPECT_TRUE(character.IsGrounded());
    ASSERT_FALSE(ListenerOf(character).hits.empty());
    const ControllerColliderHit& hit = ListenerOf(character).hits.back();
    EXPECT_EQ(hit.controller, &character);
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(hit.push);
    EXPECT_NEAR(TransformOf(character).GetPosition().y, kStandingHeight, 0.02f);
}

TEST_F(CharacterControllerTest, MovingIntoAWallStopsShortAndReportsTheSide)
{
    CharacterController& character = MakeCharacter();
    BoxCollider& wall = AddCollider<BoxCollider>("BoxCollider");
    wall.SetSize(Vector3f(1, 4, 10));
    // The wall is 1 wide and centred at x = 3, so its near face is at 2.5. With a radius of 0.5
    // the centre has to stop short of 2.0, although the move asks for 3.
    TransformOf(wall).SetPosition(Vector3f(3, 2, 0));
    // The mask ignores a possible ground contact, which this test does not care about.
    EXPECT_EQ(character.Move(Vector3f(3, 0, 0)) & CharacterController::kCollidedSides, CharacterController::kCollidedSides);
    EXPECT_LT(TransformOf(character).GetPosition().x, 2.0f);
    EXPECT_GT(character.GetVelocity().x, 0.0f);
}

TEST_F(CharacterControllerTest, SimpleMoveFallsWithGravityAndKeepsTheGroundedSpeedInTheAir)
{
    CharacterController& character = MakeCharacter(Vector3f(0, 100, 0));
    // The clock does not advance between calls, so each one adds the same 9.81 x 0.02 = 0.1962 of
    // falling speed, and ten calls give 1.962.
    for (int call = 0; call < 10; ++call)
        character.SimpleMove(Vector3f(3, 0, 0));
    EXPECT_NEAR(character.GetVerticalSpeed(), -1.962f, 1e-3f);
    // It never touched the ground, so it keeps no horizontal speed.
    EXPECT_NEAR(TransformOf(character).GetPosition().x, 0.0f, 1e-5f);

    CharacterController& walker = MakeCharacter(Vector3f(20, kStandingHeight, 0));
    // SimpleMove applies the requested horizontal speed only to a grounded character, so a tiny
    // move down makes contact first.
    walker.Move(Vector3f(0, -0.01f, 0));
    const float startY = TransformOf(walker).GetPosition().y;
    // The x speed of 1 over 0.02 seconds moves the walker from 20 to 20.02. The y speed of 5 would
    // lift it by 0.1, beyond the tolerance below, so the check on y shows that it is ignored.
    EXPECT_TRUE(walker.SimpleMove(Vector3f(1, 5, 0)));
    EXPECT_NEAR(TransformOf(walker).GetPosition().x, 20.02f, 1e-3f);
    EXPECT_NEAR(TransformOf(walker).GetPosition().y, startY, 0.02f);
}

TEST_F(CharacterControllerTest, TeleportingEndsAFallAndScalingResizes)
{
    CharacterController& character = MakeCharacter(Vector3f(0, 50, 0));
    character.SimpleMove(Vector3f(0, 0, 0));
    ASSERT_LT(character.GetVerticalSpeed(), 0.0f);
    // A position written from outside counts as a teleport: it clears the falling speed and
    // carries the kit controller along.
    TransformOf(character).SetPosition(Vector3f(5, 50, 0));
    EXPECT_EQ(character.GetVerticalSpeed(), 0.0f);
    EXPECT_NEAR(character.GetController()->getPosition().x, 5.0, 1e-5);

    // Scale multiplies the dimensions handed to the kit, so the radius of 0.5 becomes 1.0, while
    // the component keeps its unscaled settings.
    TransformOf(character).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_NEAR(character.GetController()->getRadius(), 1.0f, 1e-5f);
    character.SetRadius(0.3f);
    // The kit's height is the straight part between the two caps. At scale 2 that is 0.5 - 2 x 0.6
    // = -0.7, which is raised to the tiny positive minimum of 1e-5.
    character.SetHeight(0.25f);
    EXPECT_NEAR(character.GetController()->getHeight(), 1e-5f, 1e-7f);
}

TEST_F(CharacterControllerTest, ASteepSlopeLimitIsClampedAndWithoutAControllerNothingMoves)
{
    CharacterController& character = MakeCharacter();
    // A limit of 95 reaches the kit as exactly 0, and the controller survives the change.
    character.SetSlopeLimit(95.0f);
    ASSERT_NE(character.GetController(), nullptr);
    EXPECT_EQ(character.GetController()->getSlopeLimit(), 0.0f);

    // Disabling frees the kit controller. Move then returns no collision flags and leaves the
    // Transform alone, but SimpleMove still adds gravity to the stored vertical speed.
    character.SetEnabled(false);
    EXPECT_EQ(character.GetController(), nullptr);
    EXPECT_EQ(character.Move(Vector3f(1, 0, 0)), 0u);
    EXPECT_NEAR(TransformOf(character).GetPosition().x, 0.0f, 1e-6f);
    character.SimpleMove(Vector3f(1, 0, 0));
    EXPECT_LT(character.GetVerticalSpeed(), 0.0f);
}

TEST_F(CharacterControllerTest, AHandlerThatDisablesTheControllerEndsTheMoveAndCannotDestroyAtOnce)
{
    CharacterController& character = MakeCharacter();
    BoxCollider& wall = AddCollider<BoxCollider>("BoxCollider");
    wall.SetSize(Vector3f(1, 4, 10));
    // The near face is at x = 1.5, so the move can meet both the ground and the wall.
    TransformOf(wall).SetPosition(Vector3f(2, 2, 0));
    ControllerHitListener& listener = ListenerOf(character);
    LogCapture log;
    listener.onHit = [&](const ControllerColliderHit&) {
        // Immediate destruction is locked while hit messages are being sent, so this call logs an
        // error and the wall stays. Disabling the controller on the next line is allowed and takes
        // effect at once.
        DestroyObjectImmediately(&wall);
        character.SetEnabled(false);
    };
    const Vector3f before = TransformOf(character).GetPosition();
    character.Move(Vector3f(3, -0.1f, 0));
    // The first hit ends the move, so no second one is delivered.
    EXPECT_EQ(listener.hits.size(), 1u);
    EXPECT_TRUE(log.Contains("Destroying object immediately is not permitted during physics trigger and contact callbacks. "
                             "You must use Destroy instead."));
    // A move that lost its controller does not write the Transform, hence the exact comparison.
    EXPECT_EQ(TransformOf(character).GetPosition(), before);
    // The lock has to be released even when the move ends early, or later immediate destruction
    // would be refused too.
    EXPECT_FALSE(IsImmediateDestructionLocked());
}

TEST_F(CharacterControllerTest, TheFrameUpdateWritesControllersIntoTheirTransforms)
{
    CharacterController& character = MakeCharacter();
    // Moving the kit controller directly leaves the Transform behind until the manager's update
    // copies the position over.
    character.GetController()->setPosition(physicskit::ExtendedVec3{4, kStandingHeight, 0});
    manager->Update();
    EXPECT_NEAR(TransformOf(character).GetPosition().x, 4.0f, 1e-5f);
    // The controller did not hear its own write as a teleport.
    EXPECT_NEAR(character.GetController()->getPosition().y, kStandingHeight, 1e-5);
}

// A script on a character's object hears the frame update move its Transform
// and may destroy the controller there; the next character is still written.
TEST_F(CharacterControllerTest, AControllerDestroyedWhileItsTransformIsWrittenIsSkipped)
{
    CharacterController& doomed = MakeCharacter();
    CharacterController& survivor = MakeCharacter(Vector3f(5, kStandingHeight, 0));
    auto& listener = *static_cast<TransformChangeListener*>(
        AddComponentByName(*doomed.GetGameObject(), TransformChangeListener::kClassName, nullptr));
    // The ID and the object are saved now because the reference to the doomed controller dangles
    // once the callback has run.
    const int doomedID = doomed.GetInstanceID();
    GameObject& doomedObject = *doomed.GetGameObject();
    listener.onChange = [&](int) {
        // The controller is looked up anew on every change, so a further change after the
        // destruction would find null and do nothing.
        if (auto* controller = doomedObject.QueryComponent<CharacterController>())
            DestroyObjectImmediately(controller);
    };
    doomed.GetController()->setPosition(physicskit::ExtendedVec3{1, kStandingHeight, 0});
    survivor.GetController()->setPosition(physicskit::ExtendedVec3{4, kStandingHeight, 0});
    manager->Update();
    EXPECT_EQ(LookUpLoadedObject(doomedID), nullptr);
    EXPECT_EQ(listener.heard, 1);
    // The survivor started at x = 5, so reading 4 proves that the update went on past the
    // destroyed controller.
    EXPECT_NEAR(TransformOf(survivor).GetPosition().x, 4.0f, 1e-5f);
}

TEST_F(CharacterControllerTest, AMoveWhileTimeStandsStillHasNoVelocity)
{
    CharacterController& character = MakeCharacter();
    // A scale of 0 takes effect at the next update, where 0.02 seconds of clock time become a
    // delta time of 0.
    time->SetTimeScale(0.0f);
    clock.now += 0.02;
    time->Update();
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    character.Move(Vector3f(1, 0, 0));
    // Velocity is distance over delta time, so a zero delta has to give zero instead of a
    // division. The displacement itself does not depend on time and is carried out in full.
    EXPECT_EQ(character.GetVelocity(), Vector3f(0, 0, 0));
    EXPECT_NEAR(TransformOf(character).GetPosition().x, 1.0f, 1e-4f);
}
