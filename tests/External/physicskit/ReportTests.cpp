/*
 * Checks which pairs collide and what the trigger and contact callbacks report. The fixture sets
 * contact flags for actor groups 0 to 2 and installs two logs, which the tests read after
 * stepping. Two kinds of group appear: the shape group given to the builders decides whether
 * shapes collide, while the actor group set with setGroup decides which contact events are sent.
 */
#include "KitFixture.h"

namespace physicskit::test {

struct TriggerLog : UserTriggerReport {
    std::vector<TriggerStatus> statuses;
    void onTrigger(Shape&, Shape&, TriggerStatus status) override { statuses.push_back(status); }
};

struct ContactLog : UserContactReport {
    std::vector<std::uint32_t> events;
    // Overwritten by each notification, so it holds the force from the latest one.
    Vec3 lastNormalForce;
    void onContactNotify(ContactPair& pair, std::uint32_t e) override
    {
        events.push_back(e);
        lastNormalForce = pair.sumNormalForce;
    }
};

class ReportTest : public KitTest {
protected:
    void SetUp() override
    {
        // The base has to run first, as the calls below need its scene.
        KitTest::SetUp();
        // A pair's flags are both groups' entries joined with OR, so groups 1 and 2 together get 6
        // | 14 = 14, and two actors of group 0 get none.
        const std::uint32_t t[3] = {0, 6, 14};
        for (std::uint16_t a = 0; a < 3; ++a)
            for (std::uint16_t b = 0; b < 3; ++b)
                scene->setActorGroupPairFlags(a, b, t[a] | t[b]);
        // The logs are fixture members and outlive TearDown, so the scene can hold these pointers
        // until the SDK is released.
        scene->setUserTriggerReport(&triggers);
        scene->setUserContactReport(&contacts);
    }
    TriggerLog triggers;
    ContactLog contacts;
};

TEST_F(ReportTest, GroupFlagOffLetsOneSphereFallThrough)
{
    staticBox(Vec3{10, 0.5f, 10}, at(0, -0.5f, 0), 0);
    Actor* resting = dynamicSphere(0.5f, at(-2, 2, 0), 3);
    Actor* falling = dynamicSphere(0.5f, at(2, 2, 0), 5);
    scene->setGroupCollisionFlag(5, 0, false);
    // Set as (5, 0) and read as (0, 5), so the flag must not depend on the order of the groups.
    EXPECT_FALSE(scene->getGroupCollisionFlag(0, 5));
    step(0.02f, 100);
    EXPECT_NEAR(resting->getGlobalPosition().y, 0.5f, 0.05f);
    // Two seconds of free fall take the sphere down by nearly 20, far below the floor.
    EXPECT_LT(falling->getGlobalPosition().y, -5.0f);
}

TEST_F(ReportTest, IgnoredShapePairPassesUntilUndone)
{
    Actor* floor = staticBox(Vec3{10, 0.5f, 10}, at(0, -0.5f, 0));
    Actor* ball = dynamicSphere(0.5f, at(0, 2, 0));
    scene->setShapePairFlags(*floor->getShapes()[0], *ball->getShapes()[0], 1);
    step(0.02f, 40);
    // A ball held up by the floor would rest at 0.5, so a lower centre shows that the pair was
    // ignored.
    EXPECT_LT(ball->getGlobalPosition().y, 0.4f);
    ball->setGlobalPosition(Vec3{0, 2, 0});
    // Clears the speed gained in the fall, so the second drop starts from rest like the first.
    ball->setLinearVelocity(Vec3{});
    scene->setShapePairFlags(*floor->getShapes()[0], *ball->getShapes()[0], 0);
    step(0.02f, 100);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.5f, 0.05f);
}

TEST_F(ReportTest, TriggerReportsEnterStayLeaveOnlyInsideFetchResults)
{
    BoxShapeDesc zone;
    // The zone spans y 4.5 to 5.5. The sphere starts above it and falls right through within the
    // 80 steps, so both an enter and a leave occur.
    zone.dimensions = Vec3{2, 0.5f, 2};
    zone.shapeFlags = ShapeFlagTrigger;
    ActorDesc desc;
    desc.globalPose = at(0, 5, 0);
    desc.shapes.push_back(&zone);
    scene->createActor(desc);
    dynamicSphere(0.25f, at(0, 7, 0));
    for (int i = 0; i < 80; ++i) {
        scene->simulate(0.02f);
        // Taken after simulate and compared after flushStream, to show that flushing sends no
        // trigger callback.
        const std::size_t before = triggers.statuses.size();
        scene->flushStream();
        EXPECT_EQ(triggers.statuses.size(), before);
        scene->fetchResults(RigidBodyFinished, true);
    }
    // Also guards front and back below against an empty list.
    ASSERT_GE(triggers.statuses.size(), 3u);
    EXPECT_EQ(triggers.statuses.front(), TriggerOnEnter);
    EXPECT_EQ(triggers.statuses.back(), TriggerOnLeave);
    for (std::size_t i = 1; i + 1 < triggers.statuses.size(); ++i)
        EXPECT_EQ(triggers.statuses[i], TriggerOnStay);
}

TEST_F(ReportTest, ContactEventsFollowTheActorGroupPairFlags)
{
    struct Case {
        std::uint16_t group;
        // The floor stays in the default group, so the box's group picks the flags: 0 reports
        // nothing, 1 start and end, 2 every touching step as well.
        bool starts, touches, ends;
    } cases[] = {{0, false, false, false}, {1, true, false, true}, {2, true, true, true}};
    for (const Case& c : cases) {
        Actor* floor = staticBox(Vec3{10, 0.5f, 10}, at(0, -0.5f, 0));
        // Starts 0.1 above the floor, so the first touch happens during the run. The fall takes
        // about 7 of the 30 steps, which leaves enough for the limit of more than 20 touching
        // steps.
        Actor* box = dynamicBox(Vec3{0.5f, 0.5f, 0.5f}, at(0, 0.6f, 0));
        box->setGroup(c.group);
        contacts.events.clear();
        step(0.02f, 30);
        // Lifts the box clear of the floor so that the contact ends; the steps after it let the
        // end event arrive.
        box->setGlobalPosition(Vec3{0, 20, 0});
        step(0.02f, 2);
        std::uint32_t all = 0;
        int touchSteps = 0;
        for (std::uint32_t e : contacts.events) {
            all |= e;
            touchSteps += (e & NotifyOnTouch) ? 1 : 0;
        }
        EXPECT_EQ((all & NotifyOnStartTouch) != 0, c.starts) << c.group;
        EXPECT_EQ((all & NotifyOnEndTouch) != 0, c.ends) << c.group;
        EXPECT_EQ(touchSteps > 20, c.touches) << c.group;
        // With no events the list is empty and front must not be called.
        if (c.starts) {
            EXPECT_EQ(contacts.events.front() & NotifyOnStartTouch, NotifyOnStartTouch);
        }
        scene->releaseActor(*box);
        scene->releaseActor(*floor);
    }
}

TEST_F(ReportTest, RestingBoxNormalForceCarriesItsWeight)
{
    staticBox(Vec3{10, 0.5f, 10}, at(0, -0.5f, 0));
    Actor* box = dynamicBox(Vec3{0.5f, 0.5f, 0.5f}, at(0, 0.5f, 0));
    box->setGroup(2);
    // Thresholds of zero keep the resting box from falling asleep, so contact forces go on being
    // reported. Its mass is 1, so the force should settle at 9.81.
    box->setSleepLinearVelocity(0);
    box->setSleepAngularVelocity(0);
    step(0.02f, 50);
    const Vec3 f = contacts.lastNormalForce;
    EXPECT_NEAR(std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z), 9.81f, 9.81f * 0.02f);
}

TEST_F(ReportTest, KinematicBodyReachesItsTargetAndPushes)
{
    BodyDesc body;
    body.mass = 1;
    body.flags = BodyFlagKinematic;
    BoxShapeDesc box;
    box.dimensions = Vec3{0.5f, 0.5f, 0.5f};
    ActorDesc desc;
    desc.body = &body;
    desc.shapes.push_back(&box);
    desc.globalPose = at(0, 0, 0);
    Actor* pusher = scene->createActor(desc);
    scene->setGravity(Vec3{});
    Actor* ball = dynamicSphere(0.5f, at(1.2f, 0, 0));
    // Moves the pusher's right face from 0.5 to 1.0, past the ball's left side at 0.7, so the ball
    // has to be pushed away. The target takes effect in the next step.
    pusher->moveGlobalPose(at(0.5f, 0, 0));
    step(0.02f);
    EXPECT_NEAR(pusher->getGlobalPosition().x, 0.5f, 1e-5);
    step(0.02f, 5);
    EXPECT_GT(ball->getLinearVelocity().x, 0.1f);
}

}  // namespace physicskit::test
