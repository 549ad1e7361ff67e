/*
 * Checks which internal calls the managed joint, force, wheel, controller and cloth classes make,
 * and with which exact arguments. Recorders are registered under the names of the engine's
 * internal calls, next to a few functions that write known values back. The fixture runs a script
 * method and returns its recorded calls as one text, in order, which each test compares with the
 * text it expects. Numbers appear as hexadecimal words, so the comparison is of bits and not of
 * rounded values. The last test works without recorders and checks the record layouts that passing
 * raw words relies on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// A record of N 32-bit words passed by reference.
template <int N>
struct Words
{
    // A recorder reads the memory behind the pointer as N words without knowing the fields:
    // Words<3> covers 12 bytes, Words<6> covers 24. N has to match the size of the managed record;
    // a larger one would read past its end, a smaller one would leave fields out of the text.
    std::uint32_t words[N];
};

// Gives a float in the form in which the recorder prints a word, so an expected text holds the
// same bits as the argument. Small integers and flags are written directly, as 0x1 or 0x2.
std::string F(float value)
{
    return FloatHex(value);
}

// Stand-ins that hand the managed side values of their own.
void WriteLimitsWithHardness(MonoObject*, float* limits)
{
    // Only the words at index 2 and 5 are set, to 7 and 9. The LimitsRoundTrip case changes other
    // fields of the record it gets here, so finding 7 and 9 in the record written back shows that
    // the whole record made the trip.
    const float written[6] = {0.0f, 0.0f, 7.0f, 0.0f, 0.0f, 9.0f};
    std::copy(written, written + 6, limits);
}

void WriteFrictionCurve(MonoObject*, float* curve)
{
    // Five different values, 1 to 5, so a field that was moved or lost on the way back to the
    // setter shows in the text.
    for (int i = 0; i < 5; ++i)
        curve[i] = static_cast<float>(i + 1);
}

int ScribbleOverTheMotion(MonoObject*, float* motion)
{
    // Overwrites the vector behind the pointer. Had the managed side passed the caller's own
    // vector, the caller would be left with -1 in each component; the SimpleMove call recorded
    // later in the same case shows 1, 2, 3 instead.
    motion[0] = motion[1] = motion[2] = -1.0f;
    return 4;
}

// Puts a recorder or a writing function behind each internal call that the cases of the fixture
// are to reach. The template's string is the full name of the call and the function type says how
// its arguments are to be read, so both have to agree with the managed declaration. A wrong type
// would make the recorder misread the arguments.
void RecordJointCalls()
{
    // The static is initialised on the first call only, so the fixture can call this before each
    // test while the registration runs once in the process.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.HingeJoint::INTERNAL_get_motor", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.HingeJoint::INTERNAL_set_motor", void(MonoObject*, Words<3>*)>();
        // This getter is registered directly and not through a recorder, so it writes values but
        // leaves no entry in the recorded text.
        RegisterInternalCall("MirunEngine.HingeJoint::INTERNAL_get_limits",
                             reinterpret_cast<const void*>(&WriteLimitsWithHardness));
        RecordInternalCall<"MirunEngine.HingeJoint::INTERNAL_set_limits", void(MonoObject*, Words<6>*)>();
        RecordInternalCall<"MirunEngine.HingeJoint::INTERNAL_set_spring", void(MonoObject*, Words<3>*)>();
        // Declared on Joint, so the call carries the base class's name even when the receiver is a
        // HingeJoint.
        RecordInternalCall<"MirunEngine.Joint::INTERNAL_set_axis", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.Joint::INTERNAL_get_anchor", void(MonoObject*, Words<3>*)>();
        // From here to the end of the ConfigurableJoint entries each property has both its setter
        // and its getter, because the property test writes and reads each one in turn.
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_set_swingAxis", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_get_swingAxis", void(MonoObject*, Words<3>*)>();
        // Soft limits and drives are records of four words, 16 bytes; the layout test at the end
        // checks that size.
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_set_lowTwistLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_get_lowTwistLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_set_highTwistLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_get_highTwistLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_set_swing1Limit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_get_swing1Limit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_set_swing2Limit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_get_swing2Limit", void(MonoObject*, Words<4>*)>();
        // A rotation has four components and so needs one word more than the vectors around it.
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_set_targetRotation", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_get_targetRotation", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_set_targetAngularVelocity", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_get_targetAngularVelocity", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_set_rotationDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.CharacterJoint::INTERNAL_get_rotationDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_secondaryAxis", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_secondaryAxis", void(MonoObject*, Words<3>*)>();
        // Motions are passed by value as an int. They appear in the text as a bare 0x2, without
        // the brackets of a record.
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_xMotion", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_xMotion", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_yMotion", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_yMotion", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_zMotion", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_zMotion", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_angularXMotion", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_angularXMotion", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_angularYMotion", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_angularYMotion", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_angularZMotion", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_angularZMotion", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_linearLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_linearLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_lowAngularXLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_lowAngularXLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_highAngularXLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_highAngularXLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_angularYLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_angularYLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_angularZLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_angularZLimit", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_targetPosition", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_targetPosition", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_targetVelocity", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_targetVelocity", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_xDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_xDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_yDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_yDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_zDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_zDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_targetRotation", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_targetRotation", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_targetAngularVelocity", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_targetAngularVelocity", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_rotationDriveMode", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_rotationDriveMode", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_angularXDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_angularXDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_angularYZDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_angularYZDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_set_slerpDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::INTERNAL_get_slerpDrive", void(MonoObject*, Words<4>*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_projectionMode", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_projectionMode", int(MonoObject*)>();
        // A float by value travels in a floating point register on common platforms, so the type
        // here has to be float and not a word of the same size.
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_projectionDistance", void(MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_projectionDistance", float(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_projectionAngle", void(MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_projectionAngle", float(MonoObject*)>();
        // MonoBoolean is Mono's one-byte boolean for internal calls; the recorded text shows it as
        // 0x0 or 0x1.
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_configuredInWorldSpace", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_configuredInWorldSpace", MonoBoolean(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::set_swapBodies", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.ConfigurableJoint::get_swapBodies", MonoBoolean(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ConstantForce::INTERNAL_set_force", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.ConstantForce::INTERNAL_get_relativeTorque", void(MonoObject*, Words<3>*)>();
        // Writes its curve without recording the read, so only the setter of the FrictionOneField
        // case appears in the text.
        RegisterInternalCall("MirunEngine.WheelCollider::INTERNAL_get_forwardFriction",
                             reinterpret_cast<const void*>(&WriteFrictionCurve));
        RecordInternalCall<"MirunEngine.WheelCollider::INTERNAL_set_forwardFriction", void(MonoObject*, Words<5>*)>();
        RecordInternalCall<"MirunEngine.WheelCollider::INTERNAL_get_suspensionSpring", void(MonoObject*, Words<3>*)>();
        // Also unrecorded: the expected text of the MovePassesACopy case starts with SimpleMove
        // although Move has its own entry here.
        RegisterInternalCall("MirunEngine.CharacterController::INTERNAL_CALL_Move",
                             reinterpret_cast<const void*>(&ScribbleOverTheMotion));
        RecordInternalCall<"MirunEngine.CharacterController::INTERNAL_CALL_SimpleMove",
                           MonoBoolean(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.CharacterController::INTERNAL_get_velocity", void(MonoObject*, Words<3>*)>();
        // Both vectors go by reference, while the float and the int after them go by value, so the
        // text has two bracketed groups and then two bare words.
        RecordInternalCall<"MirunEngine.InteractiveCloth::INTERNAL_CALL_AddForceAtPosition",
                           void(MonoObject*, Words<3>*, Words<3>*, float, int)>();
        // Takes two managed objects, the cloth and the collider, which the text calls first and
        // second.
        RecordInternalCall<"MirunEngine.InteractiveCloth::AttachToCollider",
                           void(MonoObject*, MonoObject*, MonoBoolean, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.SkinnedCloth::SetEnabledFading", void(MonoObject*, MonoBoolean, float)>();
        RecordInternalCall<"MirunEngine.Cloth::INTERNAL_set_externalAcceleration", void(MonoObject*, Words<3>*)>();
        RecordInternalCall<"MirunEngine.Cloth::INTERNAL_get_randomAcceleration", void(MonoObject*, Words<3>*)>();
        // The value carries no information; the static needs an initialiser that runs the
        // registrations.
        return true;
    }();
    (void)registered;
}

// The vector (1, 2, 3) as recorded. Its components differ, so a swapped or repeated one changes
// the text.
const std::string kA = "[" + F(1) + " " + F(2) + " " + F(3) + "]";
// A getter passes a zeroed temporary for the engine to fill, and the recorder prints it as it came
// in. These are the texts of such temporaries of three and four words.
const std::string kZero3 = "[0x0 0x0 0x0]";
const std::string kZero4 = "[0x0 0x0 0x0 0x0]";

class JointsForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        // Called for its effect alone: the runtime has to be up before internal calls can be
        // registered with it.
        GetTestMonoManager();
        RecordJointCalls();
        // The result is dropped on purpose. It empties the record, so calls left over from earlier
        // work cannot appear in this test's text.
        TakeRecordedCalls();
    }

    // Runs one case of the script class and returns the calls it made, joined by "; ". The
    // receivers are printed as first and second instead of by address, which keeps the expected
    // text the same from run to run. Cases that need no object leave both null.
    static std::string Forwarded(const char* method, Receivers receivers = {nullptr, nullptr})
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("JointsForwarding", "");
        return ForwardedOnReceivers(cases, method, receivers);
    }
};

// A property the cases write and then read, with the value the case writes
// as recorded; scalars are read by their getter, records through a zeroed
// temporary of their width.
struct PropertyRow
{
    // The bare property name; the set_ and get_ prefixes, with or without INTERNAL_, are added
    // when the text is built.
    const char* name;
    std::string written;
    // 0 stands for a scalar passed by value, 3 or 4 for a record of that many words.
    int recordWords;
};

// Builds the text for a case that sets and then gets each property in the order of the rows. The
// row {"xMotion", "0x2", 0} gives "set_xMotion(first, 0x2); get_xMotion(first)". A row of three
// words gives an INTERNAL_set_ call with the written record, then an INTERNAL_get_ call with three
// zero words.
std::string WrittenThenRead(const std::vector<PropertyRow>& rows)
{
    std::string text;
    for (const PropertyRow& row : rows)
    {
        // A std::string, because a literal and a const char* cannot be joined with +.
        const std::string name = row.name;
        // The separator goes before each row except the first, so the text neither begins nor ends
        // with one.
        text += text.empty() ? "" : "; ";
        if (row.recordWords == 0)
        {
            text += "set_" + name + "(first, " + row.written + "); get_" + name + "(first)";
            continue;
        }
        // Any width other than 3 gets four zero words, so a record of another size would need a
        // branch of its own.
        text += "INTERNAL_set_" + name + "(first, " + row.written + "); INTERNAL_get_" + name + "(first, " +
                (row.recordWords == 3 ? kZero3 : kZero4) + ")";
    }
    return text;
}

TEST_F(JointsForwarding, RecordsAreCopiesThatCrossWhole)
{
    MonoObject* hinge = NewEngineObject("HingeJoint");
    // freeSpin is the ninth byte: one, then three of padding.
    EXPECT_EQ(Forwarded("MotorCopy", {hinge, nullptr}),
              "INTERNAL_get_motor(first, " + kZero3 + "); INTERNAL_set_motor(first, [" + F(2) + " " + F(3) + " 0x1])");
    // The get leaves no entry, so the text has the set alone. Words 0 and 3 are the 30 and -30 the
    // script wrote, in that order although the first is the greater; 7 and 9 come from
    // WriteLimitsWithHardness.
    EXPECT_EQ(Forwarded("LimitsRoundTrip", {hinge, nullptr}),
              "INTERNAL_set_limits(first, [" + F(30) + " 0x0 " + F(7) + " " + F(-30) + " 0x0 " + F(9) + "])");
    EXPECT_EQ(Forwarded("SpringWrite", {hinge, nullptr}),
              "INTERNAL_set_spring(first, [" + F(1) + " " + F(2) + " " + F(3) + "])");
    // The receiver is a HingeJoint, while both calls are those of its base class.
    EXPECT_EQ(Forwarded("JointBase", {hinge, nullptr}),
              "INTERNAL_set_axis(first, " + kA + "); INTERNAL_get_anchor(first, " + kZero3 + ")");
    // No receiver and an empty text: using the alias must not lead to a recorded call.
    EXPECT_EQ(Forwarded("SoftLimitAlias"), "");
    // The first word is the drive's mode, an integer, and so appears as a plain 0x3, while the 4
    // in the last word is a float.
    EXPECT_EQ(Forwarded("BothDrives", {NewEngineObject("ConfigurableJoint"), nullptr}),
              "INTERNAL_set_xDrive(first, [0x3 0x0 0x0 " + F(4) + "])");
}

TEST_F(JointsForwarding, EveryJointPropertyReachesItsOwnCall)
{
    const std::string vector = kA;
    // Each of these records has a single word that is not zero, at a place of its own: the first
    // for a limit, the second for a drive, whose first word is the mode, and the last for a
    // rotation. A record with shifted fields would not match.
    const std::string limit = "[" + F(5) + " 0x0 0x0 0x0]";
    const std::string drive = "[0x0 " + F(5) + " 0x0 0x0]";
    // The identity rotation, with x, y and z at zero and w at one.
    const std::string rotation = "[0x0 0x0 0x0 " + F(1) + "]";
    // The rows have to stand in the order in which the script case goes through the properties,
    // since the whole case is compared as one text.
    const std::vector<PropertyRow> character = {
        {"swingAxis", vector, 3},        {"lowTwistLimit", limit, 4},          {"highTwistLimit", limit, 4},
        {"swing1Limit", limit, 4},       {"swing2Limit", limit, 4},            {"targetRotation", rotation, 4},
        {"targetAngularVelocity", vector, 3}, {"rotationDrive", drive, 4},
    };
    EXPECT_EQ(Forwarded("EveryCharacterJointProperty", {NewEngineObject("CharacterJoint"), nullptr}),
              WrittenThenRead(character));
    // 28 rows, so 56 calls are expected. Scalars hold their value without brackets: motions and
    // modes as integers, the two projection values as float bits, the booleans as 0x1.
    const std::vector<PropertyRow> configurable = {
        {"secondaryAxis", vector, 3},
        {"xMotion", "0x2", 0},
        {"yMotion", "0x2", 0},
        {"zMotion", "0x2", 0},
        {"angularXMotion", "0x2", 0},
        {"angularYMotion", "0x2", 0},
        {"angularZMotion", "0x2", 0},
        {"linearLimit", limit, 4},
        {"lowAngularXLimit", limit, 4},
        {"highAngularXLimit", limit, 4},
        {"angularYLimit", limit, 4},
        {"angularZLimit", limit, 4},
        {"targetPosition", vector, 3},
        {"targetVelocity", vector, 3},
        {"xDrive", drive, 4},
        {"yDrive", drive, 4},
        {"zDrive", drive, 4},
        {"targetRotation", rotation, 4},
        {"targetAngularVelocity", vector, 3},
        {"rotationDriveMode", "0x1", 0},
        {"angularXDrive", drive, 4},
        {"angularYZDrive", drive, 4},
        {"slerpDrive", drive, 4},
        {"projectionMode", "0x2", 0},
        {"projectionDistance", F(5), 0},
        {"projectionAngle", F(5), 0},
        {"configuredInWorldSpace", "0x1", 0},
        {"swapBodies", "0x1", 0},
    };
    // Many rows write the same value, so the name in each call is what shows a property that was
    // wired to its neighbour's setter or getter.
    EXPECT_EQ(Forwarded("EveryConfigurableJointProperty", {NewEngineObject("ConfigurableJoint"), nullptr}),
              WrittenThenRead(configurable));
}

TEST_F(JointsForwarding, ForcesWheelsAndControllers)
{
    // These values would suffer from any conversion on the way: a very small number, negative
    // zero, whose bits are 0x80000000, and one close to the largest float. Negative zero equals
    // zero when compared as a float, so only the bits tell them apart.
    EXPECT_EQ(Forwarded("ConstantForceBits", {NewEngineObject("ConstantForce"), nullptr}),
              "INTERNAL_set_force(first, [" + F(1e-7f) + " 0x80000000 " + F(3.4e38f) +
                  "]); INTERNAL_get_relativeTorque(first, " + kZero3 + ")");
    // WriteFrictionCurve hands out 1, 2, 3, 4, 5. The script changes the second value to 9 and
    // writes the curve back, and the other four must return unchanged.
    EXPECT_EQ(Forwarded("FrictionOneField", {NewEngineObject("WheelCollider"), nullptr}),
              "INTERNAL_set_forwardFriction(first, [" + F(1) + " " + F(9) + " " + F(3) + " " + F(4) + " " + F(5) +
                  "]); INTERNAL_get_suspensionSpring(first, " + kZero3 + ")");
    EXPECT_EQ(Forwarded("GroundHitIsTheInternalCall"), "");
    // Move reaches ScribbleOverTheMotion, which overwrites what it is given. SimpleMove afterwards
    // still gets (1, 2, 3), so the earlier call worked on a copy.
    EXPECT_EQ(Forwarded("MovePassesACopy", {NewEngineObject("CharacterController"), nullptr}),
              "INTERNAL_CALL_SimpleMove(first, " + kA + "); INTERNAL_get_velocity(first, " + kZero3 + ")");
    EXPECT_EQ(Forwarded("HitPushAndCollider"), "");
}

TEST_F(JointsForwarding, ClothShortFormsFillTheirDefaults)
{
    MonoObject* cloth = NewEngineObject("InteractiveCloth");
    // The second receiver of the attach cases; the text shows it as second.
    MonoObject* collider = NewEngineObject("BoxCollider");
    // The last argument, 0x0, is the mode that the short form fills in.
    EXPECT_EQ(Forwarded("ClothForce", {cloth, nullptr}),
              "INTERNAL_CALL_AddForceAtPosition(first, " + kA + ", " + kA + ", " + F(2) + ", 0x0)");
    // The two flags follow the collider. The plain form sends both as zero, the tearable one sets
    // only the first and leaves the second at its default.
    EXPECT_EQ(Forwarded("AttachPlain", {cloth, collider}), "AttachToCollider(first, second, 0x0, 0x0)");
    EXPECT_EQ(Forwarded("AttachTearable", {cloth, collider}), "AttachToCollider(first, second, 0x1, 0x0)");
    // The boolean comes first as 0x1, then the float 0.5 as its bits.
    EXPECT_EQ(Forwarded("FadeIn", {NewEngineObject("SkinnedCloth"), nullptr}),
              "SetEnabledFading(first, 0x1, " + F(0.5f) + ")");
    EXPECT_EQ(Forwarded("ClothAcceleration", {cloth, nullptr}),
              "INTERNAL_set_externalAcceleration(first, " + kA + "); INTERNAL_get_randomAcceleration(first, " +
                  kZero3 + ")");
}

// The records' managed layouts, which the engine reads and writes as raw memory.
TEST(JointRecordLayouts, SizesAndOffsetsAreTheEnginesOwn)
{
    // Each row checks the size of one record and the offset of one of its fields. A record may
    // appear again for a second field, as WheelHit does.
    struct Row
    {
        const char* record;
        int size;
        const char* field;
        int offset;
    };
    // Most offsets follow from four-byte words: JointLimits has six, so its last field lies at 20
    // of 24. JointMotor has a boolean at 8 and is padded to 12. The collider reference in WheelHit
    // takes 64 to 72, which holds only where pointers have eight bytes.
    const Row rows[] = {
        {"JointMotor", 12, "m_FreeSpin", 8},         {"JointSpring", 12, "targetPosition", 8},
        {"JointLimits", 24, "m_MaxHardness", 20},    {"SoftJointLimit", 16, "m_Damper", 12},
        {"JointDrive", 16, "m_Mode", 0},             {"WheelFrictionCurve", 20, "m_StiffnessFactor", 16},
        {"WheelHit", 72, "m_Collider", 64},          {"ClothSkinningCoefficient", 16, "collisionSphereDistance", 12},
        {"WheelHit", 72, "m_SidewaysSlip", 56},
    };
    for (const Row& row : rows)
    {
        MonoClass* record = GetTestMonoManager().GetEngineClass(row.record);
        ASSERT_NE(record, nullptr) << row.record;
        // Mono also reports the alignment through this pointer; the test compares only the size.
        std::uint32_t alignment = 0;
        EXPECT_EQ(mono_class_value_size(record, &alignment), row.size) << row.record;
        MonoClassField* field = mono_class_get_field_from_name(record, row.field);
        // Ends the test when the field was renamed, since the offset call below needs a real
        // field.
        ASSERT_NE(field, nullptr) << row.field;
        // Mono counts field offsets from the start of a boxed object, header included, even for
        // value types. Taking the header off gives the offset in the raw record: with a header of
        // 16 bytes, m_FreeSpin is reported at 24 and lies at 8.
        EXPECT_EQ(static_cast<int>(mono_field_get_offset(field) - sizeof(MonoObject)), row.offset) << row.field;
    }
}
} // namespace
