/*
 * Checks how the particle renderer turns particles into vertices and draw calls. Most tests build
 * a system that simulates in world space, set up its renderer and call Draw, which passes camera
 * values to RenderParticles; a recording device keeps each chunk with its vertices, indices and
 * view matrix for inspection. Other tests call the vertex generation, job planning and mesh chunk
 * functions directly, without a device. The recorded chunks pile up from one draw to the next, so
 * a test that draws repeatedly clears them where it reads them by index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Graphics/ParticleSystem/ParticleUpdateFixture.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reads the recorded bytes as particle vertices, which fits chunks written in that layout. The
// pointer goes into the chunk and is no longer valid once the chunk list is cleared.
const ParticleSystemVertex* VerticesOf(const RecordedChunk& chunk)
{
    return reinterpret_cast<const ParticleSystemVertex*>(chunk.vertices.data());
}

// The matrix is stored column by column, so elements 12 to 14 hold the offset.
Matrix4x4f Translation(const Vector3f& offset)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix[12] = offset.x;
    matrix[13] = offset.y;
    matrix[14] = offset.z;
    return matrix;
}

// Camera values of the checks: perspective, far clip 100, 20 units wide there.
ParticleSystemRenderData CameraData()
{
    // The matrices are not filled in here. Tests that call GenerateBillboardVertices themselves
    // set view and localToWorld before the call.
    ParticleSystemRenderData data;
    data.farPlaneWidth = 20.0f;
    data.farClip = 100.0f;
    return data;
}

class ParticleSystemRendererTest : public ParticleUpdateTest
{
protected:
    // Meshes made by MakeMesh belong to the test, so they are destroyed here, before the base
    // fixture takes down its own objects.
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroyObjectLocked(mesh);
        ParticleUpdateTest::TearDown();
    }

    // A world-space system (so its particles are placed as given) with
    // particles of size 1 at the positions.
    ParticleSystem& MakeWorldSystem(const std::vector<Vector3f>& positions)
    {
        ParticleSystem& system = MakeSystem();
        system.GetReadOnlyState().moveWithTransform = false;
        GiveParticles(system, positions, Vector3f::zero, 1.0f);
        return system;
    }

    static ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        return *system.GetGameObject()->QueryComponent<ParticleSystemRenderer>();
    }

    // Returns the device's own list, not a copy. It grows with later draws, and a reference kept
    // by the test shows their chunks too.
    std::vector<RecordedChunk>& Draw(ParticleSystem& system, ParticleSystemRenderData data = CameraData())
    {
        RendererOf(system).RenderParticles(system, data, m_Channels);
        return m_Device.device.dynamicVBO.chunks;
    }

    // Makes a mesh with positions and one submesh, without normals or texture coordinates. The
    // flags are added to the 16-bit triangle format, for example kTrianglesStrip to have the
    // indices read as a strip. The mesh is noted in m_Meshes for TearDown.
    Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<std::uint16_t>& indices,
                   std::uint32_t flags = 0)
    {
        Mesh* mesh = NewTestObject<Mesh>();
        m_Meshes.push_back(mesh);
        mesh->SetVertices(vertices.data(), static_cast<std::uint32_t>(vertices.size()));
        mesh->SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kTriangles16Bit | flags);
        return *mesh;
    }

    ScopedRecordingDevice m_Device;
    ChannelBindings m_Channels;

private:
    std::vector<Mesh*> m_Meshes;
};

TEST_F(ParticleSystemRendererTest, ABillboardIsDrawnInViewSpaceWithAnIdentityView)
{
    ParticleSystem& system = MakeWorldSystem({Vector3f(0, 0, -5)});
    // The view moves the particle from z = -5 to z = -10, which tells view space apart from world
    // space in the expected corners.
    const Matrix4x4f view = Translation(Vector3f(0, 0, -5));
    m_Device.device.SetViewMatrix(view.m_Data);

    const std::vector<RecordedChunk>& chunks = Draw(system);
    ASSERT_EQ(chunks.size(), 1u);
    const RecordedChunk& chunk = chunks[0];
    EXPECT_EQ(chunk.channelMask, 0x2Fu);
    EXPECT_EQ(chunk.vertexCount, 4);
    // The billboard is drawn as a quad without indices, yet it counts as two triangles.
    EXPECT_EQ(chunk.indexCount, 0);
    EXPECT_EQ(chunk.renderMode, kDrawQuads);
    EXPECT_EQ(chunk.releasedVertices, 4);
    EXPECT_EQ(chunk.releasedIndices, 0);
    EXPECT_EQ(chunk.triangleCount, 2);
    // The corners are already in view space, so the view must be the identity during the draw, or
    // it would be applied twice. Afterwards the device must have its former view back for whatever
    // is drawn next.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(chunk.viewAtDraw[i], Matrix4x4f::identity[i]) << i;
        EXPECT_EQ(m_Device.device.GetViewMatrix()[i], view[i]) << i;
    }
    const ParticleSystemVertex* v = VerticesOf(chunk);
    // Corners run from top left clockwise, half a unit from the centre. Size 1 is just allowed
    // here: at depth 10 the largest size is also 1.
    const Vector3f expected[] = {{-0.5f, 0.5f, -10}, {0.5f, 0.5f, -10}, {0.5f, -0.5f, -10}, {-0.5f, -0.5f, -10}};
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(v[i].position, expected[i]);
        ExpectNear(v[i].normal, Vector3f(0, 0, 1));
        EXPECT_EQ(v[i].color.a, 255);
    }
}

TEST_F(ParticleSystemRendererTest, TheSizeClampFollowsTheViewWidthAtTheParticlesDepth)
{
    struct Case
    {
        float size;
        bool orthographic;
        float halfWidth;
    };
    // At depth 10 the view is 2 units wide; half of that is the largest size.
    // An orthographic view is 20 units wide at every depth.
    for (const Case& c : {Case{0.5f, false, 0.25f}, Case{4.0f, false, 0.5f}, Case{4.0f, true, 2.0f}})
    {
        ParticleSystem& system = MakeWorldSystem({Vector3f(0, 0, -10)});
        system.GetParticleBuffer().size[0] = c.size;
        ParticleSystemRenderData data = CameraData();
        data.orthographic = c.orthographic;
        std::vector<RecordedChunk>& chunks = Draw(system, data);
        ASSERT_EQ(chunks.size(), 1u);
        // Corner 1 is the top right one and the particle is at x = 0, so its x is half of the size
        // drawn.
        EXPECT_NEAR(VerticesOf(chunks[0])[1].position.x, c.halfWidth, 1e-5f) << c.size;
        // The next case reads chunk 0 again, so the list has to be empty before it draws.
        chunks.clear();
    }
}

TEST_F(ParticleSystemRendererTest, TheBillboardModesPlaceTheirCorners)
{
    // One billboard mode with its input. The corners are offsets from the particle's centre in
    // drawing order, and the rotation is in radians.
    struct Case
    {
        int mode;
        Vector3f velocity;
        Vector3f cameraVelocity;
        std::vector<Vector3f> corners;
        float rotation = 0.0f;
    };
    const Vector3f centre(0, 0, -10);
    const std::vector<Case> cases = {
        // Size 2 lies flat: corners at the rotated x and z axes.
        {kParticleRenderHorizontalBillboard, Vector3f::zero, Vector3f::zero,
         {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}}},
        // Upright, turned to the camera.
        {kParticleRenderVerticalBillboard, Vector3f::zero, Vector3f::zero,
         {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        // Size 2 × length scale 2 behind the particle, 2 wide.
        {kParticleRenderStretch, Vector3f(0, 1, 0), Vector3f::zero, {{1, 0, 0}, {1, -4, 0}, {-1, -4, 0}, {-1, 0, 0}}},
        // Moving with the camera: nothing to stretch, the quad collapses.
        {kParticleRenderStretch, Vector3f(2, 0, 0), Vector3f(4, 0, 0), {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        // A quarter turn in the view plane.
        {kParticleRenderBillboard, Vector3f::zero, Vector3f::zero, {{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}},
         1.5707964f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeWorldSystem({centre});
        system.GetParticleBuffer().size[0] = 2.0f;
        system.GetParticleBuffer().velocity[0] = c.velocity;
        // A quarter turn moves each corner to the place of the next one: corner 0 goes from (-1,
        // 1) to (1, 1).
        system.GetParticleBuffer().rotation[0] = c.rotation;
        ParticleSystemRenderer& renderer = RendererOf(system);
        renderer.SetRenderMode(c.mode);
        // At depth 10 the view is 2 units wide, so a limit of 1 lets size 2 through. The default
        // of 0.5 would cut it to 1 and change the corners.
        renderer.SetMaxParticleSize(1.0f);
        // Half of the camera's velocity is taken off the particle's. In the collapsing case 0.5 ×
        // 4 = 2 cancels the particle's own speed of 2, which leaves no direction to stretch along.
        renderer.SetCameraVelocityScale(0.5f);
        ParticleSystemRenderData data = CameraData();
        data.cameraVelocity = c.cameraVelocity;
        std::vector<RecordedChunk>& chunks = Draw(system, data);
        ASSERT_EQ(chunks.size(), 1u) << c.mode;
        for (int i = 0; i < 4; ++i)
            ExpectNear(VerticesOf(chunks[0])[i].position, centre + c.corners[static_cast<std::size_t>(i)]);
        chunks.clear();
    }
}

TEST(ParticleSystemGeometryTest, TextureSheetFramesAndTheirBlendGoIntoUVAndTangent)
{
    // The expected values are for corner 0, the top left one: uv in the current tile, tangent x
    // and y for the same corner in the next tile, and tangent z for the blend between them.
    struct Case
    {
        float frame;
        bool sheet;
        Vector2f corner0;
        Vector4f tangent0;
    };
    const std::vector<Case> cases = {
        // 4 × 2 tiles, halfway: frame 4 (bottom left), frame 5 in the tangent.
        {0.5f, true, Vector2f(0.0f, 0.5f), Vector4f(0.25f, 0.5f, 0.0f, 0.0f)},
        {0.5625f, true, Vector2f(0.0f, 0.5f), Vector4f(0.25f, 0.5f, 0.5f, 0.0f)},
        // A frame value of 1 shows the last tile, not one past the sheet.
        {1.0f, true, Vector2f(0.75f, 0.5f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)},
        // Without the sheet module: frame 0 and frame 1 of a 1 × 1 sheet.
        {0.5f, false, Vector2f(0.0f, 1.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        ParticleSystemParticles particles;
        particles.ResizeParticles(1);
        particles.position[0] = Vector3f(0, 0, -10);
        particles.rotation[0] = 0.0f;
        ColorRGBA32 color(1, 2, 3, 4);
        float size = 1.0f;
        float frame = c.frame;
        // A null frame pointer stands for a system without the sheet module.
        const ParticleSystemLooks looks{&color, &size, c.sheet ? &frame : nullptr};
        ParticleSystemRenderData data = CameraData();
        data.view = Matrix4x4f::identity;
        data.localToWorld = Matrix4x4f::identity;
        data.tilesX = c.sheet ? 4 : 1;
        data.tilesY = c.sheet ? 2 : 1;
        ParticleSystemVertex v[4];
        GenerateBillboardVertices({&data, &particles, &looks, 0, 1, v});
        EXPECT_FLOAT_EQ(v[0].uv.x, c.corner0.x) << c.frame;
        EXPECT_FLOAT_EQ(v[0].uv.y, c.corner0.y) << c.frame;
        // At frame 1 there is no tile after the last one, so the second uv pair is left unchecked;
        // the blend must still be 0.
        if (c.frame < 1.0f)
        {
            EXPECT_FLOAT_EQ(v[0].tangent.x, c.tangent0.x) << c.frame;
            EXPECT_FLOAT_EQ(v[0].tangent.y, c.tangent0.y) << c.frame;
        }
        EXPECT_FLOAT_EQ(v[0].tangent.z, c.tangent0.z) << c.frame;
        EXPECT_EQ(v[0].tangent.w, 0.0f);
        EXPECT_EQ(v[2].color.b, 3);
    }
    // The rectangle is x, y, width and height with y counted from the bottom. Tile 4 is in the
    // lower of two rows, so it starts at 0, and its top edge at 0.5 is the uv of corner 0 above.
    const Vector4f frame4 = GetUVFrameRect(4, 4, 2);
    EXPECT_EQ(frame4.x, 0.0f);
    EXPECT_EQ(frame4.y, 0.0f);
    EXPECT_EQ(frame4.z, 0.25f);
    EXPECT_EQ(frame4.w, 0.5f);
}

TEST(ParticleSystemGeometryTest, BigChunksAreSplitIntoJobsOfATousandParticles)
{
    // The jobs are the expected particle counts in order; an empty list means that no jobs are
    // planned.
    struct Case
    {
        std::size_t count;
        std::vector<std::size_t> jobs;
    };
    // 1535 particles are too few to split, while 1536 make 1024 + 512. For 5333 there are five
    // full jobs and 213 left over. For 8000 the seventh job takes all that remains after six, 8000
    // - 6144 = 1856, instead of leaving an eighth.
    for (const Case& c : {Case{1535, {}}, Case{1536, {1024, 512}},
                          Case{5333, {1024, 1024, 1024, 1024, 1024, 213}},
                          Case{8000, {1024, 1024, 1024, 1024, 1024, 1024, 1856}}})
    {
        std::vector<std::size_t> counts;
        std::size_t next = 0;
        for (const ParticleJobRange& job : PlanGeometryJobs(c.count))
        {
            // Each job must begin where the one before ended; a gap would leave vertices unwritten
            // and an overlap would have two jobs write the same ones.
            EXPECT_EQ(job.first, next);
            next += job.count;
            counts.push_back(job.count);
        }
        EXPECT_EQ(counts, c.jobs) << c.count;
    }
}

TEST_F(ParticleSystemRendererTest, ChunksHoldAtMost5333ParticlesAndJobsWriteWhatTheCallerWould)
{
    std::vector<Vector3f> positions;
    // One particle more than a chunk holds forces a second chunk. The positions all differ, so a
    // job that wrote to the wrong place would change the compared bytes.
    for (int i = 0; i < 5334; ++i)
        positions.push_back(Vector3f(static_cast<float>(i % 50), static_cast<float>(i / 50), -20.0f));
    ParticleSystem& system = MakeWorldSystem(positions);
    // Without a scheduler there would be no jobs, and the comparison below would not test them.
    ASSERT_NE(GetJobScheduler(), nullptr);
    const std::vector<RecordedChunk>& chunks = Draw(system);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].vertexCount, 4 * 5333);
    EXPECT_EQ(chunks[0].triangleCount, 2 * 5333);
    EXPECT_EQ(chunks[1].vertexCount, 4);

    // The first chunk went through jobs; the same particles written on this
    // thread give the same bytes.
    ParticleSystemRenderData data = CameraData();
    data.view = Matrix4x4f::identity;
    data.localToWorld = Matrix4x4f::identity;
    const ParticleSystemParticles& particles = system.GetParticleBuffer();
    // No look module is switched on, so the buffer's own sizes and colours are the looks the
    // renderer should have used.
    std::vector<float> sizes(particles.size.begin(), particles.size.end());
    std::vector<ColorRGBA32> colors(particles.color.begin(), particles.color.end());
    const ParticleSystemLooks looks{colors.data(), sizes.data(), nullptr};
    std::vector<ParticleSystemVertex> onThisThread(4 * 5333);
    GenerateBillboardVertices({&data, &particles, &looks, 0, 5333, onThisThread.data()});
    // Comparing the bytes covers every field of every vertex exactly, with no tolerance.
    EXPECT_EQ(std::memcmp(onThisThread.data(), chunks[0].vertices.data(), chunks[0].vertices.size()), 0);
}

TEST_F(ParticleSystemRendererTest, ARefusedChunkEndsTheBufferForThisFrame)
{
    ParticleSystem& system = MakeWorldSystem(std::vector<Vector3f>(5334, Vector3f(0, 0, -10)));
    // These particles need two chunks, but just the first request is refused. The empty result
    // shows that the second part is not drawn alone.
    m_Device.device.dynamicVBO.refusedChunks = 1;
    EXPECT_TRUE(Draw(system).empty());
    // The refusal is not remembered: the next draw delivers both chunks.
    EXPECT_EQ(Draw(system).size(), 2u);
}

TEST_F(ParticleSystemRendererTest, DistanceSortingDrawsTheFarthestFirst)
{
    // The nearer particle comes first in the buffer, so drawing in buffer order would fail the
    // test.
    ParticleSystem& system = MakeWorldSystem({Vector3f(0, 0, -5), Vector3f(0, 0, -10)});
    RendererOf(system).SetSortMode(kParticleSortDistance);
    const std::vector<RecordedChunk>& chunks = Draw(system);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_FLOAT_EQ(VerticesOf(chunks[0])[0].position.z, -10.0f);
    // Each billboard takes four vertices, so vertex 4 is the first corner of the second particle
    // drawn.
    EXPECT_FLOAT_EQ(VerticesOf(chunks[0])[4].position.z, -5.0f);
}

TEST_F(ParticleSystemRendererTest, SubEmittersWithoutARendererAreDrawnByTheirParent)
{
    ParticleSystem& parent = MakeWorldSystem({Vector3f(0, 0, -5)});
    ParticleSystem& child = MakeWorldSystem({Vector3f(0, 0, -10), Vector3f(0, 0, -20)});
    ParticleSystem& drawsItself = MakeWorldSystem({Vector3f(0, 0, -30)});
    // Just the child loses its renderer. The system named drawsItself keeps its own, so the parent
    // must leave it out, or its particle would be drawn twice.
    DestroyObjectImmediately(&RendererOf(child));
    parent.GetSubModule().subEmitters[kSubEmitterBirth].SetInstanceID(child.GetInstanceID());
    parent.GetSubModule().subEmitters[kSubEmitterDeath].SetInstanceID(drawsItself.GetInstanceID());
    // A chain back to the parent ends the walk.
    child.GetSubModule().subEmitters[kSubEmitterBirth].SetInstanceID(child.GetInstanceID());
    child.GetSubModule().subEmitters[kSubEmitterDeath].SetInstanceID(parent.GetInstanceID());

    std::vector<RecordedChunk>& chunks = Draw(parent);
    // Unsorted, each system fills its own chunk: four vertices for the parent's particle, then
    // eight for the child's two, in the child's buffer order.
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].vertexCount, 4);
    EXPECT_FLOAT_EQ(VerticesOf(chunks[1])[0].position.z, -10.0f);
    EXPECT_EQ(chunks[1].vertexCount, 8);
    chunks.clear();

    // Sorted by distance, all go into one buffer, farthest first.
    RendererOf(parent).SetSortMode(kParticleSortDistance);
    ASSERT_EQ(Draw(parent).size(), 1u);
    // One particle of the parent and two of the child make 3 × 4 = 12 vertices. The child's
    // particle at -20 comes first and the parent's at -5 last, so sorting works across systems.
    ASSERT_EQ(chunks[0].vertexCount, 12);
    EXPECT_FLOAT_EQ(VerticesOf(chunks[0])[0].position.z, -20.0f);
    EXPECT_FLOAT_EQ(VerticesOf(chunks[0])[8].position.z, -5.0f);
}

TEST_F(ParticleSystemRendererTest, MeshParticlesAreCopiesOfTheMeshInWorldSpace)
{
    Mesh& quad = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
    // For this mesh 5332 copies fit into a chunk, so one copy is left for the second.
    ParticleSystem& system = MakeWorldSystem(std::vector<Vector3f>(5333, Vector3f(1, 2, 3)));
    for (float& size : system.GetParticleBuffer().size)
        size = 2.0f;
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMesh(&quad);
    const Matrix4x4f view = Translation(Vector3f(0, 0, -5));
    m_Device.device.SetViewMatrix(view.m_Data);

    const std::vector<RecordedChunk>& chunks = Draw(system);
    ASSERT_EQ(chunks.size(), 2u);
    const RecordedChunk& first = chunks[0];
    EXPECT_EQ(first.vertexCount, 4 * 5332);
    EXPECT_EQ(first.indexCount, 6 * 5332);
    EXPECT_EQ(first.renderMode, kDrawIndexedTriangles);
    EXPECT_EQ(first.triangleCount, 2 * 5332);
    // Mesh vertices are written in world space, so the camera's view stays set during the draw,
    // unlike for billboards.
    EXPECT_EQ(first.viewAtDraw[14], -5.0f);
    const ParticleSystemVertex* v = VerticesOf(first);
    const Vector3f meshVertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        // Each mesh vertex is scaled by the particle's size and then moved to its position: (1, 1,
        // 0) becomes (3, 4, 3).
        ExpectNear(v[i].position, Vector3f(1, 2, 3) + 2.0f * meshVertices[i]);
        // No normals in the mesh: none written, and no tangents either.
        ExpectNear(v[i].normal, Vector3f::zero);
        EXPECT_EQ(v[i].tangent.w, 0.0f);
        EXPECT_EQ(v[i].uv.x, 0.0f);
    }
    // The second copy repeats the mesh's indices raised by its 4 vertices, so 0, 1, 2 becomes 4,
    // 5, 6. Without the shift all copies would be drawn from the first one's vertices.
    EXPECT_EQ(std::vector<std::uint16_t>(first.indices.begin(), first.indices.begin() + 12),
              (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(chunks[1].vertexCount, 4);
}

TEST_F(ParticleSystemRendererTest, OnlyAMeshOfOneSubmeshIsDrawnAndAStripAsItsTriangles)
{
    const std::vector<Vector3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    ParticleSystem& system = MakeWorldSystem({Vector3f(0, 0, -10)});
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.SetRenderMode(kParticleRenderMesh);

    Mesh& twoSubmeshes = MakeMesh(vertices, {0, 1, 2});
    // The second submesh needs its slot before triangles can be set at index 1.
    twoSubmeshes.SetSubMeshCount(2);
    twoSubmeshes.SetTriangles(std::vector<std::uint16_t>{1, 2, 3}.data(), 3, 1, kTriangles16Bit);
    renderer.SetMesh(&twoSubmeshes);
    EXPECT_TRUE(Draw(system).empty());

    // Triangles 1 and 2 of the strip repeat an index.
    Mesh& strip = MakeMesh(vertices, {0, 1, 2, 2, 3, 3, 1, 2, 3}, kTrianglesStrip);
    renderer.SetMesh(&strip);
    const std::vector<RecordedChunk>& chunks = Draw(system);
    ASSERT_EQ(chunks.size(), 1u);
    // Nine strip indices describe seven triangles. Three of them have three different corners, so
    // the list holds 3 × 3 = 9 indices. The count comes first because StripToTriangleList is given
    // no length for its output.
    std::vector<std::uint16_t> expected(3 * static_cast<std::size_t>(CountNonDegenerateStripTriangles(
                                                std::vector<std::uint16_t>{0, 1, 2, 2, 3, 3, 1, 2, 3}.data(), 9)));
    const std::vector<std::uint16_t> source = {0, 1, 2, 2, 3, 3, 1, 2, 3};
    StripToTriangleList(source.data(), 9, expected.data());
    // With a single particle the mesh's vertices start at 0, so the recorded indices must equal
    // the converted list without any shift.
    EXPECT_EQ(chunks[0].indices, expected);
    EXPECT_EQ(chunks[0].triangleCount, static_cast<int>(expected.size() / 3));
}

TEST(ParticleSystemGeometryTest, MeshChunksKeepIndicesSixteenBitAndRefuseWhatCannotBeDrawn)
{
    EXPECT_EQ(MeshParticlesPerChunk(4, 6), 5332u);
    // 64 copies of 1000 vertices have 64000 vertices, so the highest index still fits into 16
    // bits.
    EXPECT_EQ(MeshParticlesPerChunk(1000, 30), 64u);
    // The result 0 means that the mesh cannot be drawn, here for too many vertices and next for
    // too many indices. Empty counts give 0 as well, without a division by zero.
    EXPECT_EQ(MeshParticlesPerChunk(32769, 3), 0u);
    EXPECT_EQ(MeshParticlesPerChunk(3, 16001), 0u);
    EXPECT_EQ(MeshParticlesPerChunk(0, 3), 0u);
    EXPECT_EQ(MeshParticlesPerChunk(3, 0), 0u);
    // Channels multiply as shares of 255 and round down: 128 × 128 / 255 = 64.25 gives 64 and 10 ×
    // 254 / 255 = 9.96 gives 9. White times white must stay 255, or colours would darken with each
    // product.
    const ColorRGBA32 product = MultiplyColor32(ColorRGBA32(255, 128, 10, 0), ColorRGBA32(255, 128, 254, 255));
    EXPECT_EQ(product.r, 255);
    EXPECT_EQ(product.g, 64);
    EXPECT_EQ(product.b, 9);
    EXPECT_EQ(product.a, 0);
}

TEST_F(ParticleSystemRendererTest, AMeshTooLargeForAChunkIsNotDrawnAndReportedOnce)
{
    // 32769 vertices are the smallest count shown to give no particle per chunk; the three indices
    // are not the obstacle.
    Mesh& large = MakeMesh(std::vector<Vector3f>(32769, Vector3f::zero), {0, 1, 2});
    ParticleSystem& system = MakeWorldSystem({Vector3f(0, 0, -10)});
    RendererOf(system).SetRenderMode(kParticleRenderMesh);
    RendererOf(system).SetMesh(&large);
    LogCapture log;
    EXPECT_TRUE(Draw(system).empty());
    EXPECT_TRUE(Draw(system).empty());
    // Two draws but one message: the report must not repeat each frame while the mesh is in use.
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ParticleSystemRendererTest, TheBoundsFollowTheSystemAndReachTheRenderTransformsFrame)
{
    ParticleSystem& system = MakeWorldSystem({Vector3f(0, 0, -10)});
    ParticleSystemRenderer& renderer = RendererOf(system);
    Transform& transform = TransformOf(system);
    transform.SetPosition(Vector3f(1, 0, 0));
    // A quarter turn about y swaps the box's x and z extents; the scale is ignored.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    transform.SetLocalScale(Vector3f(3, 3, 3));
    renderer.SetWorldAABB(AABB(Vector3f(1, 0, 2), Vector3f(1, 2, 3)));
    EXPECT_TRUE(renderer.IsInUpdateList());
    // Relative to the position (1, 0, 0) the centre is (0, 0, 2), and undoing the quarter turn
    // carries world z onto local -x, giving (-2, 0, 0). With the scale of 3 applied, the centre
    // and the extents would come out at a third.
    const AABB local = renderer.CalculateLocalAABB();
    ExpectNear(local.m_Center, Vector3f(-2, 0, 0));
    ExpectNear(local.m_Extent, Vector3f(3, 2, 1));

    // With its system the renderer shows itself when the update list is drained.
    UpdateAllRenderers();
    EXPECT_TRUE(renderer.GetVisibleFlag());
}

TEST_F(ParticleSystemRendererTest, RenderTakesTheCurrentCameraAndDrawsNothingWithoutOne)
{
    ParticleSystem& system = MakeWorldSystem({Vector3f(0, 0, -10)});
    system.GetParticleBuffer().size[0] = 4.0f;
    // The manager slot is shared by all tests, so its former entry is kept and put back below.
    Object* previousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
    RenderManager& manager = *NewTestObject<RenderManager>();
    SetGlobalManager(kRenderManagerSlot, &manager);
    manager.SetWindowRect(Rectf(0, 0, 64, 64));
    RendererOf(system).Render(0, m_Channels);
    // The manager exists but has no current camera yet, so Render has no view to draw for and must
    // return without a chunk.
    EXPECT_TRUE(m_Device.device.dynamicVBO.chunks.empty());

    GameObject& cameraObject = MakeObject({"Transform", "Camera"});
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    camera.SetOrthographic(true);
    manager.SetCurrentCamera(&camera);
    RendererOf(system).Render(0, m_Channels);
    // The width is read while the camera still exists; the expected corner is worked out after it
    // is destroyed.
    const float farPlaneWidth = camera.GetFarPlaneWidth();
    // The camera is withdrawn from the manager before its object is destroyed, so the manager is
    // not left with a dangling pointer. All of this is done before the next ASSERT, which would
    // leave the test at once and skip it.
    manager.SetCurrentCamera(nullptr);
    DestroyObjectImmediately(&cameraObject);
    SetGlobalManager(kRenderManagerSlot, previousManager);
    DestroySingleObject(&manager);
    ASSERT_EQ(m_Device.device.dynamicVBO.chunks.size(), 1u);
    // Orthographic: the clamp is half the far plane's width at every depth.
    EXPECT_GT(farPlaneWidth, 0.0f);
    // The size is the smaller of 4 and the clamp, and the corner is half of that size from the
    // centre.
    const float halfWidth = std::min(4.0f, farPlaneWidth * 0.5f) * 0.5f;
    EXPECT_NEAR(VerticesOf(m_Device.device.dynamicVBO.chunks[0])[1].position.x, halfWidth, 1e-4f);
}

TEST_F(ParticleSystemRendererTest, NothingIsDrawnWithoutParticlesOrInAnUnknownMode)
{
    ParticleSystem& empty = MakeSystem();
    EXPECT_TRUE(Draw(empty).empty());
    ParticleSystem& system = MakeWorldSystem({Vector3f(0, 0, -10)});
    // No render mode has the value 5. It must draw nothing, rather than fall back to billboards.
    RendererOf(system).SetRenderMode(5);
    EXPECT_TRUE(Draw(system).empty());
    // The mesh mode without a mesh.
    RendererOf(system).SetRenderMode(kParticleRenderMesh);
    EXPECT_TRUE(Draw(system).empty());
}

TEST_F(ParticleSystemRendererTest, StoredFormDefaultsAndConsistency)
{
    ParticleSystemRenderer& renderer = *NewTestObject<ParticleSystemRenderer>();
    renderer.Reset();
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.5f);
    EXPECT_EQ(renderer.GetLengthScale(), 2.0f);
    EXPECT_EQ(renderer.GetRenderMode(), kParticleRenderBillboard);

    // The stored fields are moved off their defaults, so that a value lost on the way shows up in
    // the copy.
    renderer.SetRenderMode(kParticleRenderStretch);
    renderer.SetSortMode(kParticleSortDistance);
    renderer.SetVelocityScale(0.25f);
    renderer.SetCameraVelocityScale(0.75f);
    renderer.SetSortingFudge(3.0f);
    const std::vector<std::uint8_t> written = WriteObjectBytes(renderer);
    ParticleSystemRenderer& copy = *NewTestObject<ParticleSystemRenderer>();
    // Reading must use up all bytes, and writing the copy again must give the same ones. Together
    // these catch a field that is read in another order or size than it was written.
    EXPECT_EQ(ReadObjectBytes(copy, written), written.size());
    EXPECT_EQ(WriteObjectBytes(copy), written);
    EXPECT_EQ(copy.GetSortMode(), kParticleSortDistance);
    EXPECT_EQ(copy.GetSortBias(), 3.0f);
    // The sort mode is stored right after the sorting fudge.
    std::uint8_t fudgeThenSortMode[8];
    const float fudge = 3.0f;
    const std::int32_t sortMode = kParticleSortDistance;
    std::memcpy(fudgeThenSortMode, &fudge, 4);
    std::memcpy(fudgeThenSortMode + 4, &sortMode, 4);
    EXPECT_NE(std::search(written.begin(), written.end(), std::begin(fudgeThenSortMode), std::end(fudgeThenSortMode)),
              written.end());

    copy.SetMaxParticleSize(-1.0f);
    // A size below zero has no meaning for the clamp, so after the check it must be 0.
    copy.CheckConsistency();
    EXPECT_EQ(copy.GetMaxParticleSize(), 0.0f);
    // Both renderers were made without a game object, so the test destroys them itself.
    DestroyObjectLocked(&renderer);
    DestroyObjectLocked(&copy);
}
} // namespace
