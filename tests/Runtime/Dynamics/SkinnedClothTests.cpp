/*
 * Checks a skinned cloth against the physics kit: how its coefficients, fades and accelerations
 * reach the kit cloth, and how vertices travel between the renderer's buffers and the simulation.
 * The fixture builds a renderer with a grid mesh first and adds the cloth last, so each test
 * starts with a built kit cloth. Errors logged on the way are collected in a global list through a
 * log handler, which the fixture installs and removes. Tests then drive the cloth by hand with
 * LateUpdate or the vertex calls and compare its own values with those the kit holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "External/physicskit/Cloth.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/XorShiftRandom.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"

namespace
{
constexpr int kSide = 10;

// Global because the log handler is a plain function with no context argument; SetUp empties it so
// one test's errors don't show in the next.
std::vector<std::string> gSkinnedErrors;

void RecordSkinnedError(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode,
                        int)
{
    // The mode is a set of bits, so a message counts as an error when this bit is set, whatever
    // other bits come with it.
    if ((mode & kLogError) != 0)
        gSkinnedErrors.push_back(message);
}
} // namespace

// A 10 x 10 grid of vertices (100 simulation vertices) on the skinned mesh
// renderer of the cloth's game object, in the cloth scene pool. Physics reads
// the grid through the fake mesh access.
class SkinnedClothTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        gSkinnedErrors.clear();
        SetLogPreprocessHandler(RecordSkinnedError);
        manager->LevelUnloaded();
        Mesh* rendered = MakeMesh(kSide * kSide);
        // The physics side finds the grid by the rendered mesh's instance ID, so the entry must be
        // in place before the cloth is created.
        FakePhysicsMeshes::Mesh& grid = meshes.meshes[rendered->GetInstanceID()];
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                grid.vertices.push_back(Vector3f(0.1f * x, 0, 0.1f * z));
        // Stops one short of the side in both directions: 9 x 9 cells, two triangles each, gives
        // 162 triangles and 486 indices.
        for (std::uint32_t z = 0; z + 1 < kSide; ++z)
            for (std::uint32_t x = 0; x + 1 < kSide; ++x)
            {
                const std::uint32_t i = z * kSide + x;
                // The first cell gives triangles 0, 10, 1 and 1, 10, 11. This winding faces +Y, in
                // agreement with the normals set below.
                grid.indices.insert(grid.indices.end(), {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
            }
        grid.normals.assign(grid.vertices.size(), Vector3f(0, 1, 0));
        GameObject& gameObject = MakeObject({"Transform", "SkinnedMeshRenderer"});
        renderer = gameObject.QueryComponent<SkinnedMeshRenderer>();
        renderer->SetMesh(rendered);
        // Added last, when the renderer already has its mesh and physics can read the grid;
        // otherwise there would be nothing to build the kit cloth from.
        cloth = static_cast<SkinnedCloth*>(AddComponent(gameObject, SkinnedCloth::kClassID, nullptr, nullptr));
    }
    void TearDown() override
    {
        ColliderTest::TearDown();
        // Meshes made by MakeMesh belong to the fixture, not to a game object, so they are
        // destroyed here after the base teardown.
        for (Mesh* mesh : m_Meshes)
            DestroyObjectLocked(mesh);
        manager->LevelUnloaded();
        // Without this, errors of later tests would still be recorded in gSkinnedErrors.
        SetLogPreprocessHandler(nullptr);
    }

    // What the renderer sees of a mesh: its vertex count.
    Mesh* MakeMesh(int vertexCount)
    {
        Mesh* mesh = NewTestObject<Mesh>();
        m_Meshes.push_back(mesh);
        // The positions can all be zero because the simulation takes its vertices from the fake
        // physics mesh. A mesh made here has no such entry until a test adds one.
        const std::vector<Vector3f> vertices(static_cast<std::size_t>(vertexCount), Vector3f(0, 0, 0));
        mesh->SetVertices(vertices.data(), static_cast<std::uint32_t>(vertexCount));
        return mesh;
    }

    // Needs a built kit cloth: the pointer is dereferenced without a check.
    physicskit::Cloth& Kit() const { return *cloth->GetKitCloth(); }

    FakePhysicsMeshes meshes;
    SkinnedMeshRenderer* renderer = nullptr;
    SkinnedCloth* cloth = nullptr;

private:
    std::vector<Mesh*> m_Meshes;
};

TEST_F(SkinnedClothTest, EveryVertexGetsTheDefaultCoefficientAndTheRendererIsLinked)
{
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(renderer->GetCloth(), cloth);
    ASSERT_EQ(cloth->GetCoefficients().size(), 100u);
    const physicskit::ClothConstrainCoefficients& first = cloth->GetCoefficients()[0];
    EXPECT_EQ(first.maxDistance, 0.05f);
    EXPECT_EQ(first.maxDistanceBias, 0.0f);
    EXPECT_EQ(first.collisionSphereRadius, 0.5f);
    EXPECT_EQ(first.collisionSphereDistance, 0.0f);
    // A new cloth starts with collision switched off in the kit.
    EXPECT_NE(Kit().getFlags() & physicskit::ClothFlagDisableCollision, 0u);
}

TEST_F(SkinnedClothTest, CoefficientsOfTheWrongCountAreRefused)
{
    // One more than the 100 vertices. The whole array is refused, so even the first coefficient
    // keeps 0.05 instead of taking 0.3.
    std::vector<physicskit::ClothConstrainCoefficients> tooMany(101, {0.3f, 0, 0, 0});
    cloth->SetCoefficients(tooMany);
    EXPECT_EQ(gSkinnedErrors, std::vector<std::string>{"Number of coefficients must match number of vertices!"});
    EXPECT_EQ(cloth->GetCoefficients()[0].maxDistance, 0.05f);
}

TEST_F(SkinnedClothTest, TheKitGetsMaxDistancesScaledByTheBlend)
{
    // A fade of zero length is finished by the next LateUpdate, so the blend is 1 here and the kit
    // gets 0.2 x 1 = 0.2.
    cloth->SetEnabledFading(true, 0);
    cloth->LateUpdate();
    std::vector<physicskit::ClothConstrainCoefficients> coefficients(100, {0.2f, 0, 0, 0});
    cloth->SetCoefficients(coefficients);
    EXPECT_FLOAT_EQ(Kit().getConstrainCoefficients()[0].maxDistance, 0.2f);

    // A completed fade-out: the kit's distances drop with the blend, the stored ones stay.
    cloth->SetEnabledFading(false, 0);
    cloth->LateUpdate();
    EXPECT_EQ(cloth->GetBlend(), 0.0f);
    // The end of a fade-out also disables the cloth and unlinks it from the renderer, as the last
    // check shows.
    EXPECT_FALSE(cloth->GetEnabled());
    EXPECT_EQ(Kit().getConstrainCoefficients()[0].maxDistance, 0.0f);
    EXPECT_EQ(cloth->GetCoefficients()[0].maxDistance, 0.2f);
    EXPECT_EQ(renderer->GetCloth(), nullptr);
}

TEST_F(SkinnedClothTest, AStillCharacterHandsOnlyTheExternalAndRandomAccelerations)
{
    cloth->SetExternalAcceleration(Vector3f(0, 0, 3));
    cloth->SetRandomAcceleration(Vector3f(1, 0, 0));
    // The random generator is shared by cloths, so it is seeded right before the update that draws
    // from it; this makes the expected x repeatable.
    Cloth::GetSharedRandom().SetSeed(1);
    cloth->LateUpdate();
    // The random acceleration has only an x part of 1, which a drawn factor scales to about
    // -0.99937. Its y and z parts are zero, so y stays 0 and z is the external 3 alone.
    EXPECT_NEAR(Kit().getExternalAcceleration().x, -0.99937f, 1e-5f);
    EXPECT_EQ(Kit().getExternalAcceleration().y, 0.0f);
    EXPECT_EQ(Kit().getExternalAcceleration().z, 3.0f);
}

TEST_F(SkinnedClothTest, SkinnedVerticesGoInAndSimulatedOnesComeBack)
{
    // The same grid raised to y = 1, so accepted input can be told from the cloth's starting
    // vertices at y = 0. Vertex 42 is column 2 of row 4: (0.2, 1, 0.4).
    std::vector<Vector3f> positions(100), normals(100, Vector3f(0, 1, 0));
    for (int i = 0; i < 100; ++i)
        positions[i] = Vector3f(0.1f * (i % kSide), 1, 0.1f * (i / kSide));
    cloth->SetSkinnedVertices(positions.data(), normals.data(), nullptr, sizeof(Vector3f));
    EXPECT_EQ(cloth->GetVertices()[42], positions[42]);

    // Clears the buffer so that a match afterwards can only come from the write-back. That call
    // takes no pointer: it writes to the buffer handed over above, which must still be alive and
    // in place.
    for (Vector3f& p : positions)
        p = Vector3f(0, 0, 0);
    cloth->WriteBackSkinnedVertices();
    EXPECT_EQ(positions[42], cloth->GetVertices()[42]);
}

TEST_F(SkinnedClothTest, ABufferOfAnotherLengthIsNeitherReadNorWritten)
{
    // The renderer's new mesh of 50 vertices is one physics cannot read:
    // the cloth cannot be rebuilt over it.
    renderer->SetMesh(MakeMesh(50));
    // The value 7 lies far outside the grid, so a single vertex read from this buffer would stand
    // out among the simulated ones. The call carries no length, and going by the cloth's 100
    // vertices would run past these 50.
    std::vector<Vector3f> positions(50, Vector3f(7, 7, 7));
    cloth->SetSkinnedVertices(positions.data(), nullptr, nullptr, sizeof(Vector3f));
    cloth->WriteBackSkinnedVertices();
    EXPECT_EQ(positions[0], Vector3f(7, 7, 7));
    const std::vector<Vector3f> simulated = cloth->GetVertices();
    EXPECT_TRUE(
        std::none_of(simulated.begin(), simulated.end(), [](const Vector3f& v) { return v == Vector3f(7, 7, 7); }));
}

// A cloth removed alone goes first and leaves its renderer unlinked; a game
// object destroyed whole destroys its components in list order, so there the
// cloth goes after the renderer it is linked to and must not reach it.
TEST_F(SkinnedClothTest, TheClothAndItsRendererAreDestroyedInEitherOrder)
{
    // Fetched before the cloth goes, since the same game object gets a second cloth below.
    GameObject& gameObject = *renderer->GetGameObject();
    DestroyObjectImmediately(cloth);
    EXPECT_EQ(renderer->GetCloth(), nullptr);

    cloth = static_cast<SkinnedCloth*>(AddComponent(gameObject, SkinnedCloth::kClassID, nullptr, nullptr));
    ASSERT_EQ(renderer->GetCloth(), cloth);
    // The IDs are read while the objects live; after the destruction the pointers dangle and only
    // a lookup by ID can tell that both are gone.
    const int clothID = cloth->GetInstanceID();
    const int gameObjectID = gameObject.GetInstanceID();
    DestroyObjectImmediately(&gameObject);
    EXPECT_EQ(LookUpLoadedObject(clothID), nullptr);
    EXPECT_EQ(LookUpLoadedObject(gameObjectID), nullptr);
}
