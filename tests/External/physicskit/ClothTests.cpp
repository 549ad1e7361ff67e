/*
 * Checks cloth simulation by stepping a scene and reading the results from the fixture's receiver
 * arrays. ClothTest cooks a grid, describes a cloth whose receivers are those arrays, and leaves
 * each test to attach, push or release it. Positions and counts in the arrays are current only
 * after a step, and since all cloths of a fixture share them, a test releases one cloth before it
 * steps another. TearingClothTest adds spare room for split vertices and a bar to hang from, while
 * ClosedClothTest reads a cube's particles directly. Expected distances follow from stepping speed
 * first and position second.
 */
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "External/physicskit/Cloth.h"
#include "External/physicskit/ClothMesh.h"
#include "External/physicskit/Cooking.h"
#include "ClothGrid.h"
#include "KitFixture.h"

namespace physicskit::test {

// A 5 x 5 cloth, 0.25 apart, lying flat at height 10 and receiving its mesh.
class ClothTest : public KitTest {
protected:
    static constexpr std::uint32_t kVertices = 25;

    // Cooks and creates a new mesh on every call, so each call adds one to the sdk's count. The
    // description holds raw pointers into the fixture's vectors; they must not be resized while a
    // cloth made from it is alive.
    ClothDesc clothDesc()
    {
        ByteStream stream;
        EXPECT_TRUE(CookClothMesh(grid.desc(), stream));
        ClothDesc desc;
        desc.clothMesh = sdk->createClothMesh(stream);
        desc.globalPose = at(0, 10, 0);
        desc.meshData.positions = positions.data();
        desc.meshData.normals = normals.data();
        desc.meshData.maxVertices = static_cast<std::uint32_t>(positions.size());
        desc.meshData.numVertices = &vertexCount;
        desc.meshData.indices = indices.data();
        desc.meshData.maxIndices = static_cast<std::uint32_t>(indices.size());
        desc.meshData.numIndices = &indexCount;
        desc.meshData.parentIndices = parents.data();
        desc.meshData.maxParentIndices = static_cast<std::uint32_t>(parents.size());
        desc.meshData.numParentIndices = &parentCount;
        return desc;
    }

    Cloth* makeCloth(std::uint32_t flags = ClothFlagGravity)
    {
        ClothDesc desc = clothDesc();
        desc.flags = flags;
        return scene->createCloth(desc);
    }

    // Looks through the whole vector, filled or not, so it is meaningful after a step and where
    // there are no spare entries beyond the cloth's vertices.
    float lowestY() const
    {
        float lowest = std::numeric_limits<float>::max();
        for (const Vec3& p : positions)
            lowest = std::min(lowest, p.y);
        return lowest;
    }

    ClothGrid grid{5, 0.25f};
    std::vector<Vec3> positions = std::vector<Vec3>(kVertices);
    std::vector<Vec3> normals = std::vector<Vec3>(kVertices);
    // 4 x 4 cells, two triangles per cell and three indices per triangle make 96.
    std::vector<std::uint32_t> indices = std::vector<std::uint32_t>(4 * 4 * 2 * 3);
    std::vector<std::uint32_t> parents = std::vector<std::uint32_t>(kVertices);
    std::uint32_t vertexCount = 0, indexCount = 0, parentCount = 0;
};

TEST_F(ClothTest, AFreeUndampedClothFallsAsABodyDoesAndFillsItsReceivers)
{
    Cloth* cloth = makeCloth();
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->getNumberOfParticles(), kVertices);
    EXPECT_EQ(scene->getNbCloths(), 1u);
    // Speed grows before position moves, so n steps cover g * dt * dt * n * (n + 1) / 2. For 50
    // steps of 0.02 that is 9.81 * 0.0004 * 1275 = 5.0031, slightly more than the exact 4.905 of
    // one second.
    step(0.02f, 50);
    EXPECT_EQ(vertexCount, kVertices);
    EXPECT_EQ(indexCount, indices.size());
    EXPECT_EQ(parentCount, kVertices);
    // The second index is the point below the first corner, one row of 5 further on. Nothing has
    // torn, so each vertex is its own parent.
    EXPECT_EQ(indices[1], 5u);
    EXPECT_EQ(parents[24], 24u);
    for (const Vec3& p : positions)
        EXPECT_NEAR(10.0f - p.y, 5.0031f, 0.05f);
    // Vertex 12 is the middle of the grid, row 2 and column 2.
    EXPECT_NEAR(normals[12].y, 1.0f, 1e-3f);
}

TEST_F(ClothTest, PressureOnAFlatOpenClothLeavesItFalling)
{
    ClothDesc desc = clothDesc();
    // A flat sheet encloses no volume for the pressure to work with, so the test first makes sure
    // that no position turned into NaN or infinity.
    desc.flags = ClothFlagGravity | ClothFlagPressure;
    desc.pressure = 2;
    ASSERT_NE(scene->createCloth(desc), nullptr);
    step(0.02f, 10);
    for (const Vec3& p : positions)
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(lowestY(), 10.0f);
}

TEST_F(ClothTest, AClothPinnedAlongOneEdgeHangsAndComesToRest)
{
    Actor* bar = staticBox(Vec3{1, 0.05f, 0.05f}, at(0.5f, 10, 0));
    Cloth* cloth = makeCloth(ClothFlagGravity | ClothFlagDamping | ClothFlagBending);
    ASSERT_NE(cloth, nullptr);
    cloth->attachToShape(*bar->getShapes()[0], ClothAttachmentTwoway | ClothAttachmentTearable);
    // The bar reaches the row at z = 0 and stops well short of the next one at 0.25, so exactly
    // the 5 vertices of the first row are pinned.
    EXPECT_EQ(cloth->getNbAttachedVertices(), 5u);
    // 12 s give the damping time to bring the cloth to rest. It is 1 long and hangs from 10, so
    // its lower edge should settle near 9, with some room for stretch.
    step(0.02f, 600);
    EXPECT_NEAR(positions[0].y, 10.0f, 0.02f);
    EXPECT_LT(lowestY(), 9.1f);
    EXPECT_GT(lowestY(), 8.8f);
    EXPECT_TRUE(cloth->isSleeping());
    cloth->wakeUp(0.4f);
    EXPECT_FALSE(cloth->isSleeping());
}

TEST_F(ClothTest, AttachedVerticesFollowTheirBodyAndOnlyTwoWayPinsPullIt)
{
    enum Kind { kStatic, kKinematic, kDynamic };
    struct Outcome {
        float barTravel = 0;      // sideways, over the run
        float pinnedOffPlace = 0; // the furthest an edge vertex strays from its spot on the bar
        float lowest = 0;
    };
    // 2 s of steps: the kinematic bar is led 1 m sideways, the dynamic one
    // (weightless itself) pushed sideways by a constant force.
    const auto run = [this](Kind kind, bool withCloth, std::uint32_t flags) {
        // The bar is centred over the first row, whose vertices lie at x 0 to 1.
        const Mat34 start = at(0.5f, 10, 0);
        Actor* bar = kind == kStatic ? staticBox(Vec3{1, 0.05f, 0.05f}, start) : dynamicBox(Vec3{1, 0.05f, 0.05f}, start);
        if (kind == kKinematic)
            bar->raiseBodyFlag(BodyFlagKinematic);
        if (kind == kDynamic)
            bar->raiseBodyFlag(BodyFlagDisableGravity);
        Cloth* cloth = withCloth ? makeCloth(ClothFlagGravity | ClothFlagDamping) : nullptr;
        if (cloth != nullptr) {
            cloth->attachToShape(*bar->getShapes()[0], flags);
            EXPECT_EQ(cloth->getNbAttachedVertices(), 5u);
        }
        Outcome outcome;
        for (int i = 1; i <= 100; ++i) {
            if (kind == kKinematic)
                bar->moveGlobalPosition(Vec3{0.5f + 0.01f * float(i), 10, 0});
            if (kind == kDynamic)
                bar->addForce(Vec3{2, 0, 0});
            step(0.02f, 1);
        }
        outcome.barTravel = bar->getGlobalPosition().x - 0.5f;
        for (int v = 0; cloth != nullptr && v < 5; ++v) {
            // Where vertex v would be if it were fixed rigidly to the bar: its first x of 0.25 *
            // v, shifted by the bar's own travel.
            const Vec3 spot{0.25f * float(v) + outcome.barTravel, bar->getGlobalPosition().y, 0};
            const float off = std::hypot(positions[v].x - spot.x, positions[v].y - spot.y, positions[v].z - spot.z);
            outcome.pinnedOffPlace = std::max(outcome.pinnedOffPlace, off);
        }
        // Without a cloth nothing fills positions, so that run's lowest has no meaning and only
        // its barTravel is used.
        outcome.lowest = lowestY();
        if (cloth != nullptr)
            scene->releaseCloth(*cloth);
        scene->releaseActor(*bar);
        return outcome;
    };

    // The push without any cloth is the yardstick for the dynamic cases. Requiring more than 1
    // keeps the 1 % margins below well above rounding.
    const float alone = run(kDynamic, false, 0).barTravel;
    ASSERT_GT(alone, 1.0f);
    struct Case {
        const char* name;
        Kind kind;
        std::uint32_t flags;
        float travel;  // expected sideways travel of the bar; < 0: less than alone
    } const cases[] = {
        {"static, one-way", kStatic, 0, 0},
        {"static, two-way", kStatic, ClothAttachmentTwoway, 0},
        {"kinematic, one-way", kKinematic, 0, 1},
        {"kinematic, two-way", kKinematic, ClothAttachmentTwoway, 1},
        {"dynamic, one-way", kDynamic, 0, alone},
        {"dynamic, two-way", kDynamic, ClothAttachmentTwoway, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(c.kind, true, c.flags);
        if (c.travel >= 0) {
            // The margin is 1 % of the travel but at least 0.01, so that a bar expected to stay at
            // 0 has a margin too.
            EXPECT_NEAR(outcome.barTravel, c.travel, 0.01f * std::max(c.travel, 1.0f));
        } else {
            // A two-way pin passes the cloth's drag on to the bar, which must cost it more than 1
            // % of its travel.
            EXPECT_LT(outcome.barTravel, 0.99f * alone);
        }
        // On a moving body the pins trail by a few steps' travel, as two-way
        // pins always have; on a resting one they stay put while the rest hangs.
        EXPECT_LT(outcome.pinnedOffPlace, c.kind == kStatic ? 0.01f : 0.1f * alone);
        if (c.kind == kStatic) {
            // Shows that the cloth really hangs down and is not merely held still as a whole.
            EXPECT_LT(outcome.lowest, 9.5f);
        }
    }
}

TEST_F(ClothTest, ReleasingAnAttachedActorDetachesTheClothFirst)
{
    Actor* box = dynamicBox(Vec3{1, 0.05f, 0.05f}, at(0.5f, 10, 0));
    Cloth* cloth = makeCloth();
    cloth->attachToShape(*box->getShapes()[0], ClothAttachmentTwoway);
    ASSERT_GT(cloth->getNbAttachedVertices(), 0u);
    // The attachment refers to a shape of this actor, so it has to be gone before the actor is.
    // The steps that follow show that the cloth still simulates and now falls freely.
    scene->releaseActor(*box);
    EXPECT_EQ(cloth->getNbAttachedVertices(), 0u);
    step(0.02f, 5);
    EXPECT_LT(positions[0].y, 10.0f);
}

TEST_F(ClothTest, ParticlesStayWithinTheirMaximumDistance)
{
    Cloth* cloth = makeCloth();
    std::vector<Vec3> start(kVertices);
    // Asks the cloth itself, because no step has filled the receivers yet.
    cloth->getPositions(start.data());
    std::vector<ClothConstrainCoefficients> coefficients(kVertices, ClothConstrainCoefficients{0.1f, 0, 0, 0});
    cloth->setConstrainPositions(start.data());
    cloth->setConstrainCoefficients(coefficients.data(), 16);
    // Falling freely for 30 steps would take it 9.81 * 0.0004 * 465, about 1.82, so the limit of
    // 0.1 is truly at work. The extra 0.0001 allows for rounding.
    step(0.02f, 30);
    for (std::size_t i = 0; i < kVertices; ++i)
        EXPECT_LE(start[i].y - positions[i].y, 0.1001f);
}

TEST_F(ClothTest, ChangingASettingKeepsTheClothsRestLengths)
{
    Actor* bar = staticBox(Vec3{1, 0.05f, 0.05f}, at(0.5f, 10, 0));
    Cloth* cloth = makeCloth(ClothFlagGravity | ClothFlagDamping);
    cloth->attachToShape(*bar->getShapes()[0], ClothAttachmentTwoway);
    // A strong pull stretches the cloth visibly. Were the stretched lengths taken as rest lengths
    // on a change of setting, each of the ten changes below would let it sink further.
    cloth->setExternalAcceleration(Vec3{0, -100, 0});
    // Long enough to outlast the 3 s of steps, since a sleeping cloth would keep its height
    // whatever happened to its rest lengths.
    cloth->wakeUp(100);
    step(0.02f, 100);
    const float settled = lowestY();
    for (int i = 0; i < 10; ++i) {
        cloth->setFriction(0.5f);
        step(0.02f, 5);
    }
    EXPECT_FALSE(cloth->isSleeping());
    EXPECT_NEAR(lowestY(), settled, 0.01f);
}

TEST_F(ClothTest, RefusedValuesKeepThePreviousOnes)
{
    Cloth* cloth = makeCloth();
    // Each bad value follows a good or default one, and the getter has to return that earlier
    // value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cloth->setExternalAcceleration(Vec3{1, 0, 0});
    cloth->setExternalAcceleration(Vec3{nan, 0, 0});
    EXPECT_EQ(cloth->getExternalAcceleration().x, 1.0f);
    cloth->setThickness(-1);
    EXPECT_EQ(cloth->getThickness(), 0.01f);
    cloth->setBendingStiffness(2);
    EXPECT_EQ(cloth->getBendingStiffness(), 1.0f);
    std::vector<ClothConstrainCoefficients> coefficients(kVertices, ClothConstrainCoefficients{0.1f, 0, 0, 0});
    cloth->setConstrainPositions(positions.data());
    cloth->setConstrainCoefficients(coefficients.data(), 16);
    coefficients[3].maxDistance = nan;
    cloth->setConstrainCoefficients(coefficients.data(), 16);
    const std::size_t errors = output.errors.size();
    // One error each for the acceleration, the thickness, the bending stiffness and the
    // coefficients with a NaN. The count is taken before the refused description, which is judged
    // by its null result alone.
    EXPECT_EQ(errors, 4u);
    ClothDesc bad = clothDesc();
    bad.density = 0;
    EXPECT_EQ(scene->createCloth(bad), nullptr);
}

TEST_F(ClothTest, StaticClothsStayPutAndExternalAccelerationPushes)
{
    Cloth* still = makeCloth(ClothFlagGravity | ClothFlagStatic | ClothFlagDisableCollision);
    step(0.02f, 10);
    // Exact equality holds because a static cloth is not moved at all, not even by gravity.
    EXPECT_EQ(lowestY(), 10.0f);
    // Drops the static flag and gravity together, so the height must stay at 10 while the sideways
    // push alone acts.
    still->setFlags(0);
    still->setExternalAcceleration(Vec3{1, 0, 0});
    step(0.02f, 10);
    EXPECT_EQ(lowestY(), 10.0f);
    // Ten steps add up to 1 + 2 + ... + 10 = 55 steps of speed: 1 * 0.0004 * 55 = 0.022.
    EXPECT_NEAR(positions[0].x, 1.0f * 0.0004f * 55, 1e-3f);
}

// The grid hangs from a bar along its first row and is pulled down hard;
// its receivers have room for as many vertices again.
class TearingClothTest : public ClothTest {
protected:
    static constexpr std::uint32_t kCapacity = 2 * kVertices;

    // Resizes before any description is made, since clothDesc copies the vectors' addresses and
    // sizes. The sizes it passes on are what limits the splitting.
    TearingClothTest()
    {
        positions.resize(kCapacity);
        normals.resize(kCapacity);
        parents.resize(kCapacity);
    }

    void SetUp() override
    {
        ClothTest::SetUp();
        bar = staticBox(Vec3{1, 0.05f, 0.05f}, at(0.5f, 10, 0));
    }

    // Sets both tear factors whatever the flags, so a test turns tearing on by flag alone. Gravity
    // acts only if it is among the flags; the pull of 400 does the work.
    Cloth* pulledCloth(std::uint32_t flags, std::uint32_t attachmentFlags)
    {
        ClothDesc desc = clothDesc();
        desc.flags = flags;
        desc.tearFactor = 1.1f;
        desc.attachmentTearFactor = 1.2f;
        Cloth* cloth = scene->createCloth(desc);
        cloth->attachToShape(*bar->getShapes()[0], attachmentFlags);
        cloth->setExternalAcceleration(Vec3{0, -400, 0});
        return cloth;
    }

    Actor* bar = nullptr;
};

TEST_F(TearingClothTest, ATearableClothSplitsVerticesWithinItsCapacityAndNamesTheirParents)
{
    // The same pull without the tearable flag comes first, to show that the flag and not the load
    // is what lets vertices split.
    Cloth* whole = pulledCloth(0, ClothAttachmentTwoway);
    step(0.02f, 30);
    EXPECT_EQ(whole->getNumberOfParticles(), kVertices);
    EXPECT_EQ(whole->getNbAttachedVertices(), 5u);
    scene->releaseCloth(*whole);

    Cloth* torn = pulledCloth(ClothFlagTearable, ClothAttachmentTwoway);
    step(0.02f, 30);
    const std::uint32_t count = torn->getNumberOfParticles();
    EXPECT_GT(count, kVertices);
    EXPECT_LE(count, kCapacity);
    EXPECT_EQ(vertexCount, count);
    EXPECT_EQ(parentCount, count);
    for (std::uint32_t i = 0; i < count; ++i)
        EXPECT_TRUE(i < kVertices ? parents[i] == i : parents[i] < i) << i;
    for (std::uint32_t i = 0; i < indexCount; ++i)
        EXPECT_LT(indices[i], count);
}

TEST_F(TearingClothTest, TearableAttachmentsLetGoAtTheirTearFactor)
{
    Cloth* held = pulledCloth(0, ClothAttachmentTwoway);
    // Pins without the tearable flag hold under the very load that frees the others below.
    step(0.02f, 10);
    EXPECT_EQ(held->getNbAttachedVertices(), 5u);
    scene->releaseCloth(*held);

    Cloth* freed = pulledCloth(0, ClothAttachmentTwoway | ClothAttachmentTearable);
    step(0.02f, 10);
    EXPECT_EQ(freed->getNbAttachedVertices(), 0u);
    // A cloth free from the start would fall 400 * 0.0004 * 55 = 8.8 in ten steps, so a drop of
    // more than 1 leaves time for the pins to let go.
    EXPECT_LT(positions[0].y, 9.0f);
}

TEST_F(ClothTest, ReleasingAClothFreesItsMeshForRelease)
{
    Cloth* cloth = makeCloth();
    ClothMesh& mesh = cloth->getClothMesh();
    // A mesh in use by a cloth is not released, so the count stays at 1. The sdk keeps the mesh
    // when the cloth goes, which is why the reference still serves for the second call.
    sdk->releaseClothMesh(mesh);
    EXPECT_EQ(sdk->getNbClothMeshes(), 1u);
    scene->releaseCloth(*cloth);
    EXPECT_EQ(scene->getNbCloths(), 0u);
    sdk->releaseClothMesh(mesh);
    EXPECT_EQ(sdk->getNbClothMeshes(), 0u);
}

}  // namespace physicskit::test

namespace physicskit::test {

// A closed unit cube, its triangles wound outwards.
class ClosedClothTest : public KitTest {
protected:
    // Returns the volume spanned by corner 0 and the opposite corner 6 after 20 steps, which is 1
    // for the untouched cube. It sets no receivers and reads the particles from the cloth. The
    // callers pass no gravity flag, so a change in size comes from the pressure.
    float volumeAfter(std::uint32_t flags, float pressure)
    {
        const float points[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
        const std::uint32_t faces[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                       3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        ClothMeshDesc mesh;
        mesh.numVertices = 8;
        mesh.numTriangles = 12;
        mesh.points = points;
        mesh.triangles = faces;
        ByteStream stream;
        EXPECT_TRUE(CookClothMesh(mesh, stream));
        ClothDesc desc;
        desc.clothMesh = sdk->createClothMesh(stream);
        desc.flags = flags;
        desc.pressure = pressure;
        // Soft enough for the pressure to stretch the sides by a measurable amount.
        desc.stretchingStiffness = 0.2f;
        Cloth* cloth = scene->createCloth(desc);
        step(0.02f, 20);
        Vec3 p[8];
        cloth->getPositions(p);
        return (p[6].x - p[0].x) * (p[6].y - p[0].y) * (p[6].z - p[0].z);
    }
};

TEST_F(ClosedClothTest, PressureInflatesAClosedCloth)
{
    // Pressure without its flag must have no effect. With the flag the cube grows, and ten times
    // the pressure has to add more than 5 %.
    EXPECT_NEAR(volumeAfter(0, 2), 1.0f, 1e-4f);
    EXPECT_GT(volumeAfter(ClothFlagPressure, 2), 1.0f);
    EXPECT_GT(volumeAfter(ClothFlagPressure, 20), 1.05f);
}

}  // namespace physicskit::test
