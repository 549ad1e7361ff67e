/*
 * Casts rays into small scenes and checks which shape is hit, where, and with what normal. Targets
 * are mostly boxes on the z axis with rays from the origin, so a distance is the box's centre
 * minus its half extent. The closest, any and all queries are covered, along with the filters they
 * share: group mask, distance limit, static or dynamic type, and the flag that hides a shape from
 * rays.
 */
#include "KitFixture.h"

namespace physicskit::test {

using RaycastTest = KitTest;

TEST_F(RaycastTest, ClosestHitOnABoxFace)
{
    Actor* box = staticBox(Vec3{1, 1, 1}, at(0, 0, 10));
    RaycastHit hit;
    Shape* shape = scene->raycastClosestShape(Ray{Vec3{}, Vec3{0, 0, 1}}, AllShapes, hit, 0xffffffffu, 100.0f);
    ASSERT_EQ(shape, box->getShapes()[0].get());
    // The box is centred at z = 10 with half extent 1, so its near face is at 9 and faces back
    // along the ray.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3);
    EXPECT_NEAR(hit.worldImpact.z, 9.0f, 1e-3);
    EXPECT_NEAR(hit.worldNormal.z, -1.0f, 1e-3);
    EXPECT_EQ(hit.shape, shape);
}

// Boxes are hit exactly, in the box's own frame: a turned box, a slanted
// ray onto a face, and the misses at a slab's edge.
TEST_F(RaycastTest, BoxHitsAreExactInTheBoxFrame)
{
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        bool hits;
        float distance;
        Vec3 normal;
    };
    const float slant = 0.70710678f;
    // The turned box spans z 8 to 12 and y -0.5 to 0.5. The slanted ray drops 4.5 from y = 5 to
    // the top, which takes 4.5 / 0.7071 = 6.364 along the ray and lands at z = 10.5, inside the
    // face. A start at y = 0.75 passes above the box, and a limit of 7.5 ends before z = 8.
    const Case cases[] = {
        {"turned box: its long side faces the ray", Vec3{0, 0, 0}, Vec3{0, 0, 1}, 100, true, 8.0f, Vec3{0, 0, -1}},
        {"slanted ray onto the top", Vec3{0, 5, 6}, Vec3{0, -slant, slant}, 100, true, 6.3639610f, Vec3{0, 1, 0}},
        {"parallel to a face, outside its slab", Vec3{0, 0.75f, 0}, Vec3{0, 0, 1}, 100, false, 0, Vec3{}},
        {"pointing away", Vec3{0, 0, 0}, Vec3{0, 0, -1}, 100, false, 0, Vec3{}},
        {"too short", Vec3{0, 0, 0}, Vec3{0, 0, 1}, 7.5f, false, 0, Vec3{}},
    };
    // Half extents (2, 0.5, 1) turned a quarter about y: (1, 0.5, 2) in the world.
    Mat34 pose = at(0, 0, 10);
    // Only the entries that mix x and z change, so the y axis keeps what at() gave it.
    pose.M.m[0][0] = 0;
    pose.M.m[0][2] = 1;
    pose.M.m[2][0] = -1;
    pose.M.m[2][2] = 0;
    Actor* box = staticBox(Vec3{2, 0.5f, 1}, pose);
    for (const Case& c : cases) {
        RaycastHit hit;
        Shape* shape = scene->raycastClosestShape(Ray{c.origin, c.direction}, AllShapes, hit, 0xffffffffu, c.maxDistance);
        // Stops the test on a wrong outcome, so the checks below never use a null shape. Expected
        // misses skip them, as their distance and normal are only placeholders.
        ASSERT_EQ(shape != nullptr, c.hits) << c.name;
        if (!c.hits)
            continue;
        EXPECT_EQ(shape, box->getShapes()[0].get()) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5) << c.name;
        EXPECT_NEAR(hit.worldNormal.x, c.normal.x, 1e-6) << c.name;
        EXPECT_NEAR(hit.worldNormal.y, c.normal.y, 1e-6) << c.name;
        EXPECT_NEAR(hit.worldNormal.z, c.normal.z, 1e-6) << c.name;
        EXPECT_NEAR(hit.worldImpact.z, c.origin.z + c.direction.z * c.distance, 1e-5) << c.name;
    }
    RaycastHit inside;
    EXPECT_EQ(scene->raycastClosestShape(Ray{Vec3{0, 0, 10}, Vec3{0, 0, 1}}, AllShapes, inside), nullptr)
        << "a ray starting inside the box leaves it unhit, as before";
}

TEST_F(RaycastTest, ClosestHitOnASphereOffAxis)
{
    SphereShapeDesc sphere;
    sphere.radius = 1;
    ActorDesc desc;
    desc.globalPose = at(0, 0, 10);
    desc.shapes.push_back(&sphere);
    scene->createActor(desc);
    RaycastHit hit;
    ASSERT_NE(scene->raycastClosestShape(Ray{Vec3{0, 0.6f, 0}, Vec3{0, 0, 1}}, AllShapes, hit), nullptr);
    // At 0.6 off the axis the ray meets the unit sphere sqrt(1 - 0.36) = 0.8 before its centre, so
    // the distance is 10 - 0.8 = 9.2 and the normal is (0, 0.6, -0.8).
    EXPECT_NEAR(hit.distance, 9.2f, 1e-3);
    EXPECT_NEAR(hit.worldNormal.y, 0.6f, 1e-3);
    EXPECT_NEAR(hit.worldNormal.z, -0.8f, 1e-3);
}

TEST_F(RaycastTest, MasksDistancesAndDirectionsDecideWhetherItHits)
{
    staticBox(Vec3{1, 1, 1}, at(0, 0, 10), 4);
    // The groups value is a bit mask: group 4 is bit 1 << 4. The near face is at 9, so a limit of
    // 8.9 just misses it. A zero direction must give no hit.
    struct Case {
        const char* name;
        Vec3 dir;
        std::uint32_t groups;
        float distance;
        bool hits;
    } cases[] = {
        {"mask with the box's group", {0, 0, 1}, 1u << 4, 100.0f, true},
        {"mask without the box's group", {0, 0, 1}, ~(1u << 4), 100.0f, false},
        {"empty mask", {0, 0, 1}, 0, 100.0f, false},
        {"short of the box", {0, 0, 1}, 0xffffffffu, 8.9f, false},
        {"unlimited distance", {0, 0, 1}, 0xffffffffu, kUnlimited, true},
        {"zero direction", {0, 0, 0}, 0xffffffffu, 100.0f, false},
        {"away from the box", {0, 0, -1}, 0xffffffffu, 100.0f, false},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const Ray ray{Vec3{}, c.dir};
        EXPECT_EQ(scene->raycastClosestShape(ray, AllShapes, hit, c.groups, c.distance) != nullptr, c.hits) << c.name;
        // The yes-or-no query has to agree with the closest-hit query for the same ray and
        // filters.
        EXPECT_EQ(scene->raycastAnyShape(ray, AllShapes, c.groups, c.distance), c.hits) << c.name;
    }
}

TEST_F(RaycastTest, ShapesFlaggedAgainstRaysAreInvisible)
{
    Actor* near = staticBox(Vec3{1, 1, 1}, at(0, 0, 5));
    Actor* far = staticBox(Vec3{1, 1, 1}, at(0, 0, 10));
    // The near box would be hit first at z = 4; with the flag set the ray passes through it to the
    // far one.
    near->getShapes()[0]->setFlag(ShapeFlagDisableRaycasting, true);
    RaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(Ray{Vec3{}, Vec3{0, 0, 1}}, AllShapes, hit), far->getShapes()[0].get());
}

TEST_F(RaycastTest, AllHitsReportsEveryShapeOnTheRay)
{
    staticBox(Vec3{1, 1, 1}, at(0, 0, 5));
    staticBox(Vec3{1, 1, 1}, at(0, 0, 10));
    // Spans x 4 to 6, so the ray along x = 0 misses it and only two hits are expected.
    staticBox(Vec3{1, 1, 1}, at(5, 0, 10));
    struct Collect : UserRaycastReport {
        std::vector<float> distances;
        bool onHit(const RaycastHit& hit) override
        {
            distances.push_back(hit.distance);
            // Returning true lets the query go on to further hits.
            return true;
        }
    } collect;
    EXPECT_EQ(scene->raycastAllShapes(Ray{Vec3{}, Vec3{0, 0, 1}}, collect, AllShapes), 2u);
    // Sorted because the test doesn't rely on the order in which hits are reported.
    std::sort(collect.distances.begin(), collect.distances.end());
    ASSERT_EQ(collect.distances.size(), 2u);
    EXPECT_NEAR(collect.distances[0], 4.0f, 1e-3);
    EXPECT_NEAR(collect.distances[1], 9.0f, 1e-3);
}

TEST_F(RaycastTest, DynamicOrStaticShapeTypesFilterActors)
{
    staticBox(Vec3{1, 1, 1}, at(0, 0, 10));
    // The box was made without a body, so the same ray finds it among static shapes and not among
    // dynamic ones.
    EXPECT_TRUE(scene->raycastAnyShape(Ray{Vec3{}, Vec3{0, 0, 1}}, StaticShapes));
    EXPECT_FALSE(scene->raycastAnyShape(Ray{Vec3{}, Vec3{0, 0, 1}}, DynamicShapes));
}

}  // namespace physicskit::test
