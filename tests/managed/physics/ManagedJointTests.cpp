/*
 * Runs script cases for joints, constant forces, wheels, controllers and cloth on real components,
 * then checks in C++ what scripts cannot see. A test makes a game object through the shared
 * fixture, wraps the native component as a managed object and hands it to a static script method,
 * which answers with an empty string when its own checks hold. After that the test reads the kit's
 * joint descriptor, a transform or the log. Physics moves only when a test steps the fixture's
 * manager or a script moves a controller.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "External/physicskit/Joint.h"
#include "External/physicskit/Shape.h"
#include "External/physicskit/WheelShape.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/physics/ManagedPhysicsTest.h"

namespace
{
// 30 x pi / 180 = 0.5235988. The limits read back from the kit are compared with this value and
// its negative.
constexpr float kThirtyDegrees = 0.5235988f;

class ManagedJointTest : public ManagedPhysicsTest
{
protected:
    // The result is the case's own failure text, so comparing it with "" makes gtest print which
    // check failed.
    static std::string RunJointCase(const char* method, std::initializer_list<void*> arguments)
    {
        return RunManagedCase(ScriptClass("ManagedJointCases"), method, arguments);
    }

    // The query result is dereferenced unchecked, so T has to be among the components that the
    // list puts on the object. The game object owns the component; the reference ends with it.
    template <class T>
    T& Component(std::initializer_list<const char*> components, const Vector3f& position = Vector3f(0, 0, 0))
    {
        return *Made(components, position).QueryComponent<T>();
    }

    // Desc has to be the descriptor type of the joint's actual kind, and the kit joint has to
    // exist, since GetKitJoint is dereferenced here. That is why callers assert that it is not
    // null first.
    template <class Desc>
    static Desc KitSettings(const Joint& joint)
    {
        Desc desc;
        joint.GetKitJoint()->saveToDesc(desc);
        return desc;
    }

    // The fixed behaviours run before each physics step, as in the player loop.
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            // This order lets a force that a behaviour adds act in the step that follows at once,
            // instead of one step late.
            GetFixedBehaviourManager()->Update();
            m_Manager->FixedUpdate();
        }
    }
};

// Scripts read the limits as they wrote them; the kit gets them in radians,
// the low above the high exchanged.
TEST_F(ManagedJointTest, HingeLimitsStayAsWrittenWhileTheKitGetsThemSwapped)
{
    auto& hinge = Component<HingeJoint>({"BoxCollider", "Rigidbody", "HingeJoint"});
    ASSERT_EQ(RunJointCase("HingeLimitsAsWritten", {WrapNativeObject(&hinge)}), "");
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    const auto kit = KitSettings<physicskit::RevoluteJointDesc>(hinge);
    // Near rather than equal, because turning degrees into radians rounds in float.
    EXPECT_NEAR(kit.limit.low.value, -kThirtyDegrees, 1e-6f);
    EXPECT_NEAR(kit.limit.high.value, kThirtyDegrees, 1e-6f);

    // A new hinge, so nothing that the first case wrote can show up in its readings.
    auto& outside = Component<HingeJoint>({"BoxCollider", "Rigidbody", "HingeJoint"});
    EXPECT_EQ(RunJointCase("AHingeOutsideTheWorldReadsNoMotion", {WrapNativeObject(&outside)}), "");
}

TEST_F(ManagedJointTest, ConfigurableTwistAndProjectionReachTheKitInRadians)
{
    auto& joint = Component<ConfigurableJoint>({"BoxCollider", "Rigidbody", "ConfigurableJoint"});
    ASSERT_EQ(RunJointCase("ConfigurableTwistAndProjection", {WrapNativeObject(&joint)}), "");
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    const auto kit = KitSettings<physicskit::D6JointDesc>(joint);
    EXPECT_NEAR(kit.twistLimit.low.value, -kThirtyDegrees, 1e-6f);
    EXPECT_NEAR(kit.twistLimit.high.value, kThirtyDegrees, 1e-6f);
    // The projection angle arrives as pi, which is 180 degrees.
    EXPECT_NEAR(kit.projectionAngle, 3.14159265f, 1e-6f);
}

// A force of 50 up on a body without gravity: it moves while the component is
// enabled and neither disabled nor on a kinematic body.
TEST_F(ManagedJointTest, ConstantForcePushesOnlyWhileEnabledAndNotKinematic)
{
    struct Row
    {
        // Names the script case that alters the object before stepping; null leaves the component
        // enabled on a moving body.
        const char* change;
        bool moves;
    };
    const Row rows[] = {{nullptr, true}, {"Disable", false}, {"MakeKinematic", false}};
    for (const Row& row : rows)
    {
        auto& push = Component<ConstantForce>({"BoxCollider", "Rigidbody", "ConstantForce"}, Vector3f(0, 100, 0));
        auto& body = *push.GetGameObject()->QueryComponent<Rigidbody>();
        // With gravity off the force alone can change the height, so a comparison of two heights
        // is enough to tell whether it acted.
        body.SetUseGravity(false);
        ASSERT_EQ(RunJointCase("ConstantForceValues", {WrapNativeObject(&push)}), "");
        if (row.change != nullptr)
        {
            // Disabling concerns the force component, becoming kinematic concerns the body. The
            // cast gives both branches of the conditional the common type Object*.
            Object* target = std::string(row.change) == "Disable" ? static_cast<Object*>(&push) : &body;
            ASSERT_EQ(RunJointCase(row.change, {WrapNativeObject(target)}), "");
        }
        const float before = push.GetGameObject()->QueryComponent<Transform>()->GetPosition().y;
        Step(5);
        const float after = push.GetGameObject()->QueryComponent<Transform>()->GetPosition().y;
        // The comparison is strict, so a body that stays exactly where it was counts as not
        // moving.
        EXPECT_EQ(after > before, row.moves) << (row.change != nullptr ? row.change : "enabled");
        // A disabled or blocked force keeps its 50 up: it stops acting without being cleared.
        EXPECT_EQ(push.GetForce(), Vector3f(0, 50, 0)) << "the values are kept";
    }
}

TEST_F(ManagedJointTest, WheelValuesThatLiveOnTheShape)
{
    auto& wheel = Component<WheelCollider>({"Rigidbody", "WheelCollider"}, Vector3f(0, 50, 0));
    ASSERT_NE(wheel.GetShape(), nullptr);
    EXPECT_EQ(RunJointCase("ShapeOnlyWheelValues", {WrapNativeObject(&wheel)}), "");

    // The shape is fetched anew after the script has written its values, so no pointer from before
    // the case is used.
    ASSERT_NE(wheel.GetShape(), nullptr);
    // 6.2831855 is 2 pi radians a second, one turn a second, hence the 60 turns a minute expected
    // below.
    wheel.GetShape()->isWheel()->setAxleSpeed(6.2831855f);
    MonoObject* rpm = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("ManagedJointCases"), "Rpm", {WrapNativeObject(&wheel)}, &rpm), "");
    // The script's float comes back boxed; unboxing gives a pointer to the value inside the
    // managed object.
    EXPECT_FLOAT_EQ(*static_cast<float*>(mono_object_unbox(rpm)), 60.0f);
}

TEST_F(ManagedJointTest, ControllerMovesLandsAndKeepsItsSpeedInTheAir)
{
    // A box 1 high centred at -0.5 has its top at y = 0, so the controller's position starts 1.2
    // above the surface.
    auto& ground = Component<BoxCollider>({"BoxCollider"}, Vector3f(0, -0.5f, 0));
    ground.SetSize(Vector3f(20, 1, 20));
    auto& controller = Component<CharacterController>({"CharacterController"}, Vector3f(0, 1.2f, 0));
    EXPECT_EQ(RunJointCase("ControllerMoves", {WrapNativeObject(&controller)}), "");
}

// The hit record the controller sends reads what the controller met, through
// the collider for its object, transform and body.
TEST_F(ManagedJointTest, AControllerHitReadsWhatTheControllerMet)
{
    GameObject& ground = Made({"BoxCollider"}, Vector3f(0, -0.5f, 0));
    ground.SetName("ground");
    ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(20, 1, 20));
    GameObject& walker = Made({"CharacterController"}, Vector3f(0, 1.2f, 0));
    walker.SetName("walker");
    // The witness has to be on the walker before Move, since the hit is reported during that call
    // and the text is read straight after it.
    Add(walker, Script("ControllerHitWitness"));
    walker.QueryComponent<CharacterController>()->Move(Vector3f(0, -1, 0));
    // The ground has no Rigidbody, hence "body none"; the motion (0, -1, 0) gives the length 1.0.
    EXPECT_EQ(TakeStaticText(ScriptClass("ControllerHitWitness"), "Seen"),
              "controller walker, collider ground, object ground, transform ground, body none, push False, below True, "
              "normal up True, moved down True, length 1.0");
}

// A 10 x 10 grid of vertices on a skinned mesh renderer, read by physics
// through the fake mesh access.
TEST_F(ManagedJointTest, SkinnedClothCoefficientsAreCopiesAndCheckedWhole)
{
    FakePhysicsMeshes meshes;
    Mesh* rendered = NewTestObject<Mesh>();
    // Only the count of these vertices matters here, so they all lie at the origin; the positions
    // physics reads are put in the fake grid under the same instance ID.
    const std::vector<Vector3f> hundred(100, Vector3f(0, 0, 0));
    rendered->SetVertices(hundred.data(), 100);
    FakePhysicsMeshes::Mesh& grid = meshes.meshes[rendered->GetInstanceID()];
    for (int z = 0; z < 10; ++z)
        for (int x = 0; x < 10; ++x)
            grid.vertices.push_back(Vector3f(0.1f * x, 0, 0.1f * z));
    for (std::uint32_t z = 0; z < 9; ++z)
        for (std::uint32_t x = 0; x < 9; ++x)
        {
            // Each of the 9 x 9 cells adds two triangles, 486 indices in all. The cell at x = 0, z
            // = 0 gives 0, 10, 1 and 1, 10, 11.
            const std::uint32_t i = z * 10 + x;
            grid.indices.insert(grid.indices.end(), {i, i + 10, i + 1, i + 1, i + 10, i + 11});
        }
    grid.normals.assign(grid.vertices.size(), Vector3f(0, 1, 0));
    GameObject& dressed = Made({"SkinnedMeshRenderer"}, Vector3f(0, 0, 0));
    // The renderer gets its mesh before the cloth is added, so the cloth can size its coefficients
    // by the 100 vertices.
    dressed.QueryComponent<SkinnedMeshRenderer>()->SetMesh(rendered);
    AddComponentsByName(dressed, {"SkinnedCloth"});
    auto& cloth = *dressed.QueryComponent<SkinnedCloth>();
    ASSERT_EQ(cloth.GetCoefficients().size(), 100u);

    // Capture starts after the setup, so the exact comparison below sees the messages of the case
    // alone: one refusal and nothing else.
    LogCapture log;
    EXPECT_EQ(RunManagedCase(ScriptClass("ManagedClothCases"), "CoefficientsAndFading", {WrapNativeObject(&cloth)}),
              "");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Number of coefficients must match number of vertices!"});
    EXPECT_TRUE(cloth.GetEnabled());
    // The object goes first, because its renderer still refers to the mesh destroyed after it.
    DestroyObjectImmediately(&dressed);
    DestroyObjectLocked(rendered);
}
} // namespace
