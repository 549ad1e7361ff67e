/*
 * Cooks small meshes into byte streams, loads them through the SDK and checks the result by ray
 * casts, ownership rules and deliberate damage to the bytes. The later tests leave cooking aside
 * and put sweeps and overlap queries to boxes placed so that the expected distance can be worked
 * out by hand. The fixture's cookedQuad() feeds the triangle mesh tests, and the error list in
 * output shows whether a refusal was reported.
 */
#include <cstdlib>

#include "External/physicskit/ConvexMesh.h"
#include "External/physicskit/Cooking.h"
#include "External/physicskit/MeshShapes.h"
#include "External/physicskit/TriangleMesh.h"
#include "KitFixture.h"

namespace physicskit::test {

class CookingTest : public KitTest {
protected:
    // A 2 x 2 quad in the x-z plane at y = 0, as two triangles.
    ByteStream cookedQuad()
    {
        const float points[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
        // Both triangles are wound so that the cross product of their edges points to +y; the ray
        // test relies on this when it expects an upward normal.
        const std::uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
        TriangleMeshDesc desc;
        desc.numVertices = 4;
        desc.numTriangles = 2;
        desc.points = points;
        desc.triangles = triangles;
        ByteStream stream;
        EXPECT_TRUE(CookTriangleMesh(desc, stream));
        return stream;
    }
};

TEST_F(CookingTest, RayOnACookedQuadGivesFaceAndBarycentricCoordinates)
{
    ByteStream stream = cookedQuad();
    TriangleMesh* mesh = sdk->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    TriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    ActorDesc desc;
    desc.globalPose = at(0, 1, 0);
    desc.shapes.push_back(&shape);
    scene->createActor(desc);
    // The two origins fall on opposite sides of the quad's diagonal, so both triangles get hit.
    for (const Vec3 origin : {Vec3{0.3f, 5, -0.6f}, Vec3{-0.5f, 5, 0.7f}}) {
        RaycastHit hit;
        ASSERT_NE(scene->raycastClosestShape(Ray{origin, Vec3{0, -1, 0}}, AllShapes, hit), nullptr);
        EXPECT_NEAR(hit.distance, 4.0f, 1e-3);
        ASSERT_LT(hit.faceID, 2u);
        Vec3 c[3];
        mesh->triangle(hit.faceID, c);
        // u weighs the second corner, v the third, and the first gets the rest. For the ray at
        // (0.3, -0.6) on corners 0, 2, 1 that is u = 0.2, v = 0.45 and w = 0.35, and x = -0.35 +
        // 0.2 + 0.45 = 0.3. The actor is only raised in y, so mesh x and z equal world x and z.
        const float w = 1 - hit.u - hit.v;
        EXPECT_NEAR(w * c[0].x + hit.u * c[1].x + hit.v * c[2].x, hit.worldImpact.x, 1e-4);
        EXPECT_NEAR(w * c[0].z + hit.u * c[1].z + hit.v * c[2].z, hit.worldImpact.z, 1e-4);
        EXPECT_NEAR(hit.worldNormal.y, 1.0f, 1e-4);
    }
}

TEST_F(CookingTest, MeshInUseIsNotReleased)
{
    ByteStream stream = cookedQuad();
    TriangleMesh* mesh = sdk->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    TriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    ActorDesc desc;
    desc.shapes.push_back(&shape);
    Actor* ground = scene->createActor(desc);
    // The shape still refers to the mesh, so this must fail with one error and leave the mesh able
    // to answer the ray below. After the actor is gone the same call adds no error.
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(output.errors.size(), 1u);
    RaycastHit hit;
    EXPECT_NE(scene->raycastClosestShape(Ray{Vec3{0, 1, 0}, Vec3{0, -1, 0}}, AllShapes, hit), nullptr);
    scene->releaseActor(*ground);
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(output.errors.size(), 1u);
}

TEST_F(CookingTest, MeshBuffersComeFromTheCallersAllocator)
{
    // Counts blocks handed out and not yet returned. The std:: prefix matters in the members: a
    // plain malloc or free there would name the member itself and recurse.
    struct Counting : UserAllocator {
        int live = 0, total = 0;
        void* malloc(std::size_t size) override
        {
            ++live;
            ++total;
            return std::malloc(size);
        }
        void* realloc(void* memory, std::size_t size) override { return std::realloc(memory, size); }
        void free(void* memory) override
        {
            --live;
            std::free(memory);
        }
    } counting;
    SDK* own = CreatePhysicsSDK(kSDKVersion, &counting, &output);
    ByteStream stream = cookedQuad();
    TriangleMesh* mesh = own->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_GE(counting.live, 2);
    own->releaseTriangleMesh(*mesh);
    // The separate SDK is still alive here, so zero means that it holds no counted block of its
    // own besides the mesh's.
    EXPECT_EQ(counting.live, 0);
    EXPECT_GE(counting.total, 2);
    own->release();
}

TEST_F(CookingTest, DamagedStreamsAreRefusedWithAReport)
{
    const std::vector<std::uint8_t> good = cookedQuad().bytes();
    // Overwrites four bytes in a fresh copy of the good stream, so a case carries one fault and
    // the cases don't affect each other.
    const auto patched = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // Five header words, six more words and the twelve floats of four vertices come before the
    // indices: 20 + 24 + 48 = 92. This must follow the cooked layout, or the patch for the index
    // case lands on other data.
    const std::size_t indicesAt = 4 * 5 + 4 * 6 + 4 * 12;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong magic", patched(0, 0x12345678)},
        {"wrong version", patched(4, 99)},
        {"convex kind", patched(8, 2)},
        {"more vertices than data", patched(12, 5000)},
        {"huge triangle count", patched(16, 0xffffffffu)},
        {"index out of range", patched(indicesAt, 7)},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 10)},
    };
    for (Case& c : cases) {
        // Cleared for each case, so the count below belongs to this stream alone.
        output.errors.clear();
        ByteStream stream(c.bytes);
        EXPECT_EQ(sdk->createTriangleMesh(stream), nullptr) << c.name;
        EXPECT_EQ(output.errors.size(), 1u) << c.name;
    }
}

TEST_F(CookingTest, ConvexHullOfACubesCornersHasItsVolume)
{
    std::vector<float> points;
    // The three low bits of i are the x, y and z of a corner: i = 5 gives (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        points.insert(points.end(), {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    points.insert(points.end(), {0.5f, 0.5f, 0.5f});  // inside: not part of the hull
    ConvexMeshDesc desc;
    desc.numVertices = 9;
    desc.points = points.data();
    ByteStream stream;
    ASSERT_TRUE(CookConvexMesh(desc, stream));
    ConvexMesh* mesh = sdk->createConvexMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->data().vertices.size(), 8u);
    EXPECT_NEAR(mesh->volume(), 1.0f, 1e-5);
}

TEST_F(CookingTest, CapsuleSweepStopsAtTheBoxFace)
{
    staticBox(Vec3{1, 1, 0.5f}, at(0, 0, 5.5f));
    SweepQueryHit hits[4];
    const Capsule capsule{Segment{Vec3{0, 0, 0}, Vec3{0, 1, 0}}, 0.5f};
    ASSERT_EQ(scene->linearCapsuleSweep(capsule, Vec3{0, 0, 10}, SweepStatics | SweepDynamics, nullptr, 4, hits), 1u);
    // The box face is at z = 5 and the capsule's radius is 0.5, so it touches after 4.5 of the 10
    // units: t is a fraction of the motion, 0.45.
    EXPECT_NEAR(hits[0].t, 0.45f, 1e-3);
}

TEST_F(CookingTest, ActorSweepSkipsItsOwnShapes)
{
    staticBox(Vec3{1, 1, 0.5f}, at(0, 0, 5.5f));
    Actor* ball = dynamicSphere(0.5f, at(0, 0, 0));
    SweepQueryHit hits[2];
    // The sweep starts inside the ball's own shape and includes dynamic actors. With room for two
    // hits, a result of one shows that the ball did not find itself.
    ASSERT_EQ(ball->linearSweep(Vec3{0, 0, 10}, SweepStatics | SweepDynamics, nullptr, 2, hits), 1u);
    EXPECT_NEAR(hits[0].t, 0.45f, 1e-3);
    EXPECT_EQ(hits[0].sweepShape, ball->getShapes()[0].get());
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3);
}

TEST_F(CookingTest, AllHitsSweepReportsAtMostItsRoom)
{
    // The last box is centred at z = 9.96, within the 20 units swept, so the path crosses all 200
    // and only the room of 128 limits the result.
    for (int i = 0; i < 200; ++i)
        staticBox(Vec3{1, 1, 0.01f}, at(0, 0, 2.0f + 0.04f * i));
    std::vector<SweepQueryHit> hits(128);
    const Capsule capsule{Segment{Vec3{0, 0, 0}, Vec3{0, 1, 0}}, 0.5f};
    EXPECT_EQ(scene->linearCapsuleSweep(capsule, Vec3{0, 0, 20}, 11, nullptr, 128, hits.data()), 128u);
    EXPECT_LE(hits[0].t, hits[127].t);
}

TEST_F(CookingTest, OverlapEnumerationReportsEachShapeOnce)
{
    staticBox(Vec3{1, 1, 1}, at(0, 0, 0));
    staticBox(Vec3{1, 1, 1}, at(1.5f, 0, 0));
    staticBox(Vec3{1, 1, 1}, at(20, 0, 0));
    struct Collect : UserEntityReport<Shape*> {
        std::vector<Shape*> shapes;
        bool onEvent(std::uint32_t count, Shape** entities) override
        {
            // Appends, so the result is the same whether the shapes come in one call or several.
            shapes.insert(shapes.end(), entities, entities + count);
            return true;
        }
    } collect;
    // The sphere spans x from -0.3 to 1.7 and meets the first two boxes, which overlap each other;
    // the third begins at x = 19.
    EXPECT_EQ(scene->overlapSphereShapes(Sphere{Vec3{0.7f, 0, 0}, 1.0f}, AllShapes, 0, nullptr, &collect), 2u);
    EXPECT_EQ(collect.shapes.size(), 2u);
    EXPECT_NE(collect.shapes[0], collect.shapes[1]);
    // The centre is 1.5 above the top face at y = 1, so a radius of 1.6 reaches it and 1.4 does
    // not.
    EXPECT_TRUE(scene->checkOverlapSphere(Sphere{Vec3{0, 2.5f, 0}, 1.6f}));
    EXPECT_FALSE(scene->checkOverlapSphere(Sphere{Vec3{0, 2.5f, 0}, 1.4f}));
    EXPECT_TRUE(scene->checkOverlapCapsule(Capsule{Segment{Vec3{10, 0, 0}, Vec3{21, 0, 0}}, 0.1f}));
}

}  // namespace physicskit::test
