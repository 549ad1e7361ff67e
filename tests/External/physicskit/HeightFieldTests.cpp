/*
 * Builds height fields from generated samples, places them in the scene as static shapes and reads
 * the surface back with vertical rays. This fixes how rows, columns and scales map to world axes,
 * how cells are split into triangles, and how edits to a field show up in shapes already using it.
 * Other tests cover refused input, release while in use and a ball resting on the surface. A test
 * usually calls makeField(), then staticField(), then groundAt(), and the field has to outlive the
 * actor that uses it.
 */
#include <functional>
#include <vector>

#include "External/physicskit/HeightField.h"
#include "External/physicskit/HeightFieldShape.h"
#include "KitFixture.h"

namespace physicskit::test {

namespace {

// Heights by (row, column), material index 3 with the tessellation flag on the first.
std::vector<HeightFieldSample> grid(std::uint32_t rows, std::uint32_t columns,
                                    const std::function<std::int16_t(std::uint32_t, std::uint32_t)>& height)
{
    // Samples are stored row by row, so (row, column) is at row * columns + column. The product is
    // taken in size_t to keep it from wrapping in 32 bits.
    std::vector<HeightFieldSample> samples(std::size_t(rows) * columns);
    for (std::uint32_t row = 0; row < rows; ++row)
        for (std::uint32_t column = 0; column < columns; ++column)
            samples[std::size_t(row) * columns + column] =
                HeightFieldSample{height(row, column), std::uint8_t(3 | kHeightFieldTessFlag), 3};
    return samples;
}

// The descriptor only points at the samples, so the vector must stay alive and unresized while the
// descriptor is in use.
HeightFieldDesc describe(std::uint32_t rows, std::uint32_t columns, const std::vector<HeightFieldSample>& samples)
{
    HeightFieldDesc desc;
    desc.nbRows = rows;
    desc.nbColumns = columns;
    // The distance in bytes from one sample to the next; replaceSamples() takes a stride between
    // rows instead.
    desc.sampleStride = sizeof(HeightFieldSample);
    desc.samples = samples.data();
    desc.convexEdgeThreshold = 4.0f;
    return desc;
}

}  // namespace

class HeightFieldTest : public KitTest {
protected:
    HeightField* makeField(std::uint32_t rows, std::uint32_t columns,
                           const std::function<std::int16_t(std::uint32_t, std::uint32_t)>& height)
    {
        // These samples last only until the return, though the tests read the field long after,
        // through getSample() and rays.
        const std::vector<HeightFieldSample> samples = grid(rows, columns, height);
        return sdk->createHeightField(describe(rows, columns, samples));
    }

    Actor* staticField(HeightField& field, float heightScale, const Mat34& pose = Mat34())
    {
        HeightFieldShapeDesc shape;
        shape.heightField = &field;
        shape.heightScale = heightScale;
        // With no body set the actor is static, which a height field needs: createShape() refuses
        // one on a dynamic actor.
        ActorDesc desc;
        desc.globalPose = pose;
        desc.shapes.push_back(&shape);
        return scene->createActor(desc);
    }

    // The height where a vertical ray from high above (x, z) meets the scene; NaN on a miss.
    float groundAt(float x, float z)
    {
        RaycastHit hit;
        // The ray starts at y = 100, so a surface must stay below that. The NaN of a miss also
        // fails any EXPECT_NEAR, so a hole can't pass for a height.
        if (scene->raycastClosestShape(Ray{Vec3{x, 100, z}, Vec3{0, -1, 0}}, AllShapes, hit) == nullptr)
            return std::numeric_limits<float>::quiet_NaN();
        return hit.worldImpact.y;
    }
};

TEST_F(HeightFieldTest, RowsRunAlongXWithSampleZeroAtTheActorsOriginAndHeightZero)
{
    // The highest sample is 32 * 1000 = 32000, which still fits in 16 bits; one more row would
    // pass 32767. Scaled by 0.001, the height equals the row and so equals x.
    HeightField* ramp = makeField(33, 33, [](std::uint32_t row, std::uint32_t) { return std::int16_t(1000 * row); });
    ASSERT_NE(ramp, nullptr);
    ASSERT_NE(staticField(*ramp, 0.001f), nullptr);
    EXPECT_NEAR(groundAt(16.25f, 5.0f), 16.25f, 1e-3f);
    EXPECT_NEAR(groundAt(0.5f, 31.0f), 0.5f, 1e-3f);
    EXPECT_NEAR(groundAt(31.5f, 0.5f), 31.5f, 1e-3f);
    // The 33 samples a side span 0 to 32, so x = -1 and z = 33 are both off the field.
    EXPECT_TRUE(std::isnan(groundAt(-1.0f, 5.0f)));
    EXPECT_TRUE(std::isnan(groundAt(5.0f, 33.0f)));
}

TEST_F(HeightFieldTest, CellsSplitOnTheDiagonalFromTheirFirstToTheirLastCorner)
{
    // Only (row 1, column 1) is raised: the far corner of cell (0, 0).
    HeightField* field = makeField(3, 3, [](std::uint32_t row, std::uint32_t column) {
        return std::int16_t(row == 1 && column == 1 ? 1000 : 0);
    });
    ASSERT_NE(staticField(*field, 0.001f), nullptr);
    // The points tell the two possible splits apart. Cut along the other diagonal, the triangle at
    // (0.6, 0.2) would have three corners at height zero and the ray would find 0 instead of 0.2.
    struct Case {
        float x, z, height;
    } cases[] = {
        {0.6f, 0.2f, 0.2f},   // below the diagonal: rises with z only
        {0.2f, 0.6f, 0.2f},   // above it: rises with x only
        {0.5f, 0.5f, 0.5f},   // on it
        {0.9f, 0.1f, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(groundAt(c.x, c.z), c.height, 1e-3f) << c.x << ", " << c.z;
}

TEST_F(HeightFieldTest, KeepsSamplesScalesAndMaterialBits)
{
    HeightField* field = makeField(3, 4, [](std::uint32_t row, std::uint32_t column) {
        // A different value at each sample, so swapped rows and columns would show: (2, 3) holds
        // 23.
        return std::int16_t(10 * row + column);
    });
    EXPECT_EQ(field->getNbRows(), 3u);
    EXPECT_EQ(field->getNbColumns(), 4u);
    EXPECT_EQ(field->getSample(2, 3).height, 23);
    EXPECT_EQ(field->getSample(2, 3).materialIndex0, 3 | kHeightFieldTessFlag);
    EXPECT_EQ(field->getSample(2, 3).materialIndex1, 3);
    EXPECT_EQ(field->getConvexEdgeThreshold(), 4.0f);

    HeightFieldShapeDesc desc;
    desc.heightField = field;
    desc.heightScale = 0.5f;
    // Unequal scales, so that exchanging rows and columns can't go unnoticed either.
    desc.rowScale = 2.0f;
    desc.columnScale = 3.0f;
    desc.materialIndexHighBits = 5;
    desc.holeMaterial = 1;
    desc.meshFlags = MeshShapeFlagSmoothSphereCollisions;
    ActorDesc actor;
    actor.shapes.push_back(&desc);
    HeightFieldShape* shape = scene->createActor(actor)->getShapes()[0]->isHeightField();
    ASSERT_NE(shape, nullptr);
    HeightFieldShapeDesc saved;
    shape->saveToDesc(saved);
    EXPECT_EQ(saved.heightField, field);
    EXPECT_EQ(saved.heightScale, 0.5f);
    EXPECT_EQ(saved.rowScale, 2.0f);
    EXPECT_EQ(saved.columnScale, 3.0f);
    EXPECT_EQ(saved.materialIndexHighBits, 5);
    EXPECT_EQ(saved.holeMaterial, 1);
    EXPECT_EQ(saved.meshFlags, 1u);
    // Scales stretch the grid: row 1 lies at x = 2, column 2 at z = 6.
    EXPECT_NEAR(groundAt(2.0f, 6.0f), 12 * 0.5f, 1e-3f);
}

TEST_F(HeightFieldTest, ReplacedRectanglesAndReloadsReachTheShapes)
{
    HeightField* field = makeField(5, 5, [](std::uint32_t, std::uint32_t) { return std::int16_t(0); });
    staticField(*field, 0.01f);
    // Two rows of three columns, stored with a stride of four samples.
    std::vector<HeightFieldSample> block(8, HeightFieldSample{500, 0, 0});
    // Arguments are first row, first column, rows, columns and the bytes between rows. Rows 1 to 2
    // and columns 1 to 3 change, so (2, 3) becomes 500 and (3, 3) stays 0. The fourth sample of
    // each stored row is padding.
    ASSERT_TRUE(field->replaceSamples(1, 1, 2, 3, 4 * sizeof(HeightFieldSample), block.data()));
    EXPECT_EQ(field->getSample(2, 3).height, 500);
    EXPECT_EQ(field->getSample(3, 3).height, 0);
    EXPECT_NEAR(groundAt(1.5f, 2.0f), 5.0f, 1e-3f);

    const std::vector<HeightFieldSample> bigger = grid(9, 9, [](std::uint32_t, std::uint32_t) { return std::int16_t(200); });
    ASSERT_TRUE(field->loadFromDesc(describe(9, 9, bigger)));
    // The old 5 by 5 grid ended at 4, so a hit at 7.5 shows that the existing shape follows the
    // field's new size as well as its heights.
    EXPECT_NEAR(groundAt(7.5f, 7.5f), 2.0f, 1e-3f);
    EXPECT_TRUE(output.errors.empty());
}

TEST_F(HeightFieldTest, RefusesRectanglesOutsideTheGridAndBadDescriptors)
{
    HeightField* field = makeField(5, 5, [](std::uint32_t, std::uint32_t) { return std::int16_t(7); });
    std::vector<HeightFieldSample> block(4, HeightFieldSample{900, 0, 0});
    struct Rectangle {
        std::uint32_t row, column, rows, columns;
    } outside[] = {{4, 0, 2, 1}, {0, 4, 1, 2}, {6, 0, 0, 0}, {0, 0xFFFFFFFFu, 1, 2}};
    for (const Rectangle& r : outside)
        EXPECT_FALSE(field->replaceSamples(r.row, r.column, r.rows, r.columns, 2 * sizeof(HeightFieldSample),
                                           block.data()));
    EXPECT_EQ(output.errors.size(), 4u);
    // A refused rectangle must not be written in part: the whole grid still holds 7.
    for (std::uint32_t row = 0; row < 5; ++row)
        for (std::uint32_t column = 0; column < 5; ++column)
            ASSERT_EQ(field->getSample(row, column).height, 7);

    const std::vector<HeightFieldSample> samples = grid(2, 2, [](std::uint32_t, std::uint32_t) { return std::int16_t(0); });
    HeightFieldDesc oneRow = describe(1, 2, samples);
    // A stride of 2 bytes is smaller than one sample, so neighbouring samples would overlap.
    HeightFieldDesc narrowStride = describe(2, 2, samples);
    narrowStride.sampleStride = 2;
    HeightFieldDesc noSamples = describe(2, 2, samples);
    noSamples.samples = nullptr;
    HeightFieldDesc otherFormat = describe(2, 2, samples);
    otherFormat.format = 2;
    for (const HeightFieldDesc* bad : {&oneRow, &narrowStride, &noSamples, &otherFormat})
        EXPECT_EQ(sdk->createHeightField(*bad), nullptr);
    // A failed reload has to leave the old grid in place, hence the row count of 5 after it.
    EXPECT_FALSE(field->loadFromDesc(oneRow));
    EXPECT_EQ(field->getNbRows(), 5u);

    HeightFieldShapeDesc noField;
    HeightFieldShapeDesc negativeRows;
    negativeRows.heightField = field;
    negativeRows.rowScale = -1;
    HeightFieldShapeDesc wideHole;
    wideHole.heightField = field;
    // 128 is the first value that needs an eighth bit.
    wideHole.holeMaterial = 128;
    HeightFieldShapeDesc wideHighBits;
    wideHighBits.heightField = field;
    wideHighBits.materialIndexHighBits = 0x200;
    for (const HeightFieldShapeDesc* bad : {&noField, &negativeRows, &wideHole, &wideHighBits})
        EXPECT_FALSE(bad->isValid());
}

TEST_F(HeightFieldTest, StaysWhileAShapeUsesItAndBelongsOnStaticActors)
{
    HeightField* field = makeField(3, 3, [](std::uint32_t, std::uint32_t) { return std::int16_t(0); });
    Actor* actor = staticField(*field, 1.0f);
    // Refused because the static actor's shape uses the field, so the count stays at 1.
    sdk->releaseHeightField(*field);
    EXPECT_EQ(sdk->getNbHeightFields(), 1u);

    HeightFieldShapeDesc shape;
    shape.heightField = field;
    BodyDesc body;
    body.mass = 1;
    ActorDesc dynamic;
    dynamic.body = &body;
    Actor* dynamicActor = scene->createActor(dynamic);
    EXPECT_EQ(dynamicActor->createShape(shape), nullptr);

    scene->releaseActor(*actor);
    // Succeeds now that the actor is gone, which also shows that the refused shape on the dynamic
    // actor left no hold on the field.
    sdk->releaseHeightField(*field);
    EXPECT_EQ(sdk->getNbHeightFields(), 0u);
}

TEST_F(HeightFieldTest, BodiesComeToRestOnIt)
{
    HeightField* field = makeField(17, 17, [](std::uint32_t, std::uint32_t) { return std::int16_t(2000); });
    // The field covers 16 by 16 units from its actor's origin; moving it by -8 puts the middle
    // under the ball.
    staticField(*field, 0.001f, at(-8, 0, -8));
    Actor* ball = dynamicSphere(0.5f, at(0, 4, 0));
    step(0.02f, 150);
    // The surface is at 2000 * 0.001 = 2 and the radius is 0.5. The 150 steps cover 3 seconds,
    // ample for a drop of 1.5.
    EXPECT_NEAR(ball->getGlobalPosition().y, 2.5f, 0.05f);
}

}  // namespace physicskit::test
