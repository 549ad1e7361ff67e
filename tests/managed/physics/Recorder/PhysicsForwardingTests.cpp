/*
 * Runs small managed cases that call the C# physics members and checks, word for word, which
 * internal calls come out and with what arguments. Recorders are registered under the internal
 * call names, so no physics is simulated; a call leaves text such as "name(argument, argument)"
 * instead. The fixture registers the recorders and drains the record before a test, a test names a
 * managed case and passes its receivers, and the text that comes back is compared with text
 * assembled from 32-bit words. Registration lasts for the whole process and the record is shared
 * between tests, so the draining has to come after registration and before the first case.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The managed layout of a returned point, as a plain recorded result.
struct PointRecord
{
    // Three packed floats, twelve bytes, matching the three words of a point. The type is returned
    // by value, so its size and layout are part of the call's signature and can't change alone.
    float xyz[3];
};

// The hit record crosses whole: its collider reference ends it at 40.
static_assert(sizeof(RaycastHit) == 48 && offsetof(RaycastHit, collider) == 40);

// The box's stand-in size, so that its half can be read.
void WriteBoxSize(MonoObject*, Vector3f* size)
{
    *size = Vector3f(1.0f, 2.0f, 3.0f);
}

// The physics calls that the managed members forward to, recording.
void RecordPhysicsCalls()
{
    // The static's initialiser runs on the first call only, so later tests reuse the registrations
    // instead of repeating them. The bool exists just to give the lambda something to initialise.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_get_gravity", void(Vector3f*)>();
        RecordInternalCall<"MirunEngine.Physics::get_bounceThreshold", float()>();
        RecordInternalCall<"MirunEngine.Physics::set_bounceThreshold", void(float)>();
        // The signature decides how the arguments are read and printed: a Vector3f* becomes three
        // words in brackets, a RaycastHit* twelve, a float or an int one bare word. A wrong or
        // missing parameter type would misread the arguments, so each signature must match the
        // managed declaration exactly.
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_CALL_Internal_Raycast",
                           MonoBoolean(Vector3f*, Vector3f*, RaycastHit*, float, int)>();
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
                           MonoBoolean(Vector3f*, Vector3f*, float, int)>();
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_CALL_RaycastAll",
                           MonoArray*(Vector3f*, Vector3f*, float, int)>();
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast",
                           MonoBoolean(Vector3f*, Vector3f*, float, Vector3f*, RaycastHit*, float, int)>();
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_CALL_CapsuleCastAll",
                           MonoArray*(Vector3f*, Vector3f*, float, Vector3f*, float, int)>();
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_CALL_OverlapSphere", MonoArray*(Vector3f*, float, int)>();
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_CALL_CheckSphere", MonoBoolean(Vector3f*, float, int)>();
        RecordInternalCall<"MirunEngine.Physics::INTERNAL_CALL_CheckCapsule",
                           MonoBoolean(Vector3f*, Vector3f*, float, int)>();
        // Objects are printed by role, not by address: the receivers as first and second, an
        // absent object as null, and an object that is neither receiver as other. This keeps the
        // expected text the same from run to run.
        RecordInternalCall<"MirunEngine.Physics::IgnoreCollision", void(MonoObject*, MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Physics::IgnoreLayerCollision", void(int, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_AddForce", void(MonoObject*, Vector3f*, int)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce",
                           void(MonoObject*, Vector3f*, int)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_AddTorque", void(MonoObject*, Vector3f*, int)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque",
                           void(MonoObject*, Vector3f*, int)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition",
                           void(MonoObject*, Vector3f*, Vector3f*, int)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce",
                           void(MonoObject*, float, Vector3f*, float, float, int)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_SweepTest",
                           MonoBoolean(MonoObject*, Vector3f*, RaycastHit*, float)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_SweepTestAll",
                           MonoArray*(MonoObject*, Vector3f*, float)>();
        RecordInternalCall<"MirunEngine.Rigidbody::set_maxAngularVelocity", void(MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_CALL_MoveRotation", void(MonoObject*, Quaternionf*)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_get_velocity", void(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_get_worldCenterOfMass", void(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_get_inertiaTensorRotation",
                           void(MonoObject*, Quaternionf*)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_get_rotation", void(MonoObject*, Quaternionf*)>();
        RecordInternalCall<"MirunEngine.Rigidbody::INTERNAL_set_position", void(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.Collider::INTERNAL_get_bounds", void(MonoObject*, AABB*)>();
        RecordInternalCall<"MirunEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds",
                           PointRecord(MonoObject*, Vector3f*)>();
        // Shares its method name with the Physics raycast above. The recorded text leaves the
        // class out, so the two are told apart by their arguments: this one starts with the
        // collider and takes the ray whole.
        RecordInternalCall<"MirunEngine.Collider::INTERNAL_CALL_Internal_Raycast",
                           MonoBoolean(MonoObject*, Ray*, RaycastHit*, float)>();
        RecordInternalCall<"MirunEngine.SphereCollider::INTERNAL_get_center", void(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.CapsuleCollider::INTERNAL_set_center", void(MonoObject*, Vector3f*)>();
        // Bound to a real writer instead of a recorder, because the extents getter needs a size to
        // halve. Reading the size therefore leaves no text, and the box case expects only its two
        // set_size calls.
        RegisterInternalCall("MirunEngine.BoxCollider::INTERNAL_get_size", reinterpret_cast<const void*>(&WriteBoxSize));
        RecordInternalCall<"MirunEngine.BoxCollider::INTERNAL_set_size", void(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.MeshCollider::get_sharedMesh", MonoObject*(MonoObject*)>();
        RecordInternalCall<"MirunEngine.MeshCollider::set_sharedMesh", void(MonoObject*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.PhysicMaterial::Internal_CreateDynamicsMaterial",
                           void(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.PhysicMaterial::get_bounciness", float(MonoObject*)>();
        RecordInternalCall<"MirunEngine.PhysicMaterial::set_bounciness", void(MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.PhysicMaterial::INTERNAL_get_frictionDirection2",
                           void(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.PhysicMaterial::INTERNAL_set_frictionDirection2",
                           void(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord",
                           void(Vector2f*, MonoObject*, Vector2f*, Vector3f*, int, int)>();
        // The hit's lightmap getter is compiled with the renderer's tiling read
        // inlined: it must bind to a recorder, recording as the renderer cases' does.
        RecordInternalCall<"MirunEngine.Renderer::INTERNAL_get_lightmapTilingOffset", void(MonoObject*, Vector4f*)>();
        return true;
    }();
    (void)registered;
}

// Floats are compared by their bits, so there is no tolerance: 1.0f must arrive as 0x3F800000, and
// a negative zero would not match the plain "0x0" written in the expectations.
std::string F(float value)
{
    return FloatHex(value);
}

// A recorded value passed by reference: its 32-bit words.
std::string Words(std::initializer_list<std::string> words)
{
    // A length of one means that only the bracket has been written, so the first word gets no
    // space before it. Two zero words give "[0x0 0x0]", and an empty list gives "[]".
    std::string text = "[";
    for (const std::string& word : words)
        text += (text.size() == 1 ? "" : " ") + word;
    return text + "]";
}

// These constants are built from one another's helpers at start-up. Rows use kA for (1, 2, 3),
// whose three different components would expose swapped or dropped ones.
const std::string kA = Words({F(1), F(2), F(3)});
// Chosen to differ from kA by (3, 4, 0), which has the exact length 5. As a direction it is not of
// unit length, so a member that normalised it would fail the comparison.
const std::string kB = Words({F(4), F(6), F(3)});
// The direction (0, 0, 1) already has length one, so its words stay the same whether or not a Ray
// normalises what it is given.
const std::string kRayDirection = Words({"0x0", "0x0", F(1)});
// Also the expected argument of the vector getters. The recorder prints the output vector as it
// stands on entry, which is the zeroed managed local, not a result.
const std::string kZero3 = Words({"0x0", "0x0", "0x0"});
// Twelve zero words are the 48 bytes of a RaycastHit, so this text has to grow or shrink with the
// size asserted above.
const std::string kZeroHit = Words({"0x0", "0x0", "0x0", "0x0", "0x0", "0x0", "0x0", "0x0", "0x0", "0x0", "0x0", "0x0"});
// The bits of positive infinity as a 32-bit float, expected wherever a query is given no distance
// limit.
const std::string kEndless = "0x7F800000";
// All bits set except bit 2, which is -5 as a signed int. This is the mask expected when a raycast
// or cast is given none.
const std::string kRaycastLayers = "0xFFFFFFFB";

class PhysicsForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager comes first because the cases are looked up and run through it. The
        // recorders must then be in place before a case makes its first internal call.
        GetTestMonoManager();
        RecordPhysicsCalls();
        // The result is dropped on purpose: the call is made so that text left by an earlier test
        // can't appear in front of this one's.
        TakeRecordedCalls();
    }

    // Runs the case on the receivers given and describes what it passed on.
    static std::string Forwarded(const char* method, Receivers receivers = {nullptr, nullptr})
    {
        // The managed class holding the cases has the same name as this fixture, and the method
        // argument picks one case in it. A case that makes no internal call yields an empty
        // string.
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("PhysicsForwarding", "");
        return ForwardedOnReceivers(cases, method, receivers);
    }
};

struct ForwardingRow
{
    // The name doubles as the failure message, since all rows of a table are compared in one loop
    // and a mismatch doesn't stop the rows after it.
    const char* method;
    std::string expected;
};

TEST_F(PhysicsForwarding, QueriesFillTheirDefaultsAndSplitRays)
{
    // Overloads without a hit go to RaycastTest, which has no hit parameter, but CapsuleCast has
    // no such form, so CapsuleCastWithoutHit still passes a zeroed record. Sphere casts give their
    // centre twice, as both capsule ends. OverlapSphere differs from the other queries in its
    // default mask, with all 32 bits set. In the last row the 5 sits in word 7, at byte 28, and
    // must arrive intact: the caller's record is forwarded without being cleared first.
    const ForwardingRow rows[] = {
        {"RaycastOriginDirection",
         "INTERNAL_CALL_Internal_RaycastTest(" + kA + ", " + kB + ", " + kEndless + ", " + kRaycastLayers + ")"},
        {"RaycastOriginDirectionDistance",
         "INTERNAL_CALL_Internal_RaycastTest(" + kA + ", " + kB + ", " + F(7) + ", " + kRaycastLayers + ")"},
        {"RaycastOriginDirectionHit", "INTERNAL_CALL_Internal_Raycast(" + kA + ", " + kB + ", " + kZeroHit + ", " +
                                          kEndless + ", " + kRaycastLayers + ")"},
        {"RaycastRay", "INTERNAL_CALL_Internal_RaycastTest(" + kA + ", " + kRayDirection + ", " + kEndless + ", " +
                           kRaycastLayers + ")"},
        {"RaycastRayHit", "INTERNAL_CALL_Internal_Raycast(" + kA + ", " + kRayDirection + ", " + kZeroHit + ", " +
                              kEndless + ", " + kRaycastLayers + ")"},
        {"RaycastRayHitDistanceMask", "INTERNAL_CALL_Internal_Raycast(" + kA + ", " + kRayDirection + ", " +
                                          kZeroHit + ", " + kEndless + ", 0x8)"},
        {"RaycastAllRay",
         "INTERNAL_CALL_RaycastAll(" + kA + ", " + kRayDirection + ", " + F(7) + ", " + kRaycastLayers + ")"},
        {"OverlapSphere", "INTERNAL_CALL_OverlapSphere(" + kA + ", " + F(2) + ", 0xFFFFFFFF)"},
        {"CheckSphere", "INTERNAL_CALL_CheckSphere(" + kA + ", " + F(2) + ", " + kRaycastLayers + ")"},
        {"CheckCapsule", "INTERNAL_CALL_CheckCapsule(" + kA + ", " + kB + ", " + F(2) + ", " + kRaycastLayers + ")"},
        {"SphereCastOrigin", "INTERNAL_CALL_Internal_CapsuleCast(" + kA + ", " + kA + ", " + F(2) + ", " + kB + ", " +
                                 kZeroHit + ", " + F(7) + ", " + kRaycastLayers + ")"},
        {"SphereCastRay", "INTERNAL_CALL_Internal_CapsuleCast(" + kA + ", " + kA + ", " + F(2) + ", " +
                              kRayDirection + ", " + kZeroHit + ", " + kEndless + ", " + kRaycastLayers + ")"},
        {"CapsuleCastWithoutHit", "INTERNAL_CALL_Internal_CapsuleCast(" + kA + ", " + kB + ", " + F(2) + ", " + kA +
                                      ", " + kZeroHit + ", " + kEndless + ", " + kRaycastLayers + ")"},
        {"SphereCastAll", "INTERNAL_CALL_CapsuleCastAll(" + kA + ", " + kA + ", " + F(2) + ", " + kB + ", " +
                              kEndless + ", " + kRaycastLayers + ")"},
        {"SphereCastAllRay", "INTERNAL_CALL_CapsuleCastAll(" + kA + ", " + kA + ", " + F(2) + ", " + kRayDirection +
                                 ", " + F(7) + ", 0x8)"},
        {"IgnoreLayerCollision", "IgnoreLayerCollision(0x8, 0x9, 0x1)"},
        {"BounceThresholdAlias", "set_bounceThreshold(" + F(0.5f) + "); get_bounceThreshold()"},
        {"ReadGravity", "INTERNAL_get_gravity(" + kZero3 + ")"},
        {"RaycastOverAFilledHit",
         "INTERNAL_CALL_Internal_Raycast(" + kA + ", " + kB + ", " +
             Words({"0x0", "0x0", "0x0", "0x0", "0x0", "0x0", "0x0", F(5), "0x0", "0x0", "0x0", "0x0"}) + ", " +
             kEndless + ", " + kRaycastLayers + ")"},
    };
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(Forwarded(row.method), row.expected) << row.method;

    // Two receivers of different classes show that the order of the pair is kept. The final 0x1 is
    // the ignore flag as it arrives.
    MonoObject* first = NewEngineObject("BoxCollider");
    MonoObject* second = NewEngineObject("SphereCollider");
    EXPECT_EQ(Forwarded("IgnoreCollision", {first, second}), "IgnoreCollision(first, second, 0x1)");
}

// A segment is a ray from its start along end - start, unnormalised, as far
// as the segment is long; a point is a zero direction of length 0.
TEST_F(PhysicsForwarding, SegmentsBecomeRaysOfTheirOwnLength)
{
    // kB - kA is (4 - 1, 6 - 2, 3 - 3) = (3, 4, 0), and its length is the square root of 9 + 16,
    // exactly 5. A normalised direction would arrive as (0.6, 0.8, 0) and fail.
    const std::string along = Words({F(3), F(4), "0x0"});
    EXPECT_EQ(Forwarded("LinecastSegment"), "INTERNAL_CALL_Internal_RaycastTest(" + kA + ", " + along + ", " + F(5) +
                                                ", " + kRaycastLayers + ")");
    EXPECT_EQ(Forwarded("LinecastSegmentHit"),
              "INTERNAL_CALL_Internal_Raycast(" + kA + ", " + along + ", " + kZeroHit + ", " + F(5) + ", 0x8)");
    // Both ends coincide, so dividing by the length would produce NaN words here. Plain zeros show
    // that no such division takes place.
    EXPECT_EQ(Forwarded("LinecastPoint"),
              "INTERNAL_CALL_Internal_RaycastTest(" + kA + ", " + kZero3 + ", 0x0, " + kRaycastLayers + ")");
}

TEST_F(PhysicsForwarding, ASphereCastIsACapsuleCastWithBothEndsAtTheCentre)
{
    const std::string sphere = Forwarded("SphereCastRayHit");
    // Equality alone would also hold if both cases forwarded the same wrong call or none, so the
    // text is then pinned in full.
    EXPECT_EQ(sphere, Forwarded("CapsuleCastAtTheRayOrigin"));
    EXPECT_EQ(sphere, "INTERNAL_CALL_Internal_CapsuleCast(" + kA + ", " + kA + ", " + F(2) + ", " + kRayDirection +
                          ", " + kZeroHit + ", " + kEndless + ", " + kRaycastLayers + ")");
}

TEST_F(PhysicsForwarding, RigidbodyShortFormsMatchTheirFullForms)
{
    MonoObject* body = NewEngineObject("Rigidbody");
    // The tail shared by the short forms: the body, the vector (1, 2, 3) and mode 0. Float and
    // vector overloads must give identical text; only the row with an explicit mode ends in 0x1.
    const std::string force = "(first, " + kA + ", 0x0)";
    // The short explosion form must fill in the same two trailing zeros that the full form spells
    // out. The quaternion for MoveRotation is the identity, with its w component last. Getter rows
    // show zeroed output buffers, so they prove which call is made and on which body, not what is
    // returned.
    const ForwardingRow rows[] = {
        {"AddForceFloats", "INTERNAL_CALL_AddForce" + force},
        {"AddForceVector", "INTERNAL_CALL_AddForce" + force},
        {"AddForceFloatsMode", "INTERNAL_CALL_AddForce(first, " + kA + ", 0x1)"},
        {"AddRelativeForceFloats", "INTERNAL_CALL_AddRelativeForce" + force},
        {"AddRelativeForceVector", "INTERNAL_CALL_AddRelativeForce" + force},
        {"AddTorqueFloats", "INTERNAL_CALL_AddTorque" + force},
        {"AddTorqueVector", "INTERNAL_CALL_AddTorque" + force},
        {"AddRelativeTorqueFloats", "INTERNAL_CALL_AddRelativeTorque" + force},
        {"AddRelativeTorqueVector", "INTERNAL_CALL_AddRelativeTorque" + force},
        {"AddForceAtPosition", "INTERNAL_CALL_AddForceAtPosition(first, " + kA + ", " + kB + ", 0x0)"},
        {"AddExplosionShort",
         "INTERNAL_CALL_AddExplosionForce(first, " + F(5) + ", " + kA + ", " + F(2) + ", 0x0, 0x0)"},
        {"AddExplosionFull",
         "INTERNAL_CALL_AddExplosionForce(first, " + F(5) + ", " + kA + ", " + F(2) + ", 0x0, 0x0)"},
        {"SweepTest", "INTERNAL_CALL_SweepTest(first, " + kB + ", " + kZeroHit + ", " + kEndless + ")"},
        {"SweepTestAll", "INTERNAL_CALL_SweepTestAll(first, " + kB + ", " + kEndless + ")"},
        {"SetMaxAngularVelocity", "set_maxAngularVelocity(first, " + F(7) + ")"},
        {"MoveRotation", "INTERNAL_CALL_MoveRotation(first, " + Words({"0x0", "0x0", "0x0", F(1)}) + ")"},
        {"ReadVelocity", "INTERNAL_get_velocity(first, " + kZero3 + ")"},
        {"ReadWorldCenterOfMass", "INTERNAL_get_worldCenterOfMass(first, " + kZero3 + ")"},
        {"ReadInertiaTensorRotation", "INTERNAL_get_inertiaTensorRotation(first, [0x0 0x0 0x0 0x0])"},
        {"ReadRotation", "INTERNAL_get_rotation(first, [0x0 0x0 0x0 0x0])"},
        {"WritePosition", "INTERNAL_set_position(first, " + kA + ")"},
    };
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(Forwarded(row.method, {body, nullptr}), row.expected) << row.method;
}

TEST_F(PhysicsForwarding, ColliderMembers)
{
    MonoObject* box = NewEngineObject("BoxCollider");
    EXPECT_EQ(Forwarded("ReadBounds", {box, nullptr}), "INTERNAL_get_bounds(first, [0x0 0x0 0x0 0x0 0x0 0x0])");
    // The closest point comes back as a return value, so no output vector appears among the
    // arguments, unlike in the getters.
    EXPECT_EQ(Forwarded("ClosestPoint", {box, nullptr}), "INTERNAL_CALL_ClosestPointOnBounds(first, " + kA + ")");
    // The ray crosses as one block of six words, origin then direction, where the Physics queries
    // split it into two vectors. There is no layer mask, since only this one collider is asked.
    EXPECT_EQ(Forwarded("ColliderRaycast", {box, nullptr}),
              "INTERNAL_CALL_Internal_Raycast(first, [" + F(1) + " " + F(2) + " " + F(3) + " 0x0 0x0 " + F(1) +
                  "], " + kZeroHit + ", " + F(7) + ")");
    // Half of (1, 2, 3) is read in C#; what is written is twice what was
    // given, negative halves included.
    EXPECT_EQ(Forwarded("BoxExtents", {box, nullptr}), "INTERNAL_set_size(first, " + Words({F(2), F(2), F(2)}) +
                                                           "); INTERNAL_set_size(first, " +
                                                           Words({F(-2), F(0.5f), F(4)}) + ")");
    EXPECT_EQ(Forwarded("ReadSphereCenter", {NewEngineObject("SphereCollider"), nullptr}),
              "INTERNAL_get_center(first, " + kZero3 + ")");
    EXPECT_EQ(Forwarded("WriteCapsuleCenter", {NewEngineObject("CapsuleCollider"), nullptr}),
              "INTERNAL_set_center(first, " + kA + ")");
    // The alias has to reach sharedMesh both ways: the write carries the mesh as second, and the
    // read follows on the same collider.
    EXPECT_EQ(Forwarded("MeshAlias", {NewEngineObject("MeshCollider"), NewEngineObject("Mesh")}),
              "set_sharedMesh(first, second); get_sharedMesh(first)");
}

TEST_F(PhysicsForwarding, PhysicMaterialConstructorsAndSecondNames)
{
    // The material is created inside the managed case, so it is neither receiver and prints as
    // other. The constructor without a name passes null, not an empty string.
    EXPECT_EQ(Forwarded("NewMaterial"), "Internal_CreateDynamicsMaterial(other, null)");
    EXPECT_EQ(Forwarded("NewNamedMaterial"), "Internal_CreateDynamicsMaterial(other, \"ice\")");
    MonoObject* material = NewEngineObject("PhysicMaterial");
    EXPECT_EQ(Forwarded("Bouncyness", {material, nullptr}),
              "set_bounciness(first, " + F(0.3f) + "); get_bounciness(first)");
    // The write carries (0, 0, 2), yet the read shows zeros, because the recorder stores nothing
    // and prints only the buffer it was handed.
    EXPECT_EQ(Forwarded("FrictionDirection", {material, nullptr}),
              "INTERNAL_set_frictionDirection2(first, " + Words({"0x0", "0x0", F(2)}) +
                  "); INTERNAL_get_frictionDirection2(first, " + kZero3 + ")");
}

// A zero-filled record asks for texture coordinates with a null collider,
// the lightmap's second set included; the rest it answers itself.
TEST_F(PhysicsForwarding, HitRecordsDeriveTheirCoordinates)
{
    // Left open before the last argument, the index of the texture coordinate set, so that each
    // expectation can add 0x0 or 0x1. With a null collider no renderer call may follow, and none
    // appears in the expected text.
    const std::string asked = "INTERNAL_CALL_CalculateRaycastTexCoord([0x0 0x0], null, [0x0 0x0], " + kZero3 + ", 0x0, ";
    EXPECT_EQ(Forwarded("ZeroFilledHit"), asked + "0x0); " + asked + "0x1)");
    EXPECT_EQ(Forwarded("SecondTextureCoordinates"), asked + "0x1); " + asked + "0x1)");
    // Empty text means that the case was answered in C# without a single recorded call.
    EXPECT_EQ(Forwarded("BarycentricKeepsTwo"), "");
}

TEST_F(PhysicsForwarding, CollisionRecordsAnswerFromTheirFields)
{
    // Reading a collision record must stay within its own fields; a getter that went to native
    // code through a recorder would leave text here.
    EXPECT_EQ(Forwarded("CollisionRecord"), "");
}

TEST_F(PhysicsForwarding, TheBoolQueriesAndForcesAllocateNothing)
{
    // The returned text is not compared, so the verdict on allocation has to come from the managed
    // case itself. The body is there for the force calls.
    Forwarded("QueriesAllocateNothing", {NewEngineObject("Rigidbody"), nullptr});
}
} // namespace
