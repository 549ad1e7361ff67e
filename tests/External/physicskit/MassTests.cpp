/*
 * Checks how a body's mass, centre of mass and inertia follow from its shapes, and how pushes,
 * saved descriptors and frozen axes act on that body. Most cases start from one unit box at the
 * body's origin and may add a second two units along x, which gives results that can be worked out
 * by hand. Mass is recomputed only when a test calls updateMassFromShapes, so the order of shape
 * changes and that call matters.
 */
#include "KitFixture.h"

namespace physicskit::test {

class MassTest : public KitTest {
protected:
    // The actor is created with a body but no shape and gets its box afterwards, so the mass of 1
    // comes from the descriptor and not from the box.
    Actor* bodyWithOneBox()
    {
        BodyDesc body;
        body.mass = 1;
        ActorDesc desc;
        desc.body = &body;
        Actor* actor = scene->createActor(desc);
        actor->createShape(unitBox(0));
        return actor;
    }
    // Half extents of 0.5 give sides of 1 and a volume of 1, so boxes made here share a total mass
    // equally.
    static BoxShapeDesc unitBox(float x)
    {
        BoxShapeDesc box;
        box.dimensions = Vec3{0.5f, 0.5f, 0.5f};
        box.localPose = at(x, 0, 0);
        return box;
    }
    // Inertia values are sorted before they are compared, so a different order of the principal
    // axes doesn't fail a test. The z of the centre is not compared.
    void expectMass(const Actor& actor, float mass, Vec3 centre, Vec3 inertia)
    {
        EXPECT_NEAR(actor.getMass(), mass, 1e-4);
        EXPECT_NEAR(actor.getCMassLocalPosition().x, centre.x, 1e-4);
        EXPECT_NEAR(actor.getCMassLocalPosition().y, centre.y, 1e-4);
        // The principal axes of two boxes on x keep x first.
        const Vec3 i = actor.getMassSpaceInertiaTensor();
        std::vector<float> got{i.x, i.y, i.z}, want{inertia.x, inertia.y, inertia.z};
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 1e-4);
    }
};

TEST_F(MassTest, TotalMassIsSpreadByVolume)
{
    Actor* actor = bodyWithOneBox();
    ASSERT_TRUE(actor->updateMassFromShapes(0, 2));
    // A cube of mass 2 and side 1 has inertia 2 * (1 + 1) / 12 = 1/3 about each axis.
    expectMass(*actor, 2, Vec3{}, Vec3{1.0f / 3, 1.0f / 3, 1.0f / 3});
    actor->createShape(unitBox(2));
    ASSERT_TRUE(actor->updateMassFromShapes(0, 2));
    // Each box now weighs 1 and sits 1 from the shared centre at x = 1. About x the inertia is 2 *
    // 1/6 = 1/3; about y and z it is 2 * (1/6 + 1) = 7/3.
    expectMass(*actor, 2, Vec3{1, 0, 0}, Vec3{1.0f / 3, 7.0f / 3, 7.0f / 3});
}

TEST_F(MassTest, TriggersAndShapeChangesLeaveMassAlone)
{
    Actor* actor = bodyWithOneBox();
    actor->createShape(unitBox(2));
    ASSERT_TRUE(actor->updateMassFromShapes(0, 2));
    // If the trigger counted, the centre would move to (0 + 2 + 5) / 3, about 2.33, instead of
    // staying at 1.
    BoxShapeDesc trigger = unitBox(5);
    trigger.shapeFlags = ShapeFlagTrigger;
    actor->createShape(trigger);
    ASSERT_TRUE(actor->updateMassFromShapes(0, 2));
    expectMass(*actor, 2, Vec3{1, 0, 0}, Vec3{1.0f / 3, 7.0f / 3, 7.0f / 3});
    // No mass update follows these two changes, so the old values must survive both an added and a
    // released shape.
    actor->createShape(unitBox(-4));
    actor->releaseShape(*actor->getShapes()[0]);
    expectMass(*actor, 2, Vec3{1, 0, 0}, Vec3{1.0f / 3, 7.0f / 3, 7.0f / 3});
}

TEST_F(MassTest, ABodyWhoseLoneShapeWasReleasedMovesAndStepsWithoutIt)
{
    // A lone shape at the body's frame is the body's collision outline itself.
    Actor* actor = bodyWithOneBox();
    actor->releaseShape(*actor->getShapes()[0]);
    actor->setGlobalPose(at(3, 0, 0));
    scene->simulate(0.02f);
    scene->fetchResults(RigidBodyFinished, true);
    EXPECT_EQ(actor->getNbShapes(), 0u);
    // A shape added after the body has been empty must follow the body again, which the next move
    // checks.
    actor->createShape(unitBox(0));
    actor->setGlobalPose(at(4, 0, 0));
    EXPECT_NEAR(actor->getShapes()[0]->getGlobalPose().t.x, 4, 1e-5);
}

TEST_F(MassTest, ShapesKeepTheirPlaceWhenTheCentreOfMassMoves)
{
    Actor* actor = bodyWithOneBox();
    actor->createShape(unitBox(2));
    actor->updateMassFromShapes(0, 2);
    // The actor's position is its own frame and not its centre of mass, so only the centre moves
    // to 1.
    EXPECT_NEAR(actor->getGlobalPosition().x, 0, 1e-5);
    EXPECT_NEAR(actor->getCMassGlobalPosition().x, 1, 1e-5);
    EXPECT_NEAR(actor->getShapes()[1]->getGlobalPose().t.x, 2, 1e-5);
}

TEST_F(MassTest, NonPositiveMassIsRefusedAndKept)
{
    Actor* actor = bodyWithOneBox();
    actor->updateMassFromShapes(0, 2);
    EXPECT_FALSE(actor->updateMassFromShapes(0, -1));
    EXPECT_FALSE(actor->updateMassFromShapes(0, 0));
    actor->setMass(0);
    EXPECT_FLOAT_EQ(actor->getMass(), 2);
    // One error for each refused call: mass -1, mass 0 and setMass(0).
    EXPECT_EQ(output.errors.size(), 3u);
}

TEST_F(MassTest, ForceModesChangeVelocityAsDocumented)
{
    struct Case {
        // Force and acceleration are multiplied by the step time, the other modes are not; force
        // and the two impulse modes are divided by mass. A push of 4 thus gives 1 as a force and 2
        // as an impulse.
        ForceMode mode;
        float velocityAfterStep;  // for a push of 4 on a 2 kg body, one step of 0.5 s
    } cases[] = {
        {ForceModeForce, 4.0f / 2 * 0.5f},
        {ForceModeImpulse, 4.0f / 2},
        {ForceModeVelocityChange, 4.0f},
        {ForceModeSmoothImpulse, 4.0f / 2},
        {ForceModeSmoothVelocityChange, 4.0f},
        {ForceModeAcceleration, 4.0f * 0.5f},
    };
    scene->setGravity(Vec3{});
    for (const Case& c : cases) {
        Actor* actor = bodyWithOneBox();
        actor->updateMassFromShapes(0, 2);
        actor->addForce(Vec3{4, 0, 0}, c.mode);
        step(0.5f);
        EXPECT_NEAR(actor->getLinearVelocity().x, c.velocityAfterStep, 1e-4) << c.mode;
        // Each case makes its body at the same place, so the old one has to go before the next
        // appears.
        scene->releaseActor(*actor);
    }
}

TEST_F(MassTest, SavedBodyRebuildsTheSameBody)
{
    Actor* actor = bodyWithOneBox();
    actor->createShape(unitBox(2));
    actor->updateMassFromShapes(0, 2);
    actor->setLinearVelocity(Vec3{1, 2, 3});
    actor->setLinearDamping(0.3f);
    actor->raiseBodyFlag(BodyFlagFrozenPosY);
    BodyDesc saved;
    ASSERT_TRUE(actor->saveBodyToDesc(saved));
    ActorDesc desc;
    // The copy gets no shapes, so its mass of 2 and centre at x = 1 can come only from the saved
    // body.
    desc.body = &saved;
    Actor* copy = scene->createActor(desc);
    EXPECT_FLOAT_EQ(copy->getMass(), 2);
    EXPECT_FLOAT_EQ(copy->getCMassLocalPosition().x, 1);
    EXPECT_FLOAT_EQ(copy->getLinearVelocity().z, 3);
    EXPECT_FLOAT_EQ(copy->getLinearDamping(), 0.3f);
    EXPECT_TRUE(copy->readBodyFlag(BodyFlagFrozenPosY));
    // A static actor has no body to save, so the call returns false.
    EXPECT_FALSE(staticBox(Vec3{1, 1, 1}, at(0, 0, 0))->saveBodyToDesc(saved));
}

TEST_F(MassTest, FrozenRotationNeverTurns)
{
    Actor* actor = bodyWithOneBox();
    actor->raiseBodyFlag(BodyFlagFrozenRotX | BodyFlagFrozenRotY | BodyFlagFrozenRotZ);
    actor->addTorque(Vec3{5, 5, 5}, ForceModeImpulse);
    // The push is off centre and would add an angular impulse of (5, -5, 0) to the one from
    // addTorque.
    actor->addForceAtPos(Vec3{0, 0, 10}, Vec3{0.5f, 0.5f, 0}, ForceModeImpulse);
    step(0.02f, 10);
    const Quat q = actor->getGlobalOrientationQuat();
    // Both w = 1 and w = -1 mean no rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6);
}

}  // namespace physicskit::test
