/*
 * Checks how two materials' values are combined, how a scene numbers its materials, and that a
 * material's restitution reaches the solver. Shapes refer to materials by index, so the tests
 * cover index reuse and the default at index 0 as well as the values themselves.
 */
#include "External/physicskit/Material.h"
#include "KitFixture.h"

namespace physicskit::test {

using MaterialTest = KitTest;

TEST_F(MaterialTest, CombineModesTakeTheHigherOfTheTwo)
{
    // Min wins over average, multiply over min and max over multiply. Min with multiply gives 0.2
    // * 0.6 = 0.12, and multiply with max gives 0.6.
    struct Case {
        std::uint32_t modeA, modeB;
        float expected;  // for values 0.2 and 0.6
    } cases[] = {
        {CombineAverage, CombineAverage, 0.4f}, {CombineAverage, CombineMin, 0.2f}, {CombineMultiply, CombineMin, 0.12f},
        {CombineMax, CombineMultiply, 0.6f},    {CombineMin, CombineMin, 0.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(combineMaterialValues(0.2f, 0.6f, c.modeA, c.modeB), c.expected, 1e-6) << c.modeA << "," << c.modeB;
}

TEST_F(MaterialTest, IndicesStartAfterTheDefaultAndAreReused)
{
    EXPECT_NE(scene->getMaterialFromIndex(0), nullptr);
    Material* one = scene->createMaterial(MaterialDesc());
    MaterialDesc slippery;
    slippery.flags = MaterialFlagDisableFriction;
    slippery.dynamicFriction = 0.5f;
    Material* two = scene->createMaterial(slippery);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->getMaterialIndex(), 1);
    EXPECT_EQ(two->getMaterialIndex(), 2);
    // The flag overrides the stored dynamic friction of 0.5.
    EXPECT_FLOAT_EQ(two->effectiveFriction(), 0.0f);
    // Frees index 1 while 2 stays in use, so the next material must fill the gap and not take 3.
    scene->releaseMaterial(*one);
    EXPECT_EQ(scene->createMaterial(MaterialDesc())->getMaterialIndex(), 1);
    // The default material can't be released like the others; trying to adds the one expected
    // error.
    scene->releaseMaterial(*scene->getMaterialFromIndex(0));
    EXPECT_EQ(output.errors.size(), 1u);
}

TEST_F(MaterialTest, InvalidValuesAreRefusedAndKept)
{
    Material* material = scene->createMaterial(MaterialDesc());
    material->setDynamicFriction(0.4f);
    material->setDynamicFriction(-1);
    material->setRestitution(std::nanf(""));
    material->setFrictionCombineMode(9);
    EXPECT_FLOAT_EQ(material->getDynamicFriction(), 0.4f);
    EXPECT_FLOAT_EQ(material->getRestitution(), 0.0f);
    EXPECT_EQ(material->getFrictionCombineMode(), CombineAverage);
    // One error for each refused setter: the negative friction, the NaN restitution and the
    // unknown mode.
    EXPECT_EQ(output.errors.size(), 3u);
}

TEST_F(MaterialTest, BouncyMaterialMakesABallBounce)
{
    MaterialDesc bouncy;
    bouncy.restitution = 1;
    // Max lets the ball's restitution of 1 win over the floor's default material; an average would
    // weaken the bounce.
    bouncy.restitutionCombineMode = CombineMax;
    Material* material = scene->createMaterial(bouncy);
    staticBox(Vec3{10, 0.5f, 10}, at(0, -0.5f, 0));
    Actor* ball = dynamicSphere(0.5f, at(0, 3, 0));
    ball->getShapes()[0]->setMaterial(material->getMaterialIndex());
    float highest = 0;
    bool landed = false;
    for (int i = 0; i < 100; ++i) {
        step();
        // Height counts only from the first upward motion, otherwise the start at 3 would pass the
        // check without a bounce.
        landed = landed || ball->getLinearVelocity().y > 0;
        if (landed)
            highest = std::max(highest, ball->getGlobalPosition().y);
    }
    EXPECT_GT(highest, 2.0f);
}

}  // namespace physicskit::test
