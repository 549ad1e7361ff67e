/*
 * Tests the cloth component from its settings and source mesh through to the kit cloth it creates.
 * The fixture assembles a game object by hand and gives the cloth a small quad, but leaves
 * creation to the tests, so they can alter the mesh, Transform or settings beforehand. Results are
 * read from the component's arrays or from the kit cloth itself. Logged errors are collected in a
 * global list, which serves as the evidence for rejected values and failed builds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/physicskit/Cloth.h"
#include "External/physicskit/Descriptors.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/XorShiftRandom.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

namespace
{
// Global because the log handler is a plain function and has no way to reach the fixture. SetUp
// empties it, so errors do not leak between tests.
std::vector<std::string> gErrors;

void RecordError(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode, int)
{
    // The mode is a set of bits. Messages without the error bit are dropped, so an empty list does
    // not rule out warnings.
    if ((mode & kLogError) != 0)
        gErrors.push_back(message);
}

constexpr int kPlane = 1;
} // namespace

// The smallest cloth kind: built in the dynamics scene, in world space.
class ClothUnderTest final : public Cloth
{
public:
    static constexpr bool kIsAbstract = false;
    ClothUnderTest(MemLabelId label, ObjectCreationMode mode) : Cloth(label, mode) {}

    // Mesh setup comes first because the descriptor is filled from its result. Failure at either
    // step leaves the component without a kit cloth.
    void CreateKitCloth() override
    {
        if (!SetupClothMesh(true, false, tearCapacity))
            return;
        physicskit::ClothDesc desc;
        FillClothDescriptor(desc, tearCapacity > 1);
        // The scene is passed along with the cloth, as a cloth has to be released through the
        // scene that created it.
        if (desc.clothMesh != nullptr)
            SetKitCloth(GetDynamicsScene()->createCloth(desc), GetDynamicsScene());
    }
    using Cloth::SetSourceMesh;

    // Multiplies the vertex room reserved for tearing. The value 1 means a cloth that cannot tear,
    // and anything above it makes the descriptor tearable.
    int tearCapacity = 1;
};

// A cloth on its own game object over a flat 1 x 1 quad facing up, whose
// last two vertices repeat the first two along a seam.
class ClothComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gErrors.clear();
        SetLogPreprocessHandler(RecordError);
        FakePhysicsMeshes::Mesh& plane = meshes.meshes[kPlane];
        plane.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {1, 0, 0}};
        // The second triangle uses the copies 4 and 5. Once the seam is merged, the six indices
        // read 0, 2, 1, 0, 3, 1.
        plane.indices = {0, 2, 1, 4, 3, 5};
        plane.normals.assign(6, Vector3f(0, 1, 0));
        plane.texCoords[0] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}};
        gameObject = NewTestObject<GameObject>();
        Transform* transform = NewTestObject<Transform>();
        transform->Reset();
        gameObject->AddComponentInternal(transform);
        cloth = NewTestObject<ClothUnderTest>();
        gameObject->AddComponentInternal(cloth);
        cloth->Reset();
        // Set after Reset and before any creation, so a test may still replace the mesh.
        cloth->SetSourceMesh(kPlane);
    }
    void TearDown() override
    {
        // Each component is detached before it is destroyed, and index 0 is always the next one
        // because the list shrinks. This runs while the physics manager member is still alive.
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = gameObject->GetComponentAtIndex(0);
            gameObject->RemoveComponentAtIndex(0);
            DestroyObjectLocked(component);
        }
        DestroyObjectLocked(gameObject);
        SetLogPreprocessHandler(nullptr);
    }

    // Dereferences without a check, so tests assert that the kit cloth exists before they use it.
    physicskit::Cloth& Kit() const { return *cloth->GetKitCloth(); }

    // Declared first and therefore destroyed last, after the fake meshes.
    ScopedPhysicsManager manager;
    FakePhysicsMeshes meshes;
    GameObject* gameObject = nullptr;
    ClothUnderTest* cloth = nullptr;
};

TEST_F(ClothComponentTest, OutOfRangeSettingsAreLoggedAndReplacedByTheirBound)
{
    cloth->SetThickness(-1);
    EXPECT_EQ(cloth->GetThickness(), 0.0f);
    cloth->SetBendingStiffness(2);
    EXPECT_EQ(cloth->GetBendingStiffness(), 1.0f);
    cloth->SetDamping(-0.5f);
    EXPECT_EQ(cloth->GetDamping(), 0.0f);
    // Zero is itself outside the allowed range here, yet it is also the bound used as the
    // replacement. The value reads back the same either way, so the logged message is what shows
    // the rejection.
    cloth->SetStretchingStiffness(0);
    EXPECT_EQ(cloth->GetStretchingStiffness(), 0.0f);
    EXPECT_EQ(gErrors, (std::vector<std::string>{"value must be greater than 0", "value must be smaller than or equal to 1",
                                                 "value must be greater than or equal to 0",
                                                 "value must be greater than 0"}));
}

TEST_F(ClothComponentTest, BendingAndDampingSwitchTheirKitFlags)
{
    cloth->CreateKitCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // Bending stiffness starts at 0, so the flag is off at creation. The setters then act on the
    // live kit cloth: a positive value turns the flag on, and 0 turns it off again.
    EXPECT_EQ(Kit().getFlags() & physicskit::ClothFlagBending, 0u);
    cloth->SetBendingStiffness(0.5f);
    EXPECT_EQ(Kit().getBendingStiffness(), 0.5f);
    EXPECT_NE(Kit().getFlags() & physicskit::ClothFlagBending, 0u);
    cloth->SetBendingStiffness(0);
    EXPECT_EQ(Kit().getFlags() & physicskit::ClothFlagBending, 0u);
    cloth->SetDamping(0.25f);
    EXPECT_EQ(Kit().getDampingCoefficient(), 0.25f);
    EXPECT_NE(Kit().getFlags() & physicskit::ClothFlagDamping, 0u);
    cloth->SetUseGravity(false);
    EXPECT_EQ(Kit().getFlags() & physicskit::ClothFlagGravity, 0u);
    cloth->SetThickness(0.3f);
    EXPECT_EQ(Kit().getThickness(), 0.3f);
}

TEST_F(ClothComponentTest, SeamsWithEqualTexCoordsDrawTheSimulationArrays)
{
    cloth->CreateKitCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_TRUE(cloth->DrawsSimulationArrays());
    // The six mesh vertices merge to four. As the copies match in texture coordinates too, the
    // merged arrays can be drawn directly, and the fourth index changes from 4 to 0.
    EXPECT_EQ(cloth->GetRenderVertexCount(), 4u);
    EXPECT_EQ(cloth->GetDrawnIndices()[3], 0u);
    EXPECT_EQ(cloth->GetTexCoords(0)[3], Vector2f(1, 1));
}

TEST_F(ClothComponentTest, OneDifferentTexCoordDrawsTheMeshLayout)
{
    // Vertex 5 no longer matches vertex 1, which has (1, 0), so drawing needs all six vertices.
    // The simulation still merges them by position. The change must precede creation, when the
    // layout is chosen.
    meshes.meshes[kPlane].texCoords[0][5] = Vector2f(2, 0);
    cloth->CreateKitCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_FALSE(cloth->DrawsSimulationArrays());
    EXPECT_EQ(cloth->GetRenderVertexCount(), 6u);
    EXPECT_EQ(cloth->GetDrawnIndices()[5], 5u);

    // The step has to be started, flushed and fetched before ProcessMeshData can spread the
    // simulated vertices over the mesh layout.
    GetDynamicsScene()->simulate(0.02f);
    GetDynamicsScene()->flushStream();
    GetDynamicsScene()->fetchResults(physicskit::RigidBodyFinished, true);
    cloth->ProcessMeshData();
    // The seam copy shows the simulated vertex it was merged with.
    EXPECT_EQ(cloth->GetDrawnVertices()[5], cloth->GetVertices()[1]);
    // The quad started at y = 0, so a negative value shows that gravity has moved it.
    EXPECT_LT(cloth->GetDrawnVertices()[5].y, 0.0f);
}

TEST_F(ClothComponentTest, MeshWithoutNormalsStillMakesACloth)
{
    meshes.meshes[kPlane].normals.clear();
    cloth->CreateKitCloth();
    EXPECT_NE(cloth->GetKitCloth(), nullptr);
    // The missing normals are reported as an error but do not stop the build; the array is filled
    // with zero vectors.
    EXPECT_EQ(gErrors, std::vector<std::string>{"Cloth simulation requires normals!"});
    EXPECT_EQ(cloth->GetNormals()[0], Vector3f(0, 0, 0));
}

TEST_F(ClothComponentTest, MissingMeshOrTooManyVerticesForTearingMakeNoCloth)
{
    // No mesh is stored under 99. A missing mesh is an ordinary state, so creation gives up
    // without logging.
    cloth->SetSourceMesh(99);
    cloth->CreateKitCloth();
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_TRUE(gErrors.empty());

    // Four merged vertices times 20000 no longer fit 16-bit indices.
    cloth->SetSourceMesh(kPlane);
    // That makes 80000 vertices, while a 16-bit index reaches 65535.
    cloth->tearCapacity = 20000;
    cloth->CreateKitCloth();
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(gErrors, std::vector<std::string>{"Failed cooking cloth"});
}

TEST_F(ClothComponentTest, PausesKeepTheClothAsleepUntilTheLastIsReleased)
{
    cloth->CreateKitCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // Pauses are counted. Two requests and one release leave a count of 1, so the cloth sleeps on
    // until the second release brings it to 0.
    cloth->AdjustPauseCount(true);
    cloth->AdjustPauseCount(true);
    cloth->AdjustPauseCount(false);
    EXPECT_TRUE(Kit().isSleeping());
    cloth->AdjustPauseCount(false);
    EXPECT_FALSE(Kit().isSleeping());
}

TEST_F(ClothComponentTest, DisablingSleepsAndReleasingFreesTheKitCloth)
{
    cloth->CreateKitCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // Disabling keeps the kit cloth and puts it to sleep. ReleaseKitCloth is what removes both the
    // cloth from the scene and its cooked mesh from the SDK.
    cloth->SetEnabled(false);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_TRUE(Kit().isSleeping());
    cloth->ReleaseKitCloth();
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->getNbCloths(), 0u);
    EXPECT_EQ(GetDynamicsSDK()->getNbClothMeshes(), 0u);
}

TEST_F(ClothComponentTest, RandomAccelerationComesFromTheSharedSource)
{
    cloth->CreateKitCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    cloth->SetExternalAcceleration(Vector3f(2, 0, 0));
    cloth->SetRandomAcceleration(Vector3f(1, 0, 0));
    // Seeding right before the update fixes the draw at about -0.99937, so x becomes 2 + 1 x
    // -0.99937. Any other draw from the shared source in between would change it. The y range is
    // 0, so y stays 0.
    Cloth::GetSharedRandom().SetSeed(1);
    cloth->FixedUpdate();
    EXPECT_NEAR(Kit().getExternalAcceleration().x, 2.0f - 0.99937f, 1e-5f);
    EXPECT_EQ(Kit().getExternalAcceleration().y, 0.0f);
}

TEST_F(ClothComponentTest, VerticesAndNormalsGoToWorldSpace)
{
    // The object moves before creation, since that is when the vertices are taken to world space:
    // (1, 0, 1) becomes (1, 5, 1). Normals are directions and ignore the offset.
    gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
    cloth->CreateKitCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetVertices()[3], Vector3f(1, 5, 1));
    EXPECT_EQ(cloth->GetNormals()[3], Vector3f(0, 1, 0));
    EXPECT_EQ(cloth->GetKitVertexCount(), 4u);
}

TEST_F(ClothComponentTest, NormalsTurnWithTheObject)
{
    // A quarter turn about z takes the up normal (0, 1, 0) to (-1, 0, 0).
    gameObject->QueryComponent<Transform>()->SetLocalRotation(
        AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707963f));
    cloth->CreateKitCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    const Vector3f normal = cloth->GetNormals()[0];
    EXPECT_NEAR(normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-5f);
}
