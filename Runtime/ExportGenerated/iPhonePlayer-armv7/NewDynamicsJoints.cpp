/*
 * Exposes the physics joints to scripts: the base joint's body, frame and break limits, then what
 * the hinge, spring, character and configurable joints each add. Most rows forward straight to a
 * native getter or setter, and structs cross as raw memory, which the size assertions at the top
 * guard. Two cases need code of their own: the hinge motor, copied field by field because its
 * layouts differ, and the configurable joint, whose settings are reached by templates that take a
 * pointer to a member. InstallNewDynamicsJointBindings registers the finished tables under their
 * managed class names.
 */
#include <cstdint>

#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointSettings.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SixAxisJointSettings.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.Joint and its kinds. The records cross in
// the engine's layouts, except the motor's free-spin flag, a one-byte bool on
// the managed side.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NewDynamicsJointBindings
{
using ReceiverBindingHelpers::Receiver;

// These records are read and written directly in the script's memory, so a native field added or
// widened would shift what scripts see. The assertions stop the build instead: three floats make 3
// * 4 = 12 bytes, six make 24, four make 16.
static_assert(sizeof(JointSpring) == 12, "MirunEngine.JointSpring is three floats");
static_assert(sizeof(JointLimits) == 24, "MirunEngine.JointLimits is six floats");
static_assert(sizeof(SoftJointLimit) == 16, "MirunEngine.SoftJointLimit is four floats");
// The mode counts for four bytes, 4 + 3 * 4 = 16, so its enum must keep a four-byte underlying
// type.
static_assert(sizeof(JointDrive) == 16, "MirunEngine.JointDrive is a mode and three floats");

// MirunEngine.JointMotor: its bool is one byte; the padding after it is the
// runtime's and never written.
struct ScriptingJointMotor
{
    // The fields sit at offsets 0, 4 and 8 and must keep this order, since GetMotor and SetMotor
    // lay this struct over the script's own record.
    float targetVelocity;
    float force;
    std::uint8_t freeSpin;
};
// The fields end at byte 9, and the four-byte alignment of the floats rounds the size up to 12.
// The offset check pins the flag right behind the two floats.
static_assert(sizeof(ScriptingJointMotor) == 12 && offsetof(ScriptingJointMotor, freeSpin) == 8);

// Joint

MonoObject* GetConnectedBody(MonoObject* self)
{
    return WrapNativeObject(Receiver<Joint>(self).GetConnectedBody());
}

// A destroyed body connects nothing.
void SetConnectedBody(MonoObject* self, MonoObject* body)
{
    // The joint takes a Rigidbody pointer, so the managed body is resolved here and not passed on
    // as an instance ID.
    Receiver<Joint>(self).SetConnectedBody(ManagedToNative<Rigidbody>(body));
}

// Registered under the base class name alone; the tables further down hold only what each kind
// adds.
constexpr InternalCallRegistration kJointRegistrations[] = {
    RegisterBinding<"MirunEngine.Joint::get_connectedBody", &GetConnectedBody>,
    RegisterBinding<"MirunEngine.Joint::set_connectedBody", &SetConnectedBody>,
    // Each kind rebuilds its frame through the virtual setters.
    RECEIVER_RECORD_PROPERTY(Joint, Joint, axis, GetAxis, SetAxis),
    RECEIVER_RECORD_PROPERTY(Joint, Joint, anchor, GetAnchor, SetAnchor),
    RECEIVER_VALUE_PROPERTY(Joint, Joint, breakForce, GetBreakForce, SetBreakForce),
    RECEIVER_VALUE_PROPERTY(Joint, Joint, breakTorque, GetBreakTorque, SetBreakTorque),
};

// HingeJoint

void GetMotor(MonoObject* self, ScriptingJointMotor* out)
{
    // Copied one field at a time, because a copy of the whole native struct would not fit the
    // script's one-byte flag.
    const JointMotor& motor = Receiver<HingeJoint>(self).GetMotor();
    out->targetVelocity = motor.targetVelocity;
    out->force = motor.force;
    // Tested against zero, not cut down to a byte: a wider value such as 256 would lose its set
    // bit and become 0, while the test gives 1.
    out->freeSpin = motor.freeSpin != 0 ? 1 : 0;
}

void SetMotor(MonoObject* self, const ScriptingJointMotor* value)
{
    // The motor is put together in a local and handed over in one call, so the joint never holds a
    // mix of old and new fields.
    JointMotor motor;
    motor.targetVelocity = value->targetVelocity;
    motor.force = value->force;
    // Any nonzero byte from the script counts as true and is stored as exactly 1, the mirror of
    // the test in GetMotor.
    motor.freeSpin = value->freeSpin != 0 ? 1 : 0;
    Receiver<HingeJoint>(self).SetMotor(motor);
}

#define HINGE_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(HingeJoint, HingeJoint, name, Getter, Setter)

// The motor has hand-written rows because its two layouts differ; limits and spring can use the
// record macro, as their layouts are asserted to match. The velocity and angle are results of the
// simulation and have no setter.
constexpr InternalCallRegistration kHingeJointRegistrations[] = {
    RegisterBinding<"MirunEngine.HingeJoint::INTERNAL_get_motor", &GetMotor>,
    RegisterBinding<"MirunEngine.HingeJoint::INTERNAL_set_motor", &SetMotor>,
    // The limits are stored as given; the engine orders them for the kit.
    RECEIVER_RECORD_PROPERTY(HingeJoint, HingeJoint, limits, GetLimits, SetLimits),
    RECEIVER_RECORD_PROPERTY(HingeJoint, HingeJoint, spring, GetSpring, SetSpring),
    HINGE_VALUE(useMotor, GetUseMotor, SetUseMotor),
    HINGE_VALUE(useLimits, GetUseLimits, SetUseLimits),
    HINGE_VALUE(useSpring, GetUseSpring, SetUseSpring),
    RECEIVER_VALUE_GETTER(HingeJoint, HingeJoint, velocity, GetVelocity),
    RECEIVER_VALUE_GETTER(HingeJoint, HingeJoint, angle, GetAngle),
};

#define SPRING_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(SpringJoint, SpringJoint, name, Getter, Setter)

// Here spring is a single number, while the hinge's property of the same name is a record, so the
// two need different macros.
constexpr InternalCallRegistration kSpringJointRegistrations[] = {
    SPRING_VALUE(spring, GetSpring, SetSpring),
    SPRING_VALUE(damper, GetDamper, SetDamper),
    SPRING_VALUE(minDistance, GetMinDistance, SetMinDistance),
    SPRING_VALUE(maxDistance, GetMaxDistance, SetMaxDistance),
};

#define CHARACTER_RECORD(name, Getter, Setter)                                                                   \
    RECEIVER_RECORD_PROPERTY(CharacterJoint, CharacterJoint, name, Getter, Setter)

// Every row of this kind is a record, so there is no value shorthand beside CHARACTER_RECORD.
constexpr InternalCallRegistration kCharacterJointRegistrations[] = {
    CHARACTER_RECORD(swingAxis, GetSwingAxis, SetSwingAxis),
    CHARACTER_RECORD(lowTwistLimit, GetLowTwistLimit, SetLowTwistLimit),
    CHARACTER_RECORD(highTwistLimit, GetHighTwistLimit, SetHighTwistLimit),
    CHARACTER_RECORD(swing1Limit, GetSwing1Limit, SetSwing1Limit),
    CHARACTER_RECORD(swing2Limit, GetSwing2Limit, SetSwing2Limit),
    CHARACTER_RECORD(targetRotation, GetTargetRotation, SetTargetRotation),
    CHARACTER_RECORD(targetAngularVelocity, GetTargetAngularVelocity, SetTargetAngularVelocity),
    CHARACTER_RECORD(rotationDrive, GetRotationDrive, SetRotationDrive),
};

// ConfigurableJoint: the motions, limits, drives and projection are one
// settings record, changed a field at a time.

template <class> struct FieldTraits;
// Matches a pointer to a member and picks out the member's type. For a float member of a struct S
// the argument is float S::*, so Field is float and Record is S. The primary template has no body,
// so anything but a member pointer fails to compile.
template <class Field, class Record>
struct FieldTraits<Field Record::*>
{
    using Type = Field;
};
// Goes from the member pointer itself to the type of the field, so the accessors below need only
// the one template argument.
template <auto Field>
using SettingType = typename FieldTraits<decltype(Field)>::Type;

// The field is a template argument and not a parameter, which gives each setting a function of its
// own with the plain signature that a registration needs.
template <auto Field>
SettingType<Field> GetConfigurableValue(MonoObject* self)
{
    return Receiver<ConfigurableJoint>(self).GetSettings().*Field;
}

template <auto Field>
void SetConfigurableValue(MonoObject* self, SettingType<Field> value)
{
    // The member pointer travels with the value, so the joint does the write itself. The settings
    // from GetSettings are only read here, never changed behind the joint's back.
    Receiver<ConfigurableJoint>(self).SetSetting(Field, value);
}

// The form for struct fields: the value is written through a pointer into the script's memory
// instead of being returned, so the field's native layout must equal the managed one.
template <auto Field>
void GetConfigurableRecord(MonoObject* self, SettingType<Field>* out)
{
    *out = Receiver<ConfigurableJoint>(self).GetSettings().*Field;
}

template <auto Field>
void SetConfigurableRecord(MonoObject* self, const SettingType<Field>* value)
{
    // The script's record is only read, and the joint gets the whole struct as one change to one
    // field.
    Receiver<ConfigurableJoint>(self).SetSetting(Field, *value);
}

// One name serves as the managed property and as the Settings field, so both must be spelled
// alike: xMotion gives get_xMotion, set_xMotion and &ConfigurableJoint::Settings::xMotion. It
// expands to two rows with a comma between them and none at the end, so each use adds its own.
#define CONFIGURABLE_SETTING(name)                                                                               \
    RegisterBinding<"MirunEngine.ConfigurableJoint::get_" #name,                                                 \
                    &GetConfigurableValue<&ConfigurableJoint::Settings::name>>,                                  \
        RegisterBinding<"MirunEngine.ConfigurableJoint::set_" #name,                                             \
                        &SetConfigurableValue<&ConfigurableJoint::Settings::name>>
// As above for struct fields, with the INTERNAL_ prefix and the pointer accessors: linearLimit
// gives INTERNAL_get_linearLimit and INTERNAL_set_linearLimit.
#define CONFIGURABLE_SETTING_RECORD(name)                                                                        \
    RegisterBinding<"MirunEngine.ConfigurableJoint::INTERNAL_get_" #name,                                        \
                    &GetConfigurableRecord<&ConfigurableJoint::Settings::name>>,                                 \
        RegisterBinding<"MirunEngine.ConfigurableJoint::INTERNAL_set_" #name,                                    \
                        &SetConfigurableRecord<&ConfigurableJoint::Settings::name>>
// For records that have a getter and setter of their own on the joint and don't go through the
// Settings members.
#define CONFIGURABLE_RECORD(name, Getter, Setter)                                                                \
    RECEIVER_RECORD_PROPERTY(ConfigurableJoint, ConfigurableJoint, name, Getter, Setter)

// Three routes meet in this table: enums and numbers of the settings go by value, its limits and
// drives as records, and the axis and the targets through their own accessors. A new setting needs
// the macro that fits both its type and where the joint keeps it.
constexpr InternalCallRegistration kConfigurableJointRegistrations[] = {
    CONFIGURABLE_RECORD(secondaryAxis, GetSecondaryAxis, SetSecondaryAxis),
    CONFIGURABLE_SETTING(xMotion),
    CONFIGURABLE_SETTING(yMotion),
    CONFIGURABLE_SETTING(zMotion),
    CONFIGURABLE_SETTING(angularXMotion),
    CONFIGURABLE_SETTING(angularYMotion),
    CONFIGURABLE_SETTING(angularZMotion),
    CONFIGURABLE_SETTING_RECORD(linearLimit),
    CONFIGURABLE_SETTING_RECORD(lowAngularXLimit),
    CONFIGURABLE_SETTING_RECORD(highAngularXLimit),
    CONFIGURABLE_SETTING_RECORD(angularYLimit),
    CONFIGURABLE_SETTING_RECORD(angularZLimit),
    CONFIGURABLE_RECORD(targetPosition, GetTargetPosition, SetTargetPosition),
    CONFIGURABLE_RECORD(targetVelocity, GetTargetVelocity, SetTargetVelocity),
    CONFIGURABLE_SETTING_RECORD(xDrive),
    CONFIGURABLE_SETTING_RECORD(yDrive),
    CONFIGURABLE_SETTING_RECORD(zDrive),
    CONFIGURABLE_RECORD(targetRotation, GetTargetRotation, SetTargetRotation),
    CONFIGURABLE_RECORD(targetAngularVelocity, GetTargetAngularVelocity, SetTargetAngularVelocity),
    CONFIGURABLE_SETTING_RECORD(angularXDrive),
    CONFIGURABLE_SETTING_RECORD(angularYZDrive),
    CONFIGURABLE_SETTING_RECORD(slerpDrive),
    CONFIGURABLE_SETTING(rotationDriveMode),
    CONFIGURABLE_SETTING(projectionMode),
    CONFIGURABLE_SETTING(projectionDistance),
    CONFIGURABLE_SETTING(projectionAngle),
    RECEIVER_VALUE_PROPERTY(ConfigurableJoint, ConfigurableJoint, configuredInWorldSpace, GetConfiguredInWorldSpace,
                           SetConfiguredInWorldSpace),
    RECEIVER_VALUE_PROPERTY(ConfigurableJoint, ConfigurableJoint, swapBodies, GetSwapBodies, SetSwapBodies),
};
} // namespace NewDynamicsJointBindings

void InstallNewDynamicsJointBindings()
{
    using namespace NewDynamicsJointBindings;
    // The base joint's table is installed beside those of its kinds, as none of them repeats the
    // shared properties. Each table must go with the class named in its rows.
    SetInternalCallRegistrations("MirunEngine.Joint", kJointRegistrations);
    SetInternalCallRegistrations("MirunEngine.HingeJoint", kHingeJointRegistrations);
    SetInternalCallRegistrations("MirunEngine.SpringJoint", kSpringJointRegistrations);
    SetInternalCallRegistrations("MirunEngine.CharacterJoint", kCharacterJointRegistrations);
    SetInternalCallRegistrations("MirunEngine.ConfigurableJoint", kConfigurableJointRegistrations);
}
