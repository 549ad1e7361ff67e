/*
 * Drives a capsule character controller through small static scenes and checks where it ends up,
 * which collision flags a move gives and which contacts it reports. The fixture lays a flat ground
 * and creates a manager with one controller; a test then adds its own obstacles, moves the
 * controller and reads its position. Contacts come back through the one RecordingHits object that
 * make() sets as callback, so the controllers of a test share a record.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "External/physicskit/Controller.h"
#include "KitFixture.h"

namespace physicskit::test {

// Keeps a copy of the hits in order of arrival and answers ControllerActionNone, so a test can
// inspect them once move() has returned.
class RecordingHits : public UserControllerHitReport {
public:
    ControllerAction onShapeHit(const ControllerShapeHit& hit) override
    {
        shapeHits.push_back(hit);
        return ControllerActionNone;
    }
    ControllerAction onControllerHit(const ControllersHit& hit) override
    {
        controllerHits.push_back(hit);
        return ControllerActionNone;
    }
    std::vector<ControllerShapeHit> shapeHits;
    std::vector<ControllersHit> controllerHits;
};

namespace {

constexpr float kSkin = 0.08f;
// Radius 0.5 and 2 m tall: the bottom sits a skin above the ground at y = 0.
constexpr double kStandingY = 1.0 + kSkin;

}  // namespace

class ControllerTest : public KitTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because make() hands the inherited scene to
        // createController.
        KitTest::SetUp();
        // A half height of 0.5 centred at y = -0.5 puts the top face at y = 0, the level
        // kStandingY is measured from.
        ground = staticBox(Vec3{50, 0.5f, 50}, at(0, -0.5f, 0));
        manager = CreateControllerManager(nullptr);
        controller = make(0, 0);
    }
    void TearDown() override
    {
        // The controllers were made in the inherited scene, so their manager goes before the base
        // fixture tears down.
        ReleaseControllerManager(*manager);
        KitTest::TearDown();
    }

    Controller* make(double x, double z)
    {
        CapsuleControllerDesc desc;
        desc.position = ExtendedVec3{x, kStandingY, z};
        // The limit is a cosine, about 0.707 for 45 degrees. The normal of ramp(30) has y = 0.866,
        // above it and walkable; that of ramp(60) has 0.5, below it.
        desc.slopeLimit = std::cos(45.0f * std::numbers::pi_v<float> / 180.0f);
        desc.skinWidth = kSkin;
        desc.stepOffset = 0.3f;
        desc.radius = 0.5f;
        // Length of the straight part: with a cap of radius 0.5 at either end the capsule is 2 m
        // tall.
        desc.height = 1.0f;
        desc.callback = &hits;
        return manager->createController(scene, desc);
    }

    // Walks along +x in small moves with a little gravity, as a character does.
    std::uint32_t walk(float distance)
    {
        std::uint32_t flags = 0;
        for (float walked = 0; walked < distance; walked += 0.1f)
            controller->move(Vec3{0.1f, -0.05f, 0}, 0xffffffffu, 0, flags);
        return flags;
    }

    void ramp(float degrees)
    {
        const float angle = degrees * std::numbers::pi_v<float> / 180.0f;
        Mat34 pose;
        pose.M.m[0][0] = std::cos(angle);
        pose.M.m[0][1] = -std::sin(angle);
        pose.M.m[1][0] = std::sin(angle);
        pose.M.m[1][1] = std::cos(angle);
        // The top face starts on the ground at x = 1 and rises along +x.
        const Vec3 normal{-std::sin(angle), std::cos(angle), 0};
        // From the foot of the top face at (1, 0), go half the box length up the slope, then half
        // its thickness down against the normal. For 30 degrees the centre is at x = 1 + 4.33 +
        // 0.25 = 5.58 and y = 2.5 - 0.433 = 2.067.
        pose.t = Vec3{1 + 5 * std::cos(angle) - 0.5f * normal.x, 5 * std::sin(angle) - 0.5f * normal.y, 0};
        staticBox(Vec3{5, 0.5f, 5}, pose);
    }

    RecordingHits hits;
    Actor* ground = nullptr;
    ControllerManager* manager = nullptr;
    Controller* controller = nullptr;
};

TEST_F(ControllerTest, StandingOnTheGroundReportsBelowAndTheGroundItself)
{
    ASSERT_NE(controller, nullptr);
    std::uint32_t flags = 0;
    controller->move(Vec3{0, -0.1f, 0}, 0xffffffffu, 0, flags);
    EXPECT_EQ(flags, ControllerCollisionDown);
    EXPECT_NEAR(controller->getPosition().y, kStandingY, 0.02);
    ASSERT_FALSE(hits.shapeHits.empty());
    EXPECT_EQ(&hits.shapeHits.back().shape->getActor(), ground);
    EXPECT_NEAR(hits.shapeHits.back().worldNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hits.shapeHits.back().length, 0.1f, 1e-5f);

    // A group mask without the ground's group lets the character fall through.
    controller->move(Vec3{0, -0.1f, 0}, 0u, 0, flags);
    EXPECT_EQ(flags, 0u);
}

TEST_F(ControllerTest, AWallStopsTheCharacterShortOfItWithASideContact)
{
    staticBox(Vec3{0.5f, 2, 5}, at(3, 2, 0));
    std::uint32_t flags = 0;
    // The wall's near face is at x = 2.5, so the centre can reach 2.0 less the skin, about 1.92,
    // of the 3 m asked for.
    controller->move(Vec3{3, 0, 0}, 0xffffffffu, 0, flags);
    EXPECT_EQ(flags & ControllerCollisionSides, ControllerCollisionSides);
    EXPECT_LT(controller->getPosition().x, 2.0);
    EXPECT_GT(controller->getPosition().x, 1.8);
}

TEST_F(ControllerTest, LowStepsAreClimbedAndHighOnesAreNot)
{
    // The top is at 0.2, under the step offset of 0.3; the later box reaches 0.5, over it.
    staticBox(Vec3{2, 0.1f, 5}, at(3, 0.1f, 0));
    walk(2.0f);
    EXPECT_GT(controller->getPosition().x, 1.8);
    EXPECT_NEAR(controller->getPosition().y, kStandingY + 0.2, 0.03);

    // Moving to z = 10 leaves the low step behind, since that one ends at z = 5.
    controller->setPosition(ExtendedVec3{0, kStandingY, 10});
    staticBox(Vec3{2, 0.25f, 2}, at(3, 0.25f, 10));
    walk(2.0f);
    EXPECT_LT(controller->getPosition().x, 0.55);
    EXPECT_NEAR(controller->getPosition().y, kStandingY, 0.03);
}

TEST_F(ControllerTest, AGentleRampIsWalked)
{
    ramp(30);
    walk(3.0f);
    EXPECT_GT(controller->getPosition().y, kStandingY + 0.5);
}

TEST_F(ControllerTest, ASteepRampIsNot)
{
    ramp(60);
    const std::uint32_t flags = walk(3.0f);
    EXPECT_LT(controller->getPosition().y, kStandingY + 0.1);
    EXPECT_EQ(flags & ControllerCollisionSides, ControllerCollisionSides);
}

TEST_F(ControllerTest, TouchingAnotherControllerIsReportedAsAControllerHit)
{
    Controller* other = make(2, 0);
    ASSERT_NE(other, nullptr);
    std::uint32_t flags = 0;
    // The capsules start with a gap of 1 m between them, so a 2 m move must run into the other
    // one.
    controller->move(Vec3{2, 0, 0}, 0xffffffffu, 0, flags);
    ASSERT_EQ(hits.controllerHits.size(), 1u);
    EXPECT_EQ(hits.controllerHits[0].other, other);
    EXPECT_EQ(manager->getNbControllers(), 2u);
}

TEST_F(ControllerTest, RefusedValuesChangeNothing)
{
    // A nonzero start shows that a refused move still clears the flags.
    std::uint32_t flags = 7;
    controller->move(Vec3{std::nanf(""), 0, 0}, 0xffffffffu, 0, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_NEAR(controller->getPosition().x, 0.0, 1e-9);
    EXPECT_FALSE(controller->setRadius(-1));
    EXPECT_FALSE(controller->setPosition(ExtendedVec3{INFINITY, 0, 0}));
    CapsuleControllerDesc bad;
    EXPECT_EQ(manager->createController(scene, bad), nullptr);
}

}  // namespace physicskit::test
