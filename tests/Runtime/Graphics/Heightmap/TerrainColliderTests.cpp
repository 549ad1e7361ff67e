/*
 * Checks the terrain collider through a live physics scene: tests build terrain data, attach a
 * collider to a game object, then probe with vertical rays, shape ids and actor counts. The first
 * fixture covers the heightmap's own shape, and the derived one adds the capsule actors made for
 * trees. Setting the terrain data is what builds the shape, so terrain sizes, heights, prototypes
 * and trees are in place before that call in most tests. The scene, the playing flag and the
 * heightmap's collider count are shared state, which is why actor counts are compared with a
 * number taken earlier in the same test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// Tree actors are made just while the playing flag is set, so the fixture turns it on for each
// test and puts the old value back afterwards.
class TerrainColliderTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        m_WasPlaying = GetPlayingFlag();
        SetPlayingFlag(true);
    }
    void TearDown() override
    {
        // The base teardown runs while the flag is still on, so objects are taken down in the same
        // mode they were built in.
        TerrainTest::TearDown();
        SetPlayingFlag(m_WasPlaying);
    }

    // 33 x 33 over 32 x 32, height scale 32.766: sample (x, y) = 1000 x is
    // world height x, and (5, 7) is raised three units more.
    TerrainData& RampTerrain()
    {
        TerrainData& terrain = MakeTerrain();
        terrain.GetHeightmap().SetSize(Vector3f(32, 32.766f, 32));
        // Heights are passed as fractions of the height scale. At x = 16 the fraction is 16000 /
        // 32766, and times 32.766 that gives 16. The raised sample becomes 8000 / 32766, so it
        // stands at 8 instead of 5.
        FillHeights(terrain, [](int x, int y) { return (1000.0f * x + (x == 5 && y == 7 ? 3000.0f : 0.0f)) / 32766; });
        return terrain;
    }

    // On a game object of its own; with a probe the object can hear the terrain and report messages.
    TerrainCollider& AddTerrainCollider(TerrainData* terrain, bool withProbe = false)
    {
        GameObject& object = withProbe ? MakeObject({"Transform", "TerrainChangeProbe", "TerrainCollider"})
                                       : MakeObject({"Transform", "TerrainCollider"});
        auto& collider = *object.QueryComponent<TerrainCollider>();
        // Without terrain data the collider is left unset, so a test can change flags or messages
        // first and trigger the build itself later.
        if (terrain != nullptr)
            collider.SetTerrainData(terrain->GetInstanceID());
        return collider;
    }

    // Where a vertical ray from high above (x, z) meets the physics scene; NaN on a miss.
    static float GroundAt(float x, float z)
    {
        physicskit::RaycastHit hit;
        // The ray starts at height 100 and points down, so ground must lie below 100 to be found.
        const physicskit::Ray ray{physicskit::Vec3{x, 100, z}, physicskit::Vec3{0, -1, 0}};
        // The query takes in all shapes, so a tree capsule standing over (x, z) would be hit
        // before the ground.
        if (GetDynamicsScene()->raycastClosestShape(ray, physicskit::AllShapes, hit) == nullptr)
            return std::numeric_limits<float>::quiet_NaN();
        // The impact is in world space, so a terrain object that has been moved shifts the result
        // as well.
        return hit.worldImpact.y;
    }

    // An inactive prefab whose capsule collider gives the trees their sizes.
    GameObject& CapsulePrefab(float radius, float height, const Vector3f& center, int layer = 0)
    {
        GameObject& prefab = MakeObject({"Transform", "CapsuleCollider"}, false);
        auto& capsule = *prefab.QueryComponent<CapsuleCollider>();
        capsule.SetRadius(radius);
        capsule.SetHeight(height);
        capsule.SetCenter(center);
        prefab.SetLayer(layer);
        return prefab;
    }

    // The position is a fraction of the terrain's size, not a world position: 0.5 on an axis 32
    // long ends up at 16. The index picks a prototype by the order of the AddPrototype calls and
    // is not checked here, so tests can pass -1 or one past the end. Trees must be added before
    // the collider is built, as nothing here tells a collider about them.
    static void AddTree(TerrainData& terrain, const Vector3f& position, float width, float height, int index)
    {
        TreeInstance tree;
        tree.position = position;
        tree.widthScale = width;
        tree.heightScale = height;
        tree.index = index;
        terrain.GetTreeDatabase().GetInstances().push_back(tree);
    }

    // The first call makes prototype 0, the next one prototype 1. A null prefab is stored as it
    // is, which gives a slot that exists but has nothing to copy.
    static void AddPrototype(TerrainData& terrain, GameObject* prefab)
    {
        TreePrototype prototype;
        prototype.prefab = prefab;
        terrain.GetTreeDatabase().GetTreePrototypes().push_back(prototype);
    }

private:
    // Holds the playing flag as it was before SetUp, so that TearDown can restore it.
    bool m_WasPlaying = true;
};

TEST_F(TerrainColliderTest, CollidesOnTheHeightmapsTrianglesAtTheObjectsPosition)
{
    TerrainData& terrain = RampTerrain();
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetTerrainData(), &terrain);
    // On the plain ramp the height equals x, even between samples, so 16.25 is expected at x =
    // 16.25.
    EXPECT_NEAR(GroundAt(16.25f, 5), 16.25f, 1e-3f);
    // The inverse size is one over the terrain's full extent on each axis, not one over the sample
    // spacing, which would be 1 here for x and z.
    EXPECT_NEAR(collider.GetInverseSize().x, 1.0f / 32, 1e-7f);
    EXPECT_NEAR(collider.GetInverseSize().y, 1.0f / 32.766f, 1e-7f);
    EXPECT_NEAR(collider.GetInverseSize().z, 1.0f / 32, 1e-7f);

    // Around the raised sample (5, 7), on both triangles of its cells.
    const float points[][2] = {{4.6f, 6.2f}, {4.2f, 6.6f}, {5.3f, 7.8f}, {5.9f, 7.1f}, {4.5f, 6.5f}, {20.1f, 31.9f}};
    const Heightmap& heightmap = terrain.GetHeightmap();
    Transform& transform = *collider.GetGameObject()->QueryComponent<Transform>();
    // Dividing by 32 turns world units into the fractions the heightmap takes. The point (4.6,
    // 6.2) lies in cell (4, 6), whose far corner is the raised sample, so a cell split along the
    // wrong diagonal would give another height than the heightmap does.
    for (const auto& p : points)
        EXPECT_NEAR(GroundAt(p[0], p[1]), heightmap.GetInterpolatedHeight(p[0] / 32, p[1] / 32), 1e-3f)
            << p[0] << ", " << p[1];

    // The object turns by 60 degrees around the vertical axis, yet the same heights are expected
    // at the same places: the collider follows the object's position and ignores its rotation.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), std::numbers::pi_v<float> / 3));
    for (const auto& p : points)
        EXPECT_NEAR(GroundAt(p[0], p[1]), heightmap.GetInterpolatedHeight(p[0] / 32, p[1] / 32), 1e-3f)
            << "rotated " << p[0] << ", " << p[1];

    // Moving the object by 10 along x moves the ground with it, so the ray goes down at x + 10
    // while the heightmap is still asked at x.
    transform.SetPosition(Vector3f(10, 0, 0));
    for (const auto& p : points)
        EXPECT_NEAR(GroundAt(p[0] + 10, p[1]), heightmap.GetInterpolatedHeight(p[0] / 32, p[1] / 32), 1e-3f)
            << "moved " << p[0] << ", " << p[1];
    // The terrain now begins at x = 10, so a ray at x = 5 finds nothing. A shape left behind at
    // the old place would be hit here.
    EXPECT_TRUE(std::isnan(GroundAt(5, 5)));
}

// The coordinate a script's hit reports, through the physics access the
// engine installs.
TEST_F(TerrainColliderTest, ARayHitsTextureCoordinateIsItsPlaceOnTheTerrain)
{
    TerrainData& terrain = RampTerrain();
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    // All three offsets differ from zero, so a coordinate worked out from the world position alone
    // would come out wrong.
    collider.GetGameObject()->QueryComponent<Transform>()->SetPosition(Vector3f(100, 5, 50));
    RaycastHit hit;
    ASSERT_TRUE(Raycast(Ray(Vector3f(110.25f, 100, 70.75f), Vector3f(0, -1, 0)), 1000.0f, hit, -1));
    ASSERT_EQ(hit.collider, &collider);
    const Vector2f texCoord = CalculateRaycastTexCoord(hit.collider, hit.barycentricCoordinate, hit.point, hit.faceID, 0);
    // The object's position is taken off and the rest divided by the size: (110.25 - 100) / 32 =
    // 0.3203125 for x, and (70.75 - 50) / 32 = 0.6484375 for the second coordinate, which comes
    // from z.
    EXPECT_FLOAT_EQ(texCoord.x, 0.3203125f);
    EXPECT_FLOAT_EQ(texCoord.y, 0.6484375f);
}

TEST_F(TerrainColliderTest, OnlyAnotherTerrainDataRebuildsTheShape)
{
    TerrainData& first = RampTerrain();
    TerrainData& second = MakeTerrain();
    TerrainCollider& collider = AddTerrainCollider(&first);
    // The id is kept rather than the pointer, because a new shape may be given the address of a
    // released one.
    const std::uint32_t shape = collider.GetShape()->id();
    // Setting the terrain data it already has must change nothing: the shape stays and the
    // heightmap does not count the collider twice.
    collider.SetTerrainData(first.GetInstanceID());
    EXPECT_EQ(collider.GetShape()->id(), shape);
    EXPECT_EQ(first.GetHeightmap().GetColliderCount(), 1u);

    // Switching moves the registration as well as the shape: the first heightmap's count falls to
    // 0 and the second's rises to 1. The second terrain is flat, so the ground at x = 16.25 drops
    // from 16.25 to 0.
    collider.SetTerrainData(second.GetInstanceID());
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_NE(collider.GetShape()->id(), shape);
    EXPECT_EQ(first.GetHeightmap().GetColliderCount(), 0u);
    EXPECT_EQ(second.GetHeightmap().GetColliderCount(), 1u);
    EXPECT_NEAR(GroundAt(16.25f, 5), 0.0f, 1e-3f);

    // Instance id 0 stands for no terrain data, which releases the shape and takes the collider
    // off the heightmap's count.
    collider.SetTerrainData(0);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(second.GetHeightmap().GetColliderCount(), 0u);

    // A disabled collider keeps no shape, whatever terrain it is given.
    collider.SetEnabled(false);
    collider.SetTerrainData(first.GetInstanceID());
    EXPECT_EQ(collider.GetShape(), nullptr);
    // Enabling builds the shape from the terrain data that was set while the collider was
    // disabled, so the reference is kept even when no shape is made.
    collider.SetEnabled(true);
    EXPECT_NE(collider.GetShape(), nullptr);
}

TEST_F(TerrainColliderTest, HeightChangesRebuildEveryColliderOnTheHeightmapOnce)
{
    TerrainData& terrain = MakeTerrain();
    TerrainCollider& a = AddTerrainCollider(&terrain);
    TerrainCollider& b = AddTerrainCollider(&terrain);
    const std::uint32_t shapeA = a.GetShape()->id();
    const std::uint32_t shapeB = b.GetShape()->id();
    const std::uint32_t actorsBefore = GetDynamicsScene()->getNbActors();
    const float raised = 0.5f;
    // One sample at (3, 4) is enough to replace the shapes of both colliders, without any call on
    // the colliders themselves.
    ASSERT_TRUE(terrain.GetHeightmap().SetHeights(3, 4, 1, 1, &raised, false));
    ASSERT_NE(a.GetShape(), nullptr);
    ASSERT_NE(b.GetShape(), nullptr);
    EXPECT_NE(a.GetShape()->id(), shapeA);
    EXPECT_NE(b.GetShape()->id(), shapeB);
    EXPECT_EQ(terrain.GetHeightmap().GetColliderCount(), 2u);
    // Each rebuild swaps one actor for another, so an unchanged total shows that no old actor was
    // left in the scene.
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actorsBefore);
    EXPECT_NEAR(GroundAt(3, 4), 0.5f, 1e-3f);

    // With one unit between samples, 33 samples reach to 32 and 65 reach to 64. The ray at (60,
    // 60) therefore hits just if the shapes were rebuilt at the new resolution.
    terrain.GetHeightmap().SetResolution(65);
    EXPECT_EQ(terrain.GetHeightmap().GetColliderCount(), 2u);
    EXPECT_NEAR(GroundAt(60, 60), 0.0f, 1e-3f);
}

TEST_F(TerrainColliderTest, OnlyTheDestroyedFlagReleasesTheShape)
{
    TerrainData& terrain = MakeTerrain();
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    // None of these values may release the shape, not even 255 with its low eight bits all set, or
    // 257, which is 256 + 1.
    for (int flags : {1, 257, 8, 255})
    {
        MessageData data = MessageData::FromInt(flags);
        collider.GetGameObject()->SendMessageToComponents(kOnTerrainChanged, data);
        EXPECT_NE(collider.GetShape(), nullptr) << flags;
    }
    MessageData destroyed = MessageData::FromInt(kTerrainDataDestroyed);
    // The message goes through the game object, the same way the other flags were sent, so the
    // value alone makes the difference.
    collider.GetGameObject()->SendMessageToComponents(kOnTerrainChanged, destroyed);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(terrain.GetHeightmap().GetColliderCount(), 0u);
}

TEST_F(TerrainColliderTest, ATerrainDataDestroyedUnderItsUserTakesTheShapeAlong)
{
    TerrainData& terrain = RampTerrain();
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    // Being a user is what lets the game object hear of the destruction. Without it the collider
    // would not be told to drop its shape.
    terrain.AddUser(collider.GetGameObject());
    const std::uint32_t actorsBefore = GetDynamicsScene()->getNbActors();
    // The reference to the terrain is dangling after this call, so the checks below ask the
    // collider and the scene instead.
    DestroySingleObject(&terrain);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actorsBefore - 1);
    EXPECT_TRUE(std::isnan(GroundAt(16, 5)));
    // A later rebuild finds no terrain data behind the stored reference and must end without a
    // shape rather than fail.
    collider.ReCreate();
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST_F(TerrainColliderTest, IllegalSizesAreRefusedWithTheCollidersMessage)
{
    TerrainData& terrain = MakeTerrain();
    // A negative height is accepted by the heightmap and refused later, when the collider tries to
    // build its shape.
    terrain.GetHeightmap().SetSize(Vector3f(32, -5, 32));
    // The capture has to exist before the collider is added, since the message is logged during
    // that build.
    LogCapture log;
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it."));
    // A refused collider is not counted by the heightmap, so later height changes have no shape of
    // it to rebuild.
    EXPECT_EQ(terrain.GetHeightmap().GetColliderCount(), 0u);
}

TEST_F(TerrainColliderTest, StoresItsTerrainDataAndTreeFlagAfterTheColliderFields)
{
    TerrainCollider& collider = AddTerrainCollider(nullptr);
    std::vector<std::uint8_t> bytes = WriteObjectBytes(collider);
    // The nine bytes at the end are an eight byte reference to the terrain data and one byte for
    // the tree flag.
    ASSERT_GE(bytes.size(), 9u);
    // The tree flag is on by default, and the reference before it is all zeros because no terrain
    // data was set.
    EXPECT_EQ(bytes.back(), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 9, bytes.end() - 1), std::vector<std::uint8_t>(8, 0));
    // The collider's own fields end aligned.
    EXPECT_EQ((bytes.size() - 9) % 4, 0u);
    // Changing the last byte and reading the object back shows that reading uses the same place as
    // writing.
    bytes.back() = 0;
    ReadObjectBytes(collider, bytes);
    EXPECT_FALSE(collider.GetCreateTreeColliders());
}

// Adds trees to the fixture. Shapes are looked up by their place in the collider's list, which
// matches the order of the trees as long as none is skipped.
class TerrainTreeColliderTest : public TerrainColliderTest
{
protected:
    // A flat 33 x 33 terrain over 32 x 32 with one capsule prototype
    // (radius 0.5, height 2, centre (0, 1, 0)).
    TerrainData& Forest()
    {
        TerrainData& terrain = MakeTerrain();
        terrain.GetHeightmap().SetSize(Vector3f(32, 10, 32));
        // The prefab is put on layer 3, so that a group copied from the layer can be told from the
        // default of 0.
        AddPrototype(terrain, &CapsulePrefab(0.5f, 2, Vector3f(0, 1, 0), 3));
        return terrain;
    }

    static const physicskit::CapsuleShape& Capsule(const TerrainCollider& collider, std::size_t tree)
    {
        return *collider.GetTreeShapes().at(tree)->isCapsule();
    }
};

TEST_F(TerrainTreeColliderTest, EachTreeGetsAStaticCapsuleScaledFromItsPrototype)
{
    TerrainData& terrain = Forest();
    AddPrototype(terrain, &CapsulePrefab(1, 2, Vector3f(0.5f, 0, 0)));
    AddTree(terrain, Vector3f(0.5f, 0, 0.5f), 1, 1, 0);
    AddTree(terrain, Vector3f(0.25f, 0.5f, 0), 1, 1, 1);
    // A negative width tests that the radius is scaled by the size of the factor and not by its
    // sign.
    AddTree(terrain, Vector3f(0, 0, 1), -2, 3, 0);
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    ASSERT_EQ(collider.GetTreeShapes().size(), 3u);

    // The position is the tree's place plus the scaled capsule centre, and the height is the
    // straight part without the round ends. Tree 0: 2 - 2 * 0.5 = 1. Tree 1: 2 - 2 * 1 = 0, raised
    // to 0.00001, at x = 0.25 * 32 + 0.5 = 8.5. Tree 2: radius 2 * 0.5 = 1, height 2 * 3 - 2 * 1 =
    // 4, centre at 1 * 3 = 3.
    struct Expected {
        Vector3f position;
        float height, radius;
    } expected[] = {
        {Vector3f(16, 1, 16), 1.0f, 0.5f},
        {Vector3f(8.5f, 5, 0), 0.00001f, 1.0f},
        {Vector3f(0, 3, 32), 4.0f, 1.0f},
    };
    for (std::size_t i = 0; i < 3; ++i)
    {
        const physicskit::CapsuleShape& capsule = Capsule(collider, i);
        const physicskit::Vec3 position = capsule.getActor().getGlobalPosition();
        EXPECT_NEAR(position.x, expected[i].position.x, 1e-5f) << i;
        EXPECT_NEAR(position.y, expected[i].position.y, 1e-5f) << i;
        EXPECT_NEAR(position.z, expected[i].position.z, 1e-5f) << i;
        // The tolerance is smaller than the least height of 0.00001, so a height of zero would not
        // pass for it.
        EXPECT_NEAR(capsule.getHeight(), expected[i].height, 1e-7f) << i;
        EXPECT_NEAR(capsule.getRadius(), expected[i].radius, 1e-7f) << i;
        EXPECT_FALSE(capsule.getActor().isDynamic()) << i;
        // Tree capsules point back to the terrain collider, so a hit on a tree is reported as a
        // hit on the terrain.
        EXPECT_EQ(capsule.userData, &collider) << i;
    }
    // The shape's group comes from the prefab's layer, so trees of one terrain can be on different
    // layers.
    EXPECT_EQ(Capsule(collider, 0).getGroup(), 3);
    EXPECT_EQ(Capsule(collider, 1).getGroup(), 0);
}

TEST_F(TerrainTreeColliderTest, TreesWithoutAPrototypeOrCapsuleAreSkipped)
{
    TerrainData& terrain = Forest();
    // Prototype 0 has a capsule, 1 has no collider and 2 has no prefab. Indices 3 and -1 used
    // below lie outside the list on either side.
    AddPrototype(terrain, &MakeObject({"Transform"}, false));
    AddPrototype(terrain, nullptr);
    AddTree(terrain, Vector3f(0.1f, 0, 0.1f), 1, 1, 0);
    AddTree(terrain, Vector3f(0.2f, 0, 0.1f), 1, 1, 3);
    AddTree(terrain, Vector3f(0.3f, 0, 0.1f), 1, 1, 1);
    AddTree(terrain, Vector3f(0.4f, 0, 0.1f), 1, 1, 2);
    AddTree(terrain, Vector3f(0.5f, 0, 0.1f), 1, 1, -1);
    AddTree(terrain, Vector3f(0.6f, 0, 0.1f), 1, 1, 0);
    LogCapture log;
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    // Four trees are skipped but the message is logged twice, so some of them are passed over
    // silently.
    EXPECT_EQ(log.Messages(), std::vector<std::string>(2, "Prototype for tree missing."));
    ASSERT_EQ(collider.GetTreeShapes().size(), 2u);
    // Skipped trees leave no gaps in the list: the second shape belongs to the sixth tree, at 0.6
    // * 32 = 19.2. A shape's index is therefore not a tree's index.
    EXPECT_NEAR(collider.GetTreeShapes()[1]->getActor().getGlobalPosition().x, 0.6f * 32, 1e-4f);
}

TEST_F(TerrainTreeColliderTest, NoTreeActorsOutsidePlayOrWhenSwitchedOff)
{
    TerrainData& terrain = Forest();
    AddTree(terrain, Vector3f(0.5f, 0, 0.5f), 1, 1, 0);
    // The flag is read when the collider is built, so it must be off before the collider is added.
    SetPlayingFlag(false);
    EXPECT_TRUE(AddTerrainCollider(&terrain).GetTreeShapes().empty());
    SetPlayingFlag(true);

    TerrainCollider& switchedOff = AddTerrainCollider(nullptr);
    std::vector<std::uint8_t> bytes = WriteObjectBytes(switchedOff);
    // The last stored byte is the tree flag, and it is cleared before any terrain data is set so
    // that the first build already sees it off.
    bytes.back() = 0;
    ReadObjectBytes(switchedOff, bytes);
    switchedOff.SetTerrainData(terrain.GetInstanceID());
    ASSERT_NE(switchedOff.GetShape(), nullptr);
    EXPECT_TRUE(switchedOff.GetTreeShapes().empty());
}

TEST_F(TerrainTreeColliderTest, TheActorGroupFollowsTheTerrainObjectsContactMessages)
{
    struct Case {
        int supported;
        // With both messages supported the group is 2, the same as for stay alone, so stay takes
        // precedence over enter and exit.
        std::uint16_t group;
    } cases[] = {{0, 0}, {GameObject::kSupportsCollisionEnterExit, 1}, {GameObject::kSupportsCollisionStay, 2},
                 {GameObject::kSupportsCollisionStay | GameObject::kSupportsCollisionEnterExit, 2}};
    TerrainData& terrain = Forest();
    AddTree(terrain, Vector3f(0.5f, 0, 0.5f), 1, 1, 0);
    for (const Case& c : cases)
    {
        // The collider starts without terrain data because the group is chosen when the tree
        // actors are made. The probe's messages must be set and gathered by the object before
        // that.
        TerrainCollider& collider = AddTerrainCollider(nullptr, true);
        GameObject& object = *collider.GetGameObject();
        object.QueryComponent<TerrainChangeProbe>()->supportedMessages = c.supported;
        object.UpdateSupportedMessages();
        collider.SetTerrainData(terrain.GetInstanceID());
        ASSERT_EQ(collider.GetTreeShapes().size(), 1u) << c.supported;
        // This is the actor's group, which depends on the terrain object. It is separate from the
        // shape's group, which holds the prefab's layer.
        EXPECT_EQ(collider.GetTreeShapes()[0]->getActor().getGroup(), c.group) << c.supported;
    }
}

TEST_F(TerrainTreeColliderTest, AFailedTreeActorReleasesEveryTreeActor)
{
    TerrainData& terrain = Forest();
    AddTree(terrain, Vector3f(0.2f, 0, 0.5f), 1, 1, 0);
    AddTree(terrain, Vector3f(0.4f, 0, 0.5f), 1, 1, 0);
    // An infinite width gives an infinite radius, which makes this actor fail after two good ones
    // already exist and with another good tree still to come.
    AddTree(terrain, Vector3f(0.6f, 0, 0.5f), std::numeric_limits<float>::infinity(), 1, 0);
    AddTree(terrain, Vector3f(0.8f, 0, 0.5f), 1, 1, 0);
    const std::uint32_t actorsBefore = GetDynamicsScene()->getNbActors();
    LogCapture log;
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    EXPECT_TRUE(log.Contains("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?"));
    EXPECT_TRUE(collider.GetTreeShapes().empty());
    EXPECT_NE(collider.GetShape(), nullptr);
    // The one actor more is the terrain's own. The two tree actors made before the failure are
    // gone, and the ground still collides.
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actorsBefore + 1);
}

TEST_F(TerrainTreeColliderTest, TreeActorsGoWithTheShapeAndWithTheCollider)
{
    TerrainData& terrain = Forest();
    AddTree(terrain, Vector3f(0.2f, 0, 0.5f), 1, 1, 0);
    AddTree(terrain, Vector3f(0.4f, 0, 0.5f), 1, 1, 0);
    const std::uint32_t actorsBefore = GetDynamicsScene()->getNbActors();
    TerrainCollider& collider = AddTerrainCollider(&terrain);
    // One actor for the terrain and one for each of the two trees.
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actorsBefore + 3);
    collider.ReCreate();
    // Building again must release the old tree actors too, or the count would grow beyond three.
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actorsBefore + 3);
    collider.Cleanup();
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actorsBefore);

    TerrainCollider& other = AddTerrainCollider(&terrain);
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actorsBefore + 3);
    // Destroying the game object has to clear the same three actors without an explicit Cleanup
    // call.
    DestroyObjectImmediately(other.GetGameObject());
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actorsBefore);
}
