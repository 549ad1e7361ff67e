/*
 * Checks what happens around a fixed physics step: contact, trigger and joint messages, the
 * writing of body poses to Transforms, and interpolation between steps. Message tests feed the
 * scene's report objects by hand or let bodies really touch, then run FixedUpdate and compare the
 * shared event log that CollisionListener fills. Pose tests let a TransformChangeListener count
 * the moves or destroy bodies in the middle of them. Tests that need fractions of a step put a
 * ManualClock into the time manager and must take it out before it goes out of scope. The last
 * test builds contact records without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "External/physicskit/Reports.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CollisionRecords.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/TransformChangeListener.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace {

// Stands in for a script: records every physics message its object receives
// as "<object name>:<message>", keeps the last collision as its side sees it,
// and can run a test's code while handling one.
class CollisionListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 219;
    static constexpr const char* kClassName = "CollisionListener";
    static constexpr bool kIsAbstract = false;

    CollisionListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Announces both enter/exit and stay, so that contacts of an object with this listener are
    // reported for all three collision messages.
    int GetSupportedMessages() override
    {
        return GameObject::kSupportsCollisionStay | GameObject::kSupportsCollisionEnterExit;
    }

    static void InitializeClass()
    {
        // All messages share one handler but differ in parameter type: a collider for triggers, a
        // contact record for collisions and a float for a broken joint. Record relies on this type
        // to know what the data holds.
        for (const MessageIdentifier* message : {&kOnTriggerEnter, &kOnTriggerExit, &kOnTriggerStay})
            RegisterMessageHandler(kClassID, *message, &Record, Collider::kClassID);
        for (const MessageIdentifier* message : {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay})
            RegisterMessageHandler(kClassID, *message, &Record, kCollisionMessageParameter);
        RegisterMessageHandler(kClassID, kOnJointBreak, &Record, kFloatMessageParameter);
    }

    // Static because it is registered as a plain function; the receiver is cast without a check,
    // which holds since it is registered under this class's ID. The event is logged before the
    // action runs, so the action already finds its own message in the log.
    static void Record(Object* receiver, int messageID, MessageData& data)
    {
        auto& listener = *static_cast<CollisionListener*>(receiver);
        const std::string name = GetMessageHandler().GetMessageIdentifier(messageID).messageName;
        Events().push_back(std::string(listener.GetGameObject()->GetName()) + ":" + name);
        // Only collision messages carry a ContactRecord, so the pointer may be read for no other
        // type. Every collision message overwrites the view: after an enter and an exit, it is the
        // exit that remains.
        if (data.type == kCollisionMessageParameter)
            listener.lastCollision = ViewFromReceiver(*data.GetPointer<ContactRecord>());
        // An empty function tests as false, so listeners simply record unless a test has set an
        // action.
        if (OnMessage())
            OnMessage()(listener);
    }

    // One log for all listeners, which is what makes the order between objects visible. It
    // outlives a test, so SetUp has to clear it.
    static std::vector<std::string>& Events()
    {
        static std::vector<std::string> events;
        return events;
    }
    // One action shared by all listeners rather than one per object; a test that cares which of
    // them is calling must look at the argument.
    static std::function<void(CollisionListener&)>& OnMessage()
    {
        static std::function<void(CollisionListener&)> action;
        return action;
    }

    CollisionView lastCollision{};
};

// Initialising this constant performs the registration at program start, so that tests can create
// the component by its name.
const int kListenerRegistered = AddTestClass<CollisionListener, &CollisionListener::InitializeClass>();

}  // namespace

class FixedStepTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        CollisionListener::Events().clear();
        CollisionListener::OnMessage() = nullptr;
    }
    void TearDown() override
    {
        // Dropped before the base class destroys the objects: the action may hold references to
        // locals of the finished test, and must not run if that destruction sends a message.
        CollisionListener::OnMessage() = nullptr;
        ColliderTest::TearDown();
    }

    GameObject& Named(GameObject& gameObject, const char* name)
    {
        gameObject.SetName(name);
        return gameObject;
    }

    static physicskit::Shape& ShapeOf(Collider& collider) { return *collider.GetShape(); }

    static std::vector<std::string>& Events() { return CollisionListener::Events(); }

    // Without gravity the speed stays at 10, so the positions of neighbouring steps differ by
    // exactly 10 times the step length and a test can compute the earlier one.
    static void InterpolateAtTenMetresASecond(Rigidbody& body)
    {
        body.SetUseGravity(false);
        body.SetInterpolation(Rigidbody::kInterpolate);
        body.SetVelocity(Vector3f(10, 0, 0));
    }
    // The fixed steps of a first frame, then of a second one that ends between two steps.
    void StepTwiceAFractionOfAStepApart(ManualClock& clock)
    {
        time->Update();
        while (time->StepFixedTime())
            manager->FixedUpdate();
        // Far less than a step of 0.02 s, so the frame time ends up between two fixed steps. The
        // clock moves once although the time manager is updated twice.
        clock.now += 0.005;
        time->Update();
        time->Update();
        while (time->StepFixedTime())
            manager->FixedUpdate();
    }

    ScopedTimeManager time;
};

TEST_F(FixedStepTest, ContactEventsGoOutInOrderToEachSide)
{
    GameObject& moving = Named(MakeObject({"Transform", "SphereCollider", "Rigidbody", "CollisionListener"}), "body");
    GameObject& still = Named(MakeObject({"Transform", "BoxCollider", "CollisionListener"}), "ground");
    // Moved far away so that the simulation finds no contact of its own and the log holds only the
    // report made by hand.
    TransformOf(*still.QueryComponent<Transform>()).SetPosition(Vector3f(0, -50, 0));
    auto& body = *moving.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(0, 2, 0));

    // Built as the kit would report it, with the body as side 0 and the ground as side 1; the
    // actors and the shapes must use the same order.
    physicskit::ContactPair pair;
    pair.actors[0] = body.GetActor();
    pair.actors[1] = &still.QueryComponent<BoxCollider>()->GetShape()->getActor();
    physicskit::ContactShapePair shapes;
    shapes.shapes[0] = moving.QueryComponent<SphereCollider>()->GetShape();
    shapes.shapes[1] = still.QueryComponent<BoxCollider>()->GetShape();
    shapes.patches.push_back({{0, 1, 0}, {{{1, 2, 3}, 0.0f}}});
    pair.stream.push_back(shapes);
    // Start and end are reported in a single call, so one step has to deliver both, with the enter
    // messages to the two sides before the exit messages.
    GetDynamicsScene()->getUserContactReport()->onContactNotify(
        pair, physicskit::NotifyOnStartTouch | physicskit::NotifyOnEndTouch);
    manager->FixedUpdate();

    EXPECT_EQ(Events(), (std::vector<std::string>{"body:OnCollisionEnter", "ground:OnCollisionEnter",
                                                  "body:OnCollisionExit", "ground:OnCollisionExit"}));
    // The ground sees the body moving up at 2 towards it, with the points turned round.
    const CollisionView& seen = still.QueryComponent<CollisionListener>()->lastCollision;
    EXPECT_EQ(seen.rigidbody, &body);
    EXPECT_NEAR(seen.relativeVelocity.y, 2.0f, 1e-5f);
    // Stops here if the list is not of size one, because the next lines read its first entry.
    ASSERT_EQ(seen.contacts.size(), 1u);
    EXPECT_EQ(seen.contacts[0].thisCollider, still.QueryComponent<BoxCollider>());
    // The patch was given the normal (0, 1, 0) as side 0 sees it; for the ground on side 1 it is
    // negated.
    EXPECT_FLOAT_EQ(seen.contacts[0].normal.y, -1.0f);
    const CollisionView& bodySeen = moving.QueryComponent<CollisionListener>()->lastCollision;
    // Null because the ground is a static collider without a Rigidbody. The body gets the opposite
    // velocity of the ground's view, -2 instead of 2.
    EXPECT_EQ(bodySeen.rigidbody, nullptr);
    EXPECT_EQ(bodySeen.collider, still.QueryComponent<BoxCollider>());
    EXPECT_NEAR(bodySeen.relativeVelocity.y, -2.0f, 1e-5f);
}

TEST_F(FixedStepTest, TriggerStatusPicksTheMessageAndTheOtherSideIsItsBody)
{
    GameObject& trigger = Named(MakeObject({"Transform", "BoxCollider", "CollisionListener"}), "trigger");
    auto& triggerBox = *trigger.QueryComponent<BoxCollider>();
    triggerBox.SetIsTrigger(true);
    GameObject& bodyObject = Named(MakeObject({"Transform", "Rigidbody", "CollisionListener"}), "body");
    GameObject& child = Named(MakeObject({"Transform", "SphereCollider", "CollisionListener"}), "child");
    // The sphere sits on a child below the body. The child has a listener too, yet the expected
    // log names only the body, so the message goes to the object holding the Rigidbody.
    child.QueryComponent<Transform>()->SetParent(bodyObject.QueryComponent<Transform>(), 0);
    // Takes body and child away from the trigger, so the steps below add no real trigger events to
    // those reported by hand.
    bodyObject.QueryComponent<Transform>()->SetPosition(Vector3f(100, 0, 0));
    auto& sphere = *child.QueryComponent<SphereCollider>();
    ASSERT_EQ(sphere.GetAttachedRigidbody(), bodyObject.QueryComponent<Rigidbody>());

    physicskit::UserTriggerReport& report = *GetDynamicsScene()->getUserTriggerReport();
    // The last case passes the raw value 3 and also expects the stay message, so stay is what
    // remains when the status is neither a plain enter nor a plain leave.
    const struct
    {
        physicskit::TriggerStatus status;
        const char* message;
    } cases[] = {{physicskit::TriggerOnEnter, "OnTriggerEnter"},
                 {physicskit::TriggerOnLeave, "OnTriggerExit"},
                 {physicskit::TriggerOnStay, "OnTriggerStay"},
                 {static_cast<physicskit::TriggerStatus>(3), "OnTriggerStay"}};
    for (const auto& c : cases)
    {
        // Cleared for each case, since the comparison covers the whole log.
        Events().clear();
        report.onTrigger(ShapeOf(triggerBox), ShapeOf(sphere), c.status);
        manager->FixedUpdate();
        EXPECT_EQ(Events(), (std::vector<std::string>{std::string("trigger:") + c.message, std::string("body:") + c.message}));
    }
}

TEST_F(FixedStepTest, AFallingBodyLandsOnTheGroundAndBothHearIt)
{
    GameObject& ground = Named(MakeObject({"Transform", "BoxCollider", "CollisionListener"}), "ground");
    // The top of the ground is at y = 0.5 and the bottom of the ball, with radius 0.5, starts at y
    // = 1. Falling that half metre takes about 0.32 s or 16 steps, well within the limit of 50.
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(10, 1, 10));
    GameObject& ball = Named(MakeObject({"Transform", "SphereCollider", "Rigidbody", "CollisionListener"}), "ball");
    ball.QueryComponent<Transform>()->SetPosition(Vector3f(0, 1.5f, 0));
    for (int step = 0; step < 50 && Events().empty(); ++step)
        manager->FixedUpdate();
    // Touching from the first contact on: enter first, to both sides.
    ASSERT_GE(Events().size(), 2u);
    std::vector<std::string> first(Events().begin(), Events().begin() + 2);
    // Sorted because it does not matter here which of the two objects hears the contact first.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"ball:OnCollisionEnter", "ground:OnCollisionEnter"}));
}

TEST_F(FixedStepTest, ImmediateDestructionIsRefusedWhileMessagesAreDelivered)
{
    GameObject& trigger = Named(MakeObject({"Transform", "BoxCollider", "CollisionListener"}), "trigger");
    auto& triggerBox = *trigger.QueryComponent<BoxCollider>();
    triggerBox.SetIsTrigger(true);
    GameObject& other = Named(MakeObject({"Transform", "SphereCollider"}), "other");
    auto& sphere = *other.QueryComponent<SphereCollider>();
    // Kept apart so that the single trigger event comes from the report below and not from an
    // overlap.
    sphere.GetGameObject()->QueryComponent<Transform>()->SetPosition(Vector3f(50, 0, 0));
    const int otherID = other.GetInstanceID();
    // Runs inside the delivery of the trigger message and tries to destroy the very object that
    // the message is about.
    CollisionListener::OnMessage() = [&](CollisionListener&) { DestroyObjectImmediately(&other); };

    LogCapture log;
    GetDynamicsScene()->getUserTriggerReport()->onTrigger(ShapeOf(triggerBox), ShapeOf(sphere), physicskit::TriggerOnEnter);
    manager->FixedUpdate();
    EXPECT_TRUE(log.Contains("Destroying object immediately is not permitted during physics trigger and contact "
                             "callbacks. You must use Destroy instead."));
    EXPECT_NE(LookUpLoadedObject(otherID), nullptr);
    // The lock must end with the delivery, or later destruction, including that in TearDown, would
    // be refused as well.
    EXPECT_FALSE(IsImmediateDestructionLocked());
}

TEST_F(FixedStepTest, QueuedRecordsWaitForTheNextStepAndForgetDestroyedColliders)
{
    GameObject& trigger = Named(MakeObject({"Transform", "BoxCollider", "CollisionListener"}), "trigger");
    auto& triggerBox = *trigger.QueryComponent<BoxCollider>();
    triggerBox.SetIsTrigger(true);
    GameObject& other = Named(MakeObject({"Transform", "SphereCollider", "Rigidbody", "CollisionListener"}), "other");
    // Overlapping, so the paused world still reports the trigger.
    manager->ZeroTimeStep();
    manager->ZeroTimeStep();
    // Paused steps collect trigger records but send nothing; the records wait for the next
    // FixedUpdate.
    EXPECT_TRUE(Events().empty());
    ASSERT_FALSE(manager->GetTriggerRecords().empty());

    // Destroying the object must also remove the records naming its collider, as the next delivery
    // would otherwise follow a dangling pointer.
    DestroyObjectImmediately(&other);
    EXPECT_TRUE(manager->GetTriggerRecords().empty());
    manager->FixedUpdate();
    EXPECT_TRUE(Events().empty());
}

TEST_F(FixedStepTest, ParentsAreWrittenBeforeChildrenAndTooDeepBodiesAreReported)
{
    Rigidbody& parent = *MakeObject({"Transform", "SphereCollider", "Rigidbody"}).QueryComponent<Rigidbody>();
    Rigidbody& child = *MakeObject({"Transform", "SphereCollider", "Rigidbody"}).QueryComponent<Rigidbody>();
    TransformOf(child).SetParent(&TransformOf(parent), 0);
    TransformOf(child).SetLocalPosition(Vector3f(5, 0, 0));
    // Registers the body again after the reparenting, so that the manager knows it is now one
    // level deeper than its parent.
    child.UpdateDepthRegistration();
    child.SetVelocity(Vector3f(0, 0, 0));
    manager->FixedUpdate();
    // The child's own world pose wins over the move its parent's write gave it.
    EXPECT_NEAR(TransformOf(child).GetPosition().x, child.GetPosition().x, 1e-5f);
    EXPECT_NEAR(TransformOf(child).GetPosition().y, child.GetPosition().y, 1e-5f);

    LogCapture log;
    // A separate node with a made-up depth of 70 reaches the limit without nesting that many
    // objects.
    IntrusiveListNode<Rigidbody> deep(&child);
    manager->AddRigidbodyToDepthList(deep, 70);
    EXPECT_TRUE(log.Contains("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
}

// A script hearing its Transform moved by the write-back may destroy a body
// there: the one just written (on its third step) or the next one still to
// be written (on its first). The destroyed body is skipped and the other
// still hears of each of its poses once.
TEST_F(FixedStepTest, ABodyDestroyedByAPoseHandlerIsSkippedAndTheOtherFallsOn)
{
    // onMessage is the count of pose messages at which the first object's listener destroys the
    // chosen body.
    struct Case
    {
        const char* name;
        bool destroysTheNext;
        int onMessage;
    };
    for (const Case& destroyed : {Case{"its own body", false, 3}, Case{"the next body", true, 1}})
    {
        SCOPED_TRACE(destroyed.name);
        GameObject& first = MakeObject({"Transform", "TransformChangeListener", "SphereCollider", "Rigidbody"});
        GameObject& second = MakeObject({"Transform", "TransformChangeListener", "SphereCollider", "Rigidbody"});
        second.QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
        GameObject& doomed = destroyed.destroysTheNext ? second : first;
        GameObject& survivor = destroyed.destroysTheNext ? first : second;
        // Taken before the steps, because the component cannot be asked for its ID once it is
        // destroyed.
        const int doomedBodyID = doomed.QueryComponent<Rigidbody>()->GetInstanceID();
        auto& listener = *first.QueryComponent<TransformChangeListener>();
        auto& survivorListener = *survivor.QueryComponent<TransformChangeListener>();
        auto& doomedListener = *doomed.QueryComponent<TransformChangeListener>();
        // Building and placing the objects may already have been heard, so the counts start from
        // zero here.
        listener.heard = survivorListener.heard = doomedListener.heard = 0;
        // The number passed in is how many changes have been heard so far, so the equality makes
        // the destruction happen once.
        listener.onChange = [&](int heard) {
            if (heard == destroyed.onMessage)
                DestroyObjectImmediately(doomed.QueryComponent<Rigidbody>());
        };
        const Vector3f doomedStart = doomed.QueryComponent<Transform>()->GetPosition();

        constexpr int kSteps = 5;
        for (int step = 0; step < kSteps; ++step)
            manager->FixedUpdate();
        EXPECT_EQ(LookUpLoadedObject(doomedBodyID), nullptr);
        // One message per step, even in the step in which the other body disappears: not skipped
        // and not written twice.
        EXPECT_EQ(survivorListener.heard, kSteps);
        EXPECT_LT(survivor.QueryComponent<Transform>()->GetPosition().y, -0.01f) << "the survivor falls on";
        // A body destroyed by its own listener at the third message has been heard three times.
        // The next body is destroyed at the first message, before its first write, so its count
        // stays 0 and its Transform keeps its starting position.
        const int doomedPoses = destroyed.destroysTheNext ? 0 : destroyed.onMessage;
        EXPECT_EQ(doomedListener.heard, doomedPoses) << "no pose once its body is gone";
        if (destroyed.destroysTheNext)
            ExpectNear(doomed.QueryComponent<Transform>()->GetPosition(), doomedStart);
        // Ends the objects within this round: their listener refers to locals of the loop body,
        // and the next case should find no bodies left over from this one.
        DestroyObjectImmediately(&first);
        DestroyObjectImmediately(&second);
    }
}

TEST_F(FixedStepTest, InterpolationPlacesTheTransformBetweenTheLastTwoSteps)
{
    ManualClock clock;
    // Set before ResetTime, so that the time starts from the manual clock.
    time->SetClock(&clock);
    time->ResetTime();
    Rigidbody& body = *MakeObject({"Transform", "SphereCollider", "Rigidbody"}).QueryComponent<Rigidbody>();
    InterpolateAtTenMetresASecond(body);
    StepTwiceAFractionOfAStepApart(clock);
    // Time passed since the last fixed step. As an example, 0.005 s with a step of 0.02 s gives t
    // = 0.25, which places the Transform a quarter of the way from the previous to the current
    // position, 0.15 m short of the latter.
    const float diff = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime());
    const float t = std::clamp(diff / time->GetFixedDeltaTime(), 0.0f, 1.0f);
    const float current = body.GetPosition().x;
    // Worked out from the constant speed, since the body itself only knows its current position.
    const float previous = current - 10.0f * time->GetFixedDeltaTime();
    manager->InterpolateRigidbodies();
    EXPECT_NEAR(TransformOf(body).GetPosition().x, t * current + (1 - t) * previous, 1e-4f);

    // Placed by a script, the body is left where it was put until the next step.
    body.SetPosition(Vector3f(-3, 0, 0));
    manager->InterpolateRigidbodies();
    // The Transform keeps the value of the first call: it is neither at -3 nor at a blend towards
    // it.
    EXPECT_NEAR(TransformOf(body).GetPosition().x, t * current + (1 - t) * previous, 1e-4f);
    // The clock is a local and ends before the fixture's time manager, which must not keep a
    // pointer to it.
    time->SetClock(nullptr);
}

// The interpolation after the steps moves Transforms too, so a script may
// destroy the body being placed; the next body is still placed.
TEST_F(FixedStepTest, ABodyDestroyedWhileItIsInterpolatedIsSkippedAndTheNextStillPlaced)
{
    ManualClock clock;
    time->SetClock(&clock);
    time->ResetTime();
    GameObject& doomed = MakeObject({"Transform", "TransformChangeListener", "SphereCollider", "Rigidbody"});
    GameObject& survivor = MakeObject({"Transform", "TransformChangeListener", "SphereCollider", "Rigidbody"});
    survivor.QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
    for (GameObject* gameObject : {&doomed, &survivor})
        InterpolateAtTenMetresASecond(*gameObject->QueryComponent<Rigidbody>());
    StepTwiceAFractionOfAStepApart(clock);

    const int doomedBodyID = doomed.QueryComponent<Rigidbody>()->GetInstanceID();
    auto& doomedListener = *doomed.QueryComponent<TransformChangeListener>();
    auto& survivorListener = *survivor.QueryComponent<TransformChangeListener>();
    // Counts from here on cover the interpolation alone, not the set-up and the fixed steps.
    doomedListener.heard = survivorListener.heard = 0;
    doomedListener.onChange = [&](int) {
        // The query gives null once the body is gone, so a further change of the Transform would
        // not destroy it twice.
        if (auto* body = doomed.QueryComponent<Rigidbody>())
            DestroyObjectImmediately(body);
    };
    manager->InterpolateRigidbodies();
    EXPECT_EQ(LookUpLoadedObject(doomedBodyID), nullptr);
    // Heard for the move during which the body was destroyed, and not again afterwards.
    EXPECT_EQ(doomedListener.heard, 1);
    EXPECT_EQ(survivorListener.heard, 1);
    time->SetClock(nullptr);
}

TEST_F(FixedStepTest, ExtrapolationTurnsWithTheAngularVelocity)
{
    ManualClock clock;
    time->SetClock(&clock);
    time->ResetTime();
    Rigidbody& body = *MakeObject({"Transform", "SphereCollider", "Rigidbody"}).QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    // Keeps the spin constant, so that the angle is simply speed times time.
    body.SetAngularDrag(0.0f);
    body.SetInterpolation(Rigidbody::kExtrapolate);
    time->Update();
    while (time->StepFixedTime())
        manager->FixedUpdate();
    // Set after the steps are done, so no simulation changes it before the extrapolation.
    body.SetAngularVelocity(Vector3f(0, 3.14159f, 0));
    clock.now += 0.5;
    // Raised above the half second the clock has just jumped, and before the update, so the limit
    // does not shorten the frame.
    time->SetMaximumDeltaTime(1.0f);
    time->Update();
    // No fixed steps run after this update, so the fixed time stays behind and the difference is
    // the span to extrapolate.
    const float diff = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime());
    ASSERT_GT(diff, 0.0f);
    body.GetInterpolationRecord()->poseSet = false;
    manager->InterpolateRigidbodies();
    Matrix4x4f rotation;
    rotation.SetTR(Vector3f(0, 0, 0), TransformOf(body).GetRotation());
    // Turning +z by an angle about +y gives (sin, 0, cos), so atan2 of x and z returns that angle.
    // This is unambiguous only below half a turn, which here means a difference of less than one
    // second.
    const Vector3f forward = rotation.MultiplyVector3(Vector3f(0, 0, 1));
    const float angle = std::atan2(forward.x, forward.z);
    EXPECT_NEAR(angle, 3.14159f * diff, 1e-3f);
    time->SetClock(nullptr);
}

TEST_F(FixedStepTest, ABrokenJointHearsOfItOnceAndIsThenDestroyed)
{
    GameObject& holder = Named(MakeObject({"Transform", "BoxCollider", "Rigidbody", "FixedJoint", "CollisionListener"}), "holder");
    auto& joint = *holder.QueryComponent<FixedJoint>();
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    // A body of mass 1 weighs about 9.81, more than the joint can bear, so the first step with
    // gravity breaks it.
    joint.SetBreakForce(5.0f);
    const int jointID = joint.GetInstanceID();
    manager->FixedUpdate();
    EXPECT_EQ(Events(), (std::vector<std::string>{"holder:OnJointBreak"}));
    EXPECT_EQ(LookUpLoadedObject(jointID), nullptr);
    // A second step shows that the break is not reported again.
    manager->FixedUpdate();
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(FixedStepTest, AJointStrongEnoughHoldsItsBody)
{
    GameObject& holder = MakeObject({"Transform", "BoxCollider", "Rigidbody", "FixedJoint"});
    // Above the weight of about 9.81, so the joint holds.
    holder.QueryComponent<FixedJoint>()->SetBreakForce(20.0f);
    for (int step = 0; step < 20; ++step)
        manager->FixedUpdate();
    EXPECT_NE(holder.QueryComponent<FixedJoint>(), nullptr);
    // Without the joint, 20 steps or 0.4 s of falling would have taken the body down by almost 0.8
    // m, far beyond this tolerance.
    EXPECT_NEAR(holder.QueryComponent<Transform>()->GetPosition().y, 0.0f, 1e-2f);
}

TEST_F(FixedStepTest, CollidersIgnoreTransformChangesOnlyWhileTheManagerWritesPoses)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    // While the messages are off the Transform moves to x = 3 and the shape stays at 0. Colliders
    // would otherwise react to poses that come from the simulation itself.
    manager->SetTransformMessagesEnabled(false);
    TransformOf(box).SetPosition(Vector3f(3, 0, 0));
    EXPECT_NEAR(box.GetShape()->getGlobalPose().t.x, 0.0f, 1e-6f);
    manager->SetTransformMessagesEnabled(true);
    // The missed move is not made up for by switching the messages on; the next change brings the
    // shape to the full position of 4.
    TransformOf(box).SetPosition(Vector3f(4, 0, 0));
    EXPECT_NEAR(box.GetShape()->getGlobalPose().t.x, 4.0f, 1e-6f);
}

TEST(CollisionViewTest, EachSideSeesTheOtherAndPointsTowardsItself)
{
    // Made-up addresses serve as identities. They may be compared but never dereferenced, so the
    // view must be built without touching the objects.
    Collider* a = reinterpret_cast<Collider*>(0x10);
    Collider* b = reinterpret_cast<Collider*>(0x20);
    Rigidbody* bodyA = reinterpret_cast<Rigidbody*>(0x30);
    ContactRecord record;
    record.bodies[0] = bodyA;
    record.colliders[0] = a;
    record.colliders[1] = b;
    record.relativeVelocity = Vector3f(1, 0, 0);
    record.contacts.push_back({a, b, Vector3f(0, 0, 0), Vector3f(0, 1, 0)});

    // Unreversed, the receiver is side 0: it sees the collider of side 1, no body there, and the
    // velocity negated from 1 to -1.
    const CollisionView first = ViewFromReceiver(record);
    EXPECT_EQ(first.rigidbody, nullptr);
    EXPECT_EQ(first.collider, b);
    EXPECT_FLOAT_EQ(first.relativeVelocity.x, -1.0f);
    EXPECT_EQ(first.contacts[0].thisCollider, a);

    // Reversed, the same record is read from side 1: the other side is now bodyA with collider a,
    // the velocity keeps its sign, and the contact swaps its colliders and turns its normal round.
    record.reverse = true;
    const CollisionView second = ViewFromReceiver(record);
    EXPECT_EQ(second.rigidbody, bodyA);
    EXPECT_EQ(second.collider, a);
    EXPECT_FLOAT_EQ(second.relativeVelocity.x, 1.0f);
    EXPECT_EQ(second.contacts[0].thisCollider, b);
    EXPECT_FLOAT_EQ(second.contacts[0].normal.y, -1.0f);
}
