/*
 * Runs the script cases for queries, colliders, bodies, materials and collision messages against
 * the engine's bindings. Many tests leave the whole check to one static script method and expect
 * an empty string back. The material tests also resolve the instance ID a script returns to the
 * native object and compare what the kit holds. The collision test instead steps the physics
 * manager and gathers the text that witness scripts leave in a static field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "External/physicskit/Descriptors.h"
#include "External/physicskit/Material.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/physics/ManagedPhysicsTest.h"

namespace
{
// Scripts that hear of collisions, on game objects of the test's.
class ManagedCollisionTest : public ManagedPhysicsTest
{
protected:
    // All witnesses write to the static field of one script class, so the object's name is what
    // tells their reports apart in the text.
    GameObject& Witnessed(const char* name, std::initializer_list<const char*> components, const Vector3f& position)
    {
        GameObject& gameObject = Made(components, position);
        gameObject.SetName(name);
        Add(gameObject, Script("CollisionWitness"));
        return gameObject;
    }
};

TEST_F(ManagedPhysicsTest, QueriesLeaveLayerTwoToTheSphereOverlap)
{
    // The case receives no objects, so its scene is the script's own business; a text other than
    // "" says what failed.
    EXPECT_EQ(RunCase("LayerTwoIsLeftToTheSphereOverlap"), "");
}

TEST_F(ManagedPhysicsTest, SegmentsReportHitsOnlyUpToTheirEnd)
{
    EXPECT_EQ(RunCase("ASegmentEndsWhereItEnds"), "");
}

TEST_F(ManagedPhysicsTest, HitRecordsNameTheBodyBehindTheCollider)
{
    EXPECT_EQ(RunCase("HitsNameTheBodyBehindTheCollider"), "");
}

TEST_F(ManagedPhysicsTest, LightmapCoordinatesFollowTheRenderersTiling)
{
    EXPECT_EQ(RunCase("LightmapCoordinatesFollowTheRenderersTiling"), "");
}

TEST_F(ManagedPhysicsTest, ColliderValuesBoundsAndOwnRays)
{
    EXPECT_EQ(RunCase("ColliderMembers"), "");
}

TEST_F(ManagedPhysicsTest, RigidbodyConstraintsValuesAndADestroyedBody)
{
    EXPECT_EQ(RunCase("BodiesAndTheirConstraints"), "");
}

TEST_F(ManagedPhysicsTest, CollidersOwnTheirMaterials)
{
    EXPECT_EQ(RunCase("CollidersOwnTheirMaterials"), "");
    // A failed EXPECT does not end the test, so the values are checked even when the ownership
    // case fails.
    EXPECT_EQ(RunCase("MaterialValues"), "");
}

// The kit takes the normalised direction and turns anisotropic, or, for a
// direction shorter than 0.1, isotropic; scripts read what they wrote.
TEST_F(ManagedPhysicsTest, TheFrictionDirectionReachesTheKitNormalised)
{
    struct Row
    {
        float x, z;
        bool anisotropic;
        physicskit::Vec3 kitDirection;
    };
    // (0, 2) has length 2 and becomes (0, 0, 1) in the kit. (0.05, 0) has length 0.05, below 0.1,
    // so the anisotropic flag stays off and the direction is zero.
    const Row rows[] = {{0.0f, 2.0f, true, {0.0f, 0.0f, 1.0f}}, {0.05f, 0.0f, false, {0.0f, 0.0f, 0.0f}}};
    for (const Row& row : rows)
    {
        // Value arguments go to the managed call as pointers to non-const memory, so the const row
        // is copied into locals first.
        float x = row.x;
        float z = row.z;
        MonoObject* result = nullptr;
        ASSERT_EQ(CallManagedStatic(ScriptClass("ManagedPhysicsCases"), "DirectedMaterial", {&x, &z}, &result), "");
        // The script returns a boxed instance ID. The dynamic_cast gives null both for an ID
        // without an object and for an object of another type, so the assertion below catches
        // either.
        auto* material = dynamic_cast<PhysicMaterial*>(ResolveObjectReference(*static_cast<int*>(mono_object_unbox(result))));
        ASSERT_NE(material, nullptr);
        ASSERT_NE(material->GetKitMaterial(), nullptr);
        const physicskit::Material& kit = *material->GetKitMaterial();
        // The mask looks at the one flag and ignores whatever else is set.
        EXPECT_EQ((kit.getFlags() & physicskit::MaterialFlagAnisotropic) != 0, row.anisotropic) << row.x;
        // Exact comparison is fine here, as 2 / 2 and 0 / 2 have no rounding.
        EXPECT_EQ(kit.getDirOfAnisotropy().x, row.kitDirection.x);
        EXPECT_EQ(kit.getDirOfAnisotropy().z, row.kitDirection.z);
        // Nothing in the test's scene holds the material, so each row destroys the one it had
        // made.
        DestroyObjectLocked(material);
    }
}

TEST_F(ManagedPhysicsTest, AMeshColliderHasOneMeshUnderTwoNames)
{
    FakePhysicsMeshes meshes;
    Mesh* cube = NewTestObject<Mesh>();
    // The cube is stored under the mesh's instance ID before the collider is given the mesh, so
    // that physics finds data for it when the script assigns it.
    meshes.AddCube(cube->GetInstanceID());
    GameObject& shaped = Made({"MeshCollider"}, Vector3f(0, 0, 0));
    EXPECT_EQ(RunManagedCase(ScriptClass("ManagedMeshColliderCases"), "MeshIsSharedMesh",
                             {WrapNativeObject(shaped.QueryComponent<MeshCollider>()), WrapNativeObject(cube)}),
              "");
    // The collider is destroyed before the mesh that the script assigned to it.
    DestroyObjectImmediately(&shaped);
    DestroyObjectLocked(cube);
}

// The combine numbers are the kit's: the smaller of two values, their product.
TEST_F(ManagedPhysicsTest, CombineModesAreTheKitsNumbers)
{
    MonoObject* result = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("ManagedPhysicsCases"), "CombinedMaterial", {}, &result), "");
    auto* material = dynamic_cast<PhysicMaterial*>(ResolveObjectReference(*static_cast<int*>(mono_object_unbox(result))));
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    // Friction and restitution use different modes, so values that landed in each other's place
    // would fail.
    EXPECT_EQ(material->GetKitMaterial()->getFrictionCombineMode(), physicskit::CombineMin);
    EXPECT_EQ(material->GetKitMaterial()->getRestitutionCombineMode(), physicskit::CombineMultiply);
    DestroyObjectLocked(material);
}

TEST_F(ManagedPhysicsTest, SettingsAndLayerFilters)
{
    LogCapture log;
    EXPECT_EQ(RunCase("Settings"), "");
    const std::vector<std::string>& messages = log.Messages();
    // Counting the one message, rather than comparing the whole log, leaves room for others; the
    // refusal itself has to appear exactly twice.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "layer numbers must be between 0 and 32"), 2);
}

// Each side hears of the other through the public members: the faller by its
// body, the ground by its collider; the contacts walk in order and name both.
TEST_F(ManagedCollisionTest, TouchingBodiesDeliverOnCollisionEnter)
{
    GameObject& ground = Witnessed("ground", {"BoxCollider"}, Vector3f(0, 0, 0));
    // With a height of 1 around the origin the ground's top is at 0.5, and the faller starts above
    // it, centred at 1.5.
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(10, 1, 10));
    Witnessed("faller", {"BoxCollider", "Rigidbody"}, Vector3f(0, 1.5f, 0));
    std::string seen;
    // Each report ends in a semicolon, so two of them mean both sides have been heard. The limit
    // of 100 steps makes a missing message end in a failure below instead of an endless loop.
    for (int step = 0; step < 100 && std::count(seen.begin(), seen.end(), ';') < 2; ++step)
    {
        m_Manager->FixedUpdate();
        // Reports may come in different steps, so the text of each step is added to what was seen
        // before.
        seen += TakeStaticText(ScriptClass("CollisionWitness"), "Seen");
    }
    // Searching for each report separately leaves the order in which the two sides hear of the
    // contact open.
    EXPECT_NE(seen.find("ground: other Rigidbody of faller, transform faller, contacts walked True, naming both True; "),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("faller: other BoxCollider of ground, transform ground, contacts walked True, naming both True; "),
              std::string::npos)
        << seen;
}
} // namespace
