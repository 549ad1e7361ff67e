/*
 * Renders particles through a recording device and compares the captured vertices, draw state and
 * bounds with values worked out by hand. Most drawing tests go through the fixture's Draw, which
 * passes a fixed camera view to RenderParticles and returns the vertices of the single chunk, four
 * to a particle. The bounds and local-space tests instead fill an emitter on the same object and
 * let the renderer fetch its particles. The last two tests cover the stored form: field order,
 * flags, a round trip and the raising of bad values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectRect(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

// Energy equal to start energy makes this a particle at the very start of its life. The four
// colour channels differ so that a swapped channel shows.
Particle MakeParticle(const Vector3f& position, float size = 1.0f)
{
    Particle particle{};
    particle.position = position;
    particle.size = size;
    particle.energy = 1.0f;
    particle.startEnergy = 1.0f;
    particle.color = ColorRGBA32(10, 20, 30, 40);
    return particle;
}

// Identity view, perspective, far clip 100, 20 units wide there.
LegacyParticleView CameraView()
{
    LegacyParticleView view;
    view.viewMatrix = Matrix4x4f::identity;
    view.cameraForward = Vector3f(0, 0, 1);
    // The view is 20 / 100 = 0.2 units wide per unit of depth, so 2 units at depth 10. Size limits
    // are fractions of that width.
    view.farPlaneWidth = 20.0f;
    view.farClip = 100.0f;
    return view;
}

class ParticleRendererTest : public LegacyParticleTest
{
protected:
    ParticleRenderer& MakeRenderer() { return Make<ParticleRenderer>({"Transform", "ParticleRenderer"}); }

    // Returns null unless exactly one chunk was recorded. The pointer leads into the device's
    // recording, which the next Draw clears, so it must not be kept across calls.
    const LegacyParticleVertex* Draw(ParticleRenderer& renderer, ParticleArray& particles)
    {
        m_Device.device.dynamicVBO.chunks.clear();
        renderer.RenderParticles(particles, CameraView(), m_Channels);
        const std::vector<RecordedChunk>& chunks = m_Device.device.dynamicVBO.chunks;
        if (chunks.size() != 1)
            return nullptr;
        return reinterpret_cast<const LegacyParticleVertex*>(chunks[0].vertices.data());
    }

    // As a member the recording device stays in place for the whole test body and TearDown.
    ScopedRecordingDevice m_Device;
    ChannelBindings m_Channels;
};

TEST_F(ParticleRendererTest, TilesRunLeftToRightFromTheTopAndParticlesStepThroughThem)
{
    ParticleRenderer& renderer = MakeRenderer();
    // A single tile needs no table, so the list stays empty and each particle gets the full
    // texture.
    renderer.GenerateUVTiles();
    EXPECT_TRUE(renderer.GetUVTiles().empty());
    ExpectRect(renderer.GetParticleTile(MakeParticle(Vector3f::zero)), Vector4f(0, 0, 1, 1));

    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);
    ASSERT_EQ(renderer.GetUVTiles().size(), 8u);
    // A tile is an offset followed by a size. With 4 by 2 tiles, index 5 is the second column of
    // the lower row: x = 1 / 4, y = 0, and a size of 1/4 by 1/2. Index 0 would have y = 0.5.
    ExpectRect(renderer.GetUVTiles()[5], Vector4f(0.25f, 0, 0.25f, 0.5f));
    Particle particle = MakeParticle(Vector3f::zero);
    // Three quarters of the life are over: 0.75 * 8 = 6.
    particle.energy = 0.25f;
    ExpectRect(renderer.GetParticleTile(particle), renderer.GetUVTiles()[6]);

    // Two cycles over four tiles: 0 to 3 twice over a life.
    renderer.SetUVAnimationXTile(2);
    renderer.SetUVAnimationCycles(2.0f);
    ASSERT_EQ(renderer.GetUVTiles().size(), 4u);
    // The step is (1 - energy) * 2 cycles * 4 tiles, rounded down: 0.85 gives 1.2 and tile 1, 0.45
    // gives 4.4 and step 4, which wraps to tile 0.
    const std::vector<float> lifeLeft = {1.0f, 0.85f, 0.7f, 0.6f, 0.45f, 0.35f, 0.2f, 0.1f};
    for (std::size_t step = 0; step < lifeLeft.size(); ++step)
    {
        particle.energy = lifeLeft[step];
        ExpectRect(renderer.GetParticleTile(particle), renderer.GetUVTiles()[step % 4]);
    }

    // Out-of-range settings are raised to the lowest usable value, 1 tile and 0 cycles, so that
    // the tile count cannot become 0.
    renderer.SetUVAnimationXTile(0);
    EXPECT_EQ(renderer.GetUVAnimation().xTile, 1);
    renderer.SetUVAnimationCycles(-1.0f);
    EXPECT_EQ(renderer.GetUVAnimation().cycles, 0.0f);
    const Vector4f custom[] = {Vector4f(0.5f, 0.5f, 0.5f, 0.5f)};
    // Custom tiles replace the generated ones. With one tile the index is 0 whatever the energy.
    renderer.SetUVTiles(custom, 1);
    ExpectRect(renderer.GetParticleTile(particle), custom[0]);
}

TEST_F(ParticleRendererTest, OneChunkOfQuadsDrawnWithAnIdentityViewAndThePropertyBlock)
{
    ParticleRenderer& renderer = MakeRenderer();
    ParticleArray particles = {MakeParticle(Vector3f(0, 0, -10)), MakeParticle(Vector3f(1, 0, -10))};
    const Matrix4x4f before = CameraView().viewMatrix;
    float view[16];
    std::copy(std::begin(before.m_Data), std::end(before.m_Data), view);
    // Element 14 is the z translation. Giving the device a view other than identity separates the
    // two checks below: 0 during the draw shows the identity view, and -3 afterwards shows that
    // the old view was put back.
    view[14] = -3.0f;
    m_Device.device.SetViewMatrix(view);
    // The return value is not needed; asking for the block is what makes the renderer have one to
    // set at the draw.
    renderer.GetPropertyBlock();

    const LegacyParticleVertex* v = Draw(renderer, particles);
    ASSERT_NE(v, nullptr);
    const RecordedChunk& chunk = m_Device.device.dynamicVBO.chunks[0];
    EXPECT_EQ(chunk.channelMask, 0xFu);
    // Two particles give 2 * 4 vertices and 2 * 2 triangles.
    EXPECT_EQ(chunk.vertexCount, 8);
    EXPECT_EQ(chunk.renderMode, kDrawQuads);
    EXPECT_EQ(chunk.releasedVertices, 8);
    EXPECT_EQ(chunk.triangleCount, 4);
    EXPECT_EQ(chunk.viewAtDraw[14], 0.0f);
    EXPECT_EQ(m_Device.device.GetViewMatrix()[14], -3.0f);
    EXPECT_EQ(m_Device.device.propertyBlocksSet, 1);
    // Size 1 at depth 10 is clamped to a quarter of the 2-unit view width.
    ExpectNear(v[0].position, Vector3f(-0.25f, 0.25f, -10));
    // Vertex 6 is the third corner of the second particle, lower right. The limit is 0.25 * 2 =
    // 0.5 units, so each corner lies 0.25 from the centre: 1 + 0.25 and 0 - 0.25.
    ExpectNear(v[6].position, Vector3f(1.25f, -0.25f, -10));
    ExpectNear(v[1].normal, Vector3f(0, 0, 1));
    EXPECT_EQ(v[3].color.b, 30);
    EXPECT_EQ(v[0].uv.y, 1.0f);

    // The counter runs over the whole test, so staying at 1 means that the second draw set no
    // block.
    renderer.ClearPropertyBlock();
    Draw(renderer, particles);
    EXPECT_EQ(m_Device.device.propertyBlocksSet, 1);
    // When the device hands out no vertex memory, the renderer has to give up the draw without a
    // chunk.
    m_Device.device.dynamicVBO.refusedChunks = 1;
    EXPECT_EQ(Draw(renderer, particles), nullptr);
}

TEST_F(ParticleRendererTest, SortedBillboardsLeaveTheEmittersParticlesFarthestFirst)
{
    ParticleRenderer& renderer = MakeRenderer();
    renderer.m_StretchParticles = kLegacyParticleSortedBillboard;
    ParticleArray particles = {MakeParticle(Vector3f(0, 0, -5)), MakeParticle(Vector3f(0, 0, -20)),
                               MakeParticle(Vector3f(0, 0, -1)), MakeParticle(Vector3f(0, 0, -10))};
    // The view looks along negative z, so -20 is the farthest. The sort works on the caller's
    // array itself, not on a copy: both the array and the vertices must come out in the new order.
    const LegacyParticleVertex* v = Draw(renderer, particles);
    ASSERT_NE(v, nullptr);
    const std::vector<float> depths = {-20, -10, -5, -1};
    for (std::size_t i = 0; i < depths.size(); ++i)
    {
        EXPECT_EQ(particles[i].position.z, depths[i]);
        EXPECT_EQ(v[4 * i].position.z, depths[i]);
    }
}

TEST_F(ParticleRendererTest, EachModePlacesItsCorners)
{
    struct Case
    {
        int mode;
        float size;
        Vector3f velocity;
        std::vector<Vector3f> corners;
    };
    const Vector3f at(0, 0, -10);
    // Corners are offsets from the particle. In stretch mode the quad trails 2 * size behind the
    // upward velocity, to y = -2, and is half a unit wide to each side. In the flat modes size 2
    // puts the corners 1 unit out.
    const std::vector<Case> cases = {
        // Straight towards the camera: the direction falls back to (1, 0),
        // a vertical segment of 2h, from the particle to 2 units nearer.
        {kLegacyParticleForwardStretch, 1.0f, Vector3f(0, 0, 5),
         {{0, 0.5f, 0}, {0, 0.5f, 2}, {0, -0.5f, 2}, {0, -0.5f, 0}}},
        {kLegacyParticleStretch, 1.0f, Vector3f(0, 1, 0), {{0.5f, 0, 0}, {0.5f, -2, 0}, {-0.5f, -2, 0}, {-0.5f, 0, 0}}},
        {kLegacyParticleHorizontalBillboard, 2.0f, Vector3f::zero, {{-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {-1, 0, -1}}},
        // Upright, its right axis across the camera's forward axis.
        {kLegacyParticleVerticalBillboard, 2.0f, Vector3f::zero, {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}},
        // An unknown mode draws nothing visible.
        {7, 1.0f, Vector3f::zero, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        ParticleRenderer& renderer = MakeRenderer();
        renderer.m_StretchParticles = c.mode;
        // The default limit would shrink these quads at depth 10; here it is 10 * 2 = 20 units,
        // well above the sizes used.
        renderer.m_MaxParticleSize = 10.0f;
        Particle particle = MakeParticle(at, c.size);
        particle.velocity = c.velocity;
        ParticleArray particles = {particle};
        const LegacyParticleVertex* v = Draw(renderer, particles);
        // The unknown mode must also produce a chunk: its four corners fall on the particle, so
        // the quad has no area.
        ASSERT_NE(v, nullptr) << c.mode;
        for (int i = 0; i < 4; ++i)
            ExpectNear(v[i].position, at + c.corners[static_cast<std::size_t>(i)]);
    }
}

TEST_F(ParticleRendererTest, FlatQuadsClampAtTheirNearestReachUntilARotatedParticle)
{
    ParticleRenderer& renderer = MakeRenderer();
    renderer.m_StretchParticles = kLegacyParticleHorizontalBillboard;
    // The largest size is 0.05 per unit of depth: 0.5 at depth 10, 0.5354
    // at the depth 0.7071 beyond.
    renderer.m_MaxParticleSize = 0.25f;
    Particle rotated = MakeParticle(Vector3f(0, 0, -10));
    rotated.rotation = 3.1415927f;
    // The first and third particles are the same, so a difference between them comes from their
    // place after the rotated one. The first is clamped at depth 10.7071, which puts its corner at
    // about 0.2677. The third is clamped at its own depth of 10, which gives 0.5 * 0.5 = 0.25.
    // Handling each particle by itself would make them equal.
    ParticleArray particles = {MakeParticle(Vector3f(0, 0, -10)), rotated, MakeParticle(Vector3f(0, 0, -10))};
    const LegacyParticleVertex* v = Draw(renderer, particles);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v[1].position.x, 0.5f * 0.05f * (10.0f + 0.70710677f), 1e-5f);
    EXPECT_NEAR(v[9].position.x, 0.25f, 1e-5f);
}

TEST_F(ParticleRendererTest, BoundsWidenByTheLargestGrownSize)
{
    GameObject& gameObject = MakeObject({"Transform", "EllipsoidParticleEmitter", "ParticleRenderer"});
    auto& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    // Without emission the bounds depend on the two written particles alone.
    emitter.SetEmit(false);
    emitter.maxSize = 1.0f;
    emitter.UpdateEmitter(0.0f);
    ScriptParticle records[2] = {};
    records[0].position = Vector3f(0, 0, 0);
    records[1].position = Vector3f(2, 0, 0);
    records[0].energy = records[1].energy = 1.0f;
    records[1].size = 1.0f;
    records[1].velocity = Vector3f(0, 1, 0);
    emitter.WriteParticles(records, 2);

    ParticleRenderer& renderer = *gameObject.QueryComponent<ParticleRenderer>();
    renderer.UpdateBounds();
    // The first particle has size 0, yet its side is widened as well: the box grows by one margin
    // for all, half the diagonal of the largest quad, 1 * 0.7071.
    ExpectNear(renderer.GetWorldBounds().GetMin(), Vector3f(-0.70710677f, -0.70710677f, -0.70710677f));
    ExpectNear(renderer.GetWorldBounds().GetMax(), Vector3f(2.70710677f, 0.70710677f, 0.70710677f));

    // The scene sees the same box whatever the transform's scale.
    gameObject.QueryComponent<Transform>()->SetLocalScale(Vector3f(3, 3, 3));
    // The particles are in world space, so scaling the object must leave their box as it was.
    renderer.TransformChanged();
    ExpectNear(renderer.GetWorldState().GetMax(), Vector3f(2.70710677f, 0.70710677f, 0.70710677f));

    // Stretched quads reach back along the velocity: length scale 2 × size 1.
    renderer.m_StretchParticles = kLegacyParticleStretch;
    renderer.UpdateBounds();
    // The margin and the stretch add up: -0.7071 - 2 * 1 = -2.7071. The velocity points up, so the
    // minimum changes in y only.
    ExpectNear(renderer.GetWorldBounds().GetMin(), Vector3f(-0.70710677f, -2.70710677f, -0.70710677f));
}

TEST_F(ParticleRendererTest, ALocalSpaceEmitterIsPlacedByItsTransformWithoutScale)
{
    GameObject& gameObject = MakeObject({"Transform", "EllipsoidParticleEmitter", "ParticleRenderer"});
    auto& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    emitter.SetEmit(false);
    emitter.useWorldSpace = false;
    emitter.UpdateEmitter(0.0f);
    ScriptParticle record = {};
    record.position = Vector3f(1, 0, 0);
    record.size = 1.0f;
    record.energy = 1.0f;
    emitter.WriteParticles(&record, 1);
    Transform& transform = *gameObject.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(0, 0, -10));
    // A scale of 5 would move the particle from x = 1 to x = 5 and enlarge its quad. The corners
    // checked at the end, 1 - 0.5 and 1 + 0.5, show that neither happens.
    transform.SetLocalScale(Vector3f(5, 5, 5));
    ParticleRenderer& renderer = *gameObject.QueryComponent<ParticleRenderer>();
    renderer.m_MaxParticleSize = 10.0f;

    // The renderer joined the update list with the emitter's update and shows
    // itself while there are particles.
    EXPECT_TRUE(renderer.IsInUpdateList());
    UpdateAllRenderers();
    EXPECT_TRUE(renderer.GetVisibleFlag());

    // Render is given no view, unlike RenderParticles, so a current camera has to be available
    // through the render manager. The test installs its own manager and remembers the one it
    // replaces.
    Object* previousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
    RenderManager& manager = *NewTestObject<RenderManager>();
    SetGlobalManager(kRenderManagerSlot, &manager);
    manager.SetWindowRect(Rectf(0, 0, 64, 64));
    GameObject& cameraObject = MakeObject({"Transform", "Camera"});
    manager.SetCurrentCamera(cameraObject.QueryComponent<Camera>());
    renderer.Render(0, m_Channels);
    // Undone in reverse: the manager lets go of the camera before the camera's object is
    // destroyed, and the old manager is back in its slot before this one goes.
    manager.SetCurrentCamera(nullptr);
    DestroyObjectImmediately(&cameraObject);
    SetGlobalManager(kRenderManagerSlot, previousManager);
    DestroySingleObject(&manager);

    // Render is called once and Draw not at all, so this is the one chunk recorded in the test.
    ASSERT_EQ(m_Device.device.dynamicVBO.chunks.size(), 1u);
    const auto* v = reinterpret_cast<const LegacyParticleVertex*>(m_Device.device.dynamicVBO.chunks[0].vertices.data());
    ExpectNear(v[0].position, Vector3f(0.5f, 0.5f, -10));
    ExpectNear(v[2].position, Vector3f(1.5f, -0.5f, -10));
}

TEST_F(ParticleRendererTest, TheTypeTreeEndsWithTheRenderersFieldsAndTheirMetaFlags)
{
    ParticleRenderer& renderer = *NewTestObject<ParticleRenderer>();
    TypeTree tree;
    BuildTypeTree(renderer, tree, 0);
    // The tree holds its own copy of names and flags, so the renderer is not needed for the
    // checks.
    DestroyObjectLocked(&renderer);
    EXPECT_EQ(tree.m_Version, 2);
    // Keeps just one bit of the flags, so differences in other bits do not matter here.
    const auto flagsOf = [](const TypeTree& field) { return std::make_pair(field.m_Name, field.m_MetaFlag & 2048u); };
    // Stepping back six entries from the end needs at least six children, hence a check that stops
    // the test.
    ASSERT_GE(tree.m_Children.size(), 6u);
    std::vector<std::pair<std::string, std::uint32_t>> fields;
    for (auto it = std::prev(tree.m_Children.end(), 6); it != tree.m_Children.end(); ++it)
        fields.push_back(flagsOf(*it));
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"m_CameraVelocityScale", 0}, {"m_StretchParticles", 2048}, {"m_LengthScale", 2048},
        {"m_VelocityScale", 0},       {"m_MaxParticleSize", 0},     {"UV Animation", 0}};
    EXPECT_EQ(fields, expected);
    const TypeTree& uv = tree.m_Children.back();
    EXPECT_EQ(uv.m_Type, "UVAnimation");
    ASSERT_EQ(uv.m_Children.size(), 3u);
    // The three nested fields carry the bit although their parent does not.
    for (const TypeTree& field : uv.m_Children)
        EXPECT_EQ(field.m_MetaFlag & 2048u, 2048u) << field.m_Name;
}

TEST_F(ParticleRendererTest, StoredFormRoundTripsAndConsistencyRaisesBadValues)
{
    ParticleRenderer& renderer = *NewTestObject<ParticleRenderer>();
    renderer.Reset();
    EXPECT_EQ(renderer.m_MaxParticleSize, 0.25f);
    EXPECT_EQ(renderer.m_LengthScale, 2.0f);
    // These values differ from the defaults above, so a field lost on the way would not go
    // unnoticed.
    renderer.m_StretchParticles = kLegacyParticleStretch;
    renderer.m_VelocityScale = 0.5f;
    renderer.SetUVAnimationXTile(3);
    const std::vector<std::uint8_t> written = WriteObjectBytes(renderer);
    ParticleRenderer& copy = *NewTestObject<ParticleRenderer>();
    // Reading must use up exactly the bytes written, and writing the copy must give the same bytes
    // again. This compares the stored fields without naming them.
    EXPECT_EQ(ReadObjectBytes(copy, written), written.size());
    EXPECT_EQ(WriteObjectBytes(copy), written);
    EXPECT_EQ(copy.GetUVAnimation().xTile, 3);

    // Written to the field directly, the negative size stays in place until CheckConsistency
    // raises it to 0.
    copy.m_MaxParticleSize = -1.0f;
    copy.SetUVAnimationCycles(0.0f);
    copy.CheckConsistency();
    EXPECT_EQ(copy.m_MaxParticleSize, 0.0f);
    DestroyObjectLocked(&renderer);
    DestroyObjectLocked(&copy);
}
} // namespace
