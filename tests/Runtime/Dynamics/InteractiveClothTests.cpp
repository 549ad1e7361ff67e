/*
 * Drives an InteractiveCloth through its setters and reads back what the kit cloth, the dynamics
 * scene and the cloth's own arrays then hold. Each test starts with a live cloth over the quad. A
 * setter may change the kit cloth in place or build a new one, so the tests compare addresses,
 * object counts and capacities to tell the two apart. Tests about motion step the scene by hand,
 * fetching each step's results before reading positions. The tearing tests swap the quad for a
 * larger grid and pull it until its particle count grows.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "External/physicskit/Cloth.h"
#include "External/physicskit/Descriptors.h"
#include "External/physicskit/Scene.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"

namespace
{
// Keys into the fake mesh table. SetMesh takes the same numbers, so the two meshes must keep
// different keys.
constexpr int kQuad = 7;
constexpr int kGrid = 8;
}

// An interactive cloth on an active game object over a flat 1 x 1 quad.
class InteractiveClothTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        // The mesh is filled completely before SetMesh names it, because setting it on an active
        // object builds the kit cloth at once.
        FakePhysicsMeshes::Mesh& quad = meshes.meshes[kQuad];
        quad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
        // Both triangles wind so that their cross product points up, like the normals: for 0, 2, 1
        // the edges (0, 0, 1) and (1, 0, 0) give (0, 1, 0).
        quad.indices = {0, 2, 1, 1, 2, 3};
        quad.normals.assign(4, Vector3f(0, 1, 0));
        cloth = MakeObject({"Transform", "InteractiveCloth"}).QueryComponent<InteractiveCloth>();
        cloth->SetMesh(kQuad);
    }

    // Looks the kit cloth up anew on each call, so it stays right after a rebuild. It must not be
    // used while the cloth has none; tests where a build could have failed assert that first.
    physicskit::Cloth& Kit() const { return *cloth->GetKitCloth(); }

    // A 3 x 3 grid of quads a third apart, hung by its first row and pulled until
    // the kit tears it. With ownCorners each quad has its own corners and texture
    // square, so the cloth draws through a render layout.
    void TearGrid(bool ownCorners)
    {
        FakePhysicsMeshes::Mesh& grid = meshes.meshes[kGrid];
        // Returns the index of one corner of quad (x, z), with dx and dz choosing the corner.
        // Shared corners are computed: quad (1, 2) with offsets (1, 1) is grid point (2, 3), so
        // index 3 * 4 + 2 = 14. Own corners are appended on each call, which makes 9 * 4 = 36
        // vertices.
        const auto cornerAt = [&](int x, int z, int dx, int dz) {
            x += dx;
            z += dz;
            if (!ownCorners)
                return static_cast<std::uint32_t>(z * 4 + x);
            grid.vertices.push_back(Vector3f(float(x) / 3, 0, float(z) / 3));
            grid.texCoords[0].push_back(Vector2f(float(dx), float(dz)));
            return static_cast<std::uint32_t>(grid.vertices.size() - 1);
        };
        // Shared points are stored row by row, x running fastest, because cornerAt computes z * 4
        // + x without looking at the vertices.
        if (!ownCorners)
            for (int z = 0; z < 4; ++z)
                for (int x = 0; x < 4; ++x)
                    grid.vertices.push_back(Vector3f(float(x) / 3, 0, float(z) / 3));
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
            {
                // Declarators are evaluated from left to right, so with own corners c0 to c3 get
                // four consecutive indices.
                const std::uint32_t c0 = cornerAt(x, z, 0, 0), c1 = cornerAt(x, z, 1, 0);
                const std::uint32_t c2 = cornerAt(x, z, 0, 1), c3 = cornerAt(x, z, 1, 1);
                grid.indices.insert(grid.indices.end(), {c0, c2, c1, c1, c2, c3});
            }
        // The count is 16 or 36 depending on ownCorners, so the normals are sized after the last
        // vertex has been added.
        grid.normals.assign(grid.vertices.size(), Vector3f(0, 1, 0));
        cloth->SetMesh(kGrid);
        // A factor above zero is what makes the cloth tearable. This one is small, so little
        // stretch is needed.
        cloth->SetTearFactor(0.02f);
        BoxCollider& box = AddCollider<BoxCollider>("BoxCollider");
        // Centred on x = 0.5, the box covers x from -0.1 to 1.1 and z from -0.1 to 0.1. That takes
        // in the whole row at z = 0 and leaves out the next one at z = 1/3.
        box.SetSize(Vector3f(1.2f, 0.2f, 0.2f));
        TransformOf(box).SetPosition(Vector3f(0.5f, 0, 0));
        cloth->AttachToCollider(&box, false, true);
        Kit().setExternalAcceleration(physicskit::Vec3{0, -1000, 0});
        // The 4 x 4 grid points are 16 particles until a tear adds one. The loop ends at the first
        // tear, or after 50 steps, which is one second.
        for (int step = 0; step < 50 && Kit().getNumberOfParticles() == 16; ++step)
        {
            GetDynamicsScene()->simulate(0.02f);
            GetDynamicsScene()->fetchResults(physicskit::RigidBodyFinished, true);
        }
        // A fatal assertion in a helper leaves only the helper, so callers must check
        // HasFatalFailure before they rely on a torn cloth.
        ASSERT_GT(Kit().getNumberOfParticles(), 16u);
        cloth->ProcessMeshData();
    }

    FakePhysicsMeshes meshes;
    // Not owned here. The component belongs to the object made in SetUp.
    InteractiveCloth* cloth = nullptr;
};

TEST_F(InteractiveClothTest, SettingAMeshBuildsTheKitClothWithItsSettings)
{
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(Kit().getFriction(), 0.5f);
    EXPECT_EQ(Kit().getAttachmentTearFactor(), 1.5f);
    // With neither pressure nor tearing asked for, both flags stay clear, and the vertex array
    // below has no spare room: four for four.
    EXPECT_EQ(Kit().getFlags() & (physicskit::ClothFlagPressure | physicskit::ClothFlagTearable), 0u);
    EXPECT_EQ(cloth->GetVertices().size(), 4u);
}

TEST_F(InteractiveClothTest, CrossingZeroTearFactorRebuildsTearableWithDoubleCapacity)
{
    cloth->SetTearFactor(0.5f);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_NE(Kit().getFlags() & physicskit::ClothFlagTearable, 0u);
    EXPECT_EQ(Kit().getTearFactor(), 1.5f);
    // Tearing adds vertices, so a tearable cloth reserves twice the mesh's four.
    EXPECT_EQ(cloth->GetVertices().size(), 8u);
    // The count stays at one because the rebuild releases the cloth it replaces.
    EXPECT_EQ(GetDynamicsScene()->getNbCloths(), 1u);

    // Staying tearable only changes the kit's factor.
    physicskit::Cloth* tearable = cloth->GetKitCloth();
    cloth->SetTearFactor(1);
    EXPECT_EQ(cloth->GetKitCloth(), tearable);
    EXPECT_EQ(Kit().getTearFactor(), 2.0f);
}

TEST_F(InteractiveClothTest, OnlyADifferentDensityRebuilds)
{
    physicskit::Cloth* before = cloth->GetKitCloth();
    // The density is already 1, so this is no change and the kit cloth keeps its address.
    cloth->SetDensity(1);
    EXPECT_EQ(cloth->GetKitCloth(), before);
    cloth->SetDensity(2);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // A new cloth may be given the address of the freed one, so the density shows the rebuild, and
    // the mesh count below shows that the old cloth mesh went with it.
    EXPECT_EQ(Kit().getDensity(), 2.0f);
    EXPECT_EQ(GetDynamicsSDK()->getNbClothMeshes(), 1u);
}

TEST_F(InteractiveClothTest, PressureAndAttachmentTearFactorFollowTheirRules)
{
    cloth->SetPressure(2);
    EXPECT_EQ(Kit().getPressure(), 2.0f);
    EXPECT_NE(Kit().getFlags() & physicskit::ClothFlagPressure, 0u);
    // Zero is not passed on: the kit keeps the factor of 1.5 it was built with.
    cloth->SetAttachmentTearFactor(0);
    EXPECT_EQ(Kit().getAttachmentTearFactor(), 1.5f);
    cloth->SetCollisionResponse(0.3f);
    EXPECT_NE(Kit().getFlags() & physicskit::ClothFlagCollisionTwoway, 0u);
}

TEST_F(InteractiveClothTest, PausingHoldsTheClothStillAndOutOfCollisions)
{
    cloth->SetEnabled(false);
    EXPECT_TRUE(Kit().isSleeping());
    // The mask covers two flag bits, 2 and 4. Comparing with 6 demands both, where a test against
    // zero would pass with one.
    EXPECT_EQ(Kit().getFlags() & 6u, 6u);
    cloth->SetEnabled(true);
    EXPECT_FALSE(Kit().isSleeping());
    EXPECT_EQ(Kit().getFlags() & 6u, 0u);
}

TEST_F(InteractiveClothTest, RecordedAttachmentsSurviveARebuildAndDirectOnesDoNot)
{
    BoxCollider& recorded = AddCollider<BoxCollider>("BoxCollider");
    BoxCollider& direct = AddCollider<BoxCollider>("BoxCollider");
    // At the opposite corner from the recorded box, so that it holds vertices of its own and the
    // attached count can rise.
    TransformOf(direct).SetPosition(Vector3f(1, 0, 1));
    // Adding to the list attaches nothing by itself. The entry takes effect when the density
    // change below rebuilds the cloth.
    cloth->GetAttachedColliders().push_back({&recorded, true, true});
    cloth->SetDensity(2);
    const std::uint32_t recordedVertices = Kit().getNbAttachedVertices();
    EXPECT_GT(recordedVertices, 0u);

    cloth->AttachToCollider(&direct, false, true);
    EXPECT_GT(Kit().getNbAttachedVertices(), recordedVertices);
    // Must differ from the current density of 2, or there would be no rebuild to drop the direct
    // attachment.
    cloth->SetDensity(3);
    EXPECT_EQ(Kit().getNbAttachedVertices(), recordedVertices);
    cloth->DetachFromCollider(&recorded);
    EXPECT_EQ(Kit().getNbAttachedVertices(), 0u);
}

TEST_F(InteractiveClothTest, AQuadHungFromAStaticBoxComesToRest)
{
    BoxCollider& box = AddCollider<BoxCollider>("BoxCollider");
    box.SetSize(Vector3f(1.2f, 0.2f, 0.2f));
    TransformOf(box).SetPosition(Vector3f(0.5f, 0, 0));
    cloth->AttachToCollider(&box, false, true);
    cloth->SetDamping(0.5f);
    // Up to 500 steps, ten simulated seconds, ending as soon as the damped cloth falls asleep.
    for (int step = 0; step < 500 && !Kit().isSleeping(); ++step)
    {
        GetDynamicsScene()->simulate(0.02f);
        GetDynamicsScene()->fetchResults(physicskit::RigidBodyFinished, true);
    }
    EXPECT_TRUE(Kit().isSleeping());
    // The pinned edge stays, the free edge hangs below it.
    EXPECT_NEAR(cloth->GetVertices()[0].y, 0.0f, 0.02f);
    // The free edge starts level and one unit from the pinned one, so hanging straight down would
    // put it near -1. Half of that is enough to show it has swung down.
    EXPECT_LT(cloth->GetVertices()[3].y, -0.5f);
}

TEST_F(InteractiveClothTest, AStoredOneWayAttachmentHoldsTheClothAfterARebuild)
{
    BoxCollider& box = AddCollider<BoxCollider>("BoxCollider");
    box.SetSize(Vector3f(1.2f, 0.2f, 0.2f));
    TransformOf(box).SetPosition(Vector3f(0.5f, 0, 0));
    cloth->GetAttachedColliders().push_back({&box, false, false});
    // The rebuild turns the stored entry into a real attachment, which the assertion confirms
    // before any step could let the cloth fall.
    cloth->SetDensity(2);
    ASSERT_GT(Kit().getNbAttachedVertices(), 0u);
    for (int step = 0; step < 100; ++step)
    {
        GetDynamicsScene()->simulate(0.02f);
        GetDynamicsScene()->fetchResults(physicskit::RigidBodyFinished, true);
    }
    EXPECT_NEAR(cloth->GetVertices()[0].y, 0.0f, 0.01f);
    EXPECT_LT(cloth->GetVertices()[3].y, -0.5f);
}

TEST_F(InteractiveClothTest, ATornClothKeepsNoPressure)
{
    TearGrid(false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(cloth->GetIsTeared());
    EXPECT_EQ(Kit().getFlags() & physicskit::ClothFlagPressure, 0u);
    cloth->SetPressure(2);
    // The component remembers the requested pressure although the torn kit cloth does not get the
    // flag.
    EXPECT_EQ(cloth->GetPressure(), 2.0f);
    EXPECT_EQ(Kit().getFlags() & physicskit::ClothFlagPressure, 0u);
}

TEST_F(InteractiveClothTest, ATornRenderLayoutDrawsTheKitsTriangles)
{
    TearGrid(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(cloth->DrawsSimulationArrays());
    const std::vector<std::uint32_t>& renderIndices = cloth->GetDrawnIndices();
    const std::vector<std::uint32_t>& simulationIndices = cloth->GetSimulationIndices();
    const std::vector<std::uint32_t>& renderToSimulation = cloth->RenderToSimulation();
    // Nine quads of six indices each. A tear changes which vertices the triangles name, not how
    // many triangles there are.
    ASSERT_EQ(cloth->GetRenderIndexCount(), 54u);
    // At least one kit triangle names a vertex the tear split off.
    EXPECT_TRUE(std::any_of(simulationIndices.begin(), simulationIndices.begin() + 54,
                            [](std::uint32_t vertex) { return vertex >= 16; }));
    const std::vector<std::uint32_t>& meshIndices = meshes.meshes[kGrid].indices;
    for (std::size_t i = 0; i < 54; ++i)
    {
        // Holds for each corner: the drawn vertex, mapped to its simulation vertex, must be the
        // one the kit's triangle uses. Otherwise the drawn cloth would bridge the tear.
        EXPECT_EQ(renderToSimulation[renderIndices[i]], simulationIndices[i]) << "index " << i;
        // Corners the tear left alone keep their own render vertex, and so their texture square.
        if (renderToSimulation[meshIndices[i]] == simulationIndices[i])
        {
            EXPECT_EQ(renderIndices[i], meshIndices[i]) << "index " << i;
        }
    }
}

TEST_F(InteractiveClothTest, DisablingKeepsTheClothAndDeactivatingReleasesIt)
{
    cloth->SetEnabled(false);
    EXPECT_NE(cloth->GetKitCloth(), nullptr);
    cloth->GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->getNbCloths(), 0u);
    // Deactivating frees the cloth mesh as well as the cloth, while disabling above kept the kit
    // cloth.
    EXPECT_EQ(GetDynamicsSDK()->getNbClothMeshes(), 0u);
}
