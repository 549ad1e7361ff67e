/*
 * Exposes the legacy particle emitter, animator and renderer to scripts. Plain settings are read
 * and written directly as public native members through field templates, and the LEGACY_ macros
 * turn each setting into a getter row and a setter row. Settings that need more than a copy have
 * functions of their own. Particles, colours and UV tiles move between managed arrays and the
 * native components as raw structs, which works only while the layouts on both sides agree; the
 * assertions below hold part of that in place. Each component has its own table, returned at the
 * end.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLegacyParticles.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Filters/Particles/LegacyParticle.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingExceptions.h"

// The internal calls of the legacy particle components. Particles cross as
// MirunEngine.Particle (angles in degrees, colour as floats) and script
// emission as MirunEngine.InternalEmitParticleArguments.
static_assert(sizeof(ScriptParticle) == 60 && offsetof(ScriptParticle, size) == 24 &&
                  offsetof(ScriptParticle, rotation) == 28 && offsetof(ScriptParticle, angularVelocity) == 32 &&
                  offsetof(ScriptParticle, energy) == 36 && offsetof(ScriptParticle, startEnergy) == 40 &&
                  offsetof(ScriptParticle, color) == 44,
              "MirunEngine.Particle is 60 bytes");
// Native code reads this struct in place through the script's pointer, so a moved field would be
// read as a different one. The offsets follow from the sizes: colour at 32 takes four floats, 16
// bytes, so rotation starts at 48, angular velocity at 52, and the end is 56.
static_assert(sizeof(EmitParticleArguments) == 56 && offsetof(EmitParticleArguments, size) == 24 &&
                  offsetof(EmitParticleArguments, energy) == 28 && offsetof(EmitParticleArguments, color) == 32 &&
                  offsetof(EmitParticleArguments, rotation) == 48 &&
                  offsetof(EmitParticleArguments, angularVelocity) == 52,
              "MirunEngine.InternalEmitParticleArguments is 56 bytes");
// GetUVTiles and SetUVTiles handle Rect elements as Vector4f, so both must have the same size.
// Only the size is checked here, not the order of the fields.
static_assert(sizeof(Rectf) == sizeof(Vector4f), "a UV tile crosses as MirunEngine.Rect");

// Named, not anonymous: batched builds merge units, and these names are common.
namespace LegacyParticleBindings
{
using ReceiverBindingHelpers::ManagedForm;
using ReceiverBindingHelpers::Receiver;

DEFINE_MANAGED_TO_NATIVE(ParticleEmitter)
DEFINE_MANAGED_TO_NATIVE(ParticleAnimator)
DEFINE_MANAGED_TO_NATIVE(ParticleRenderer)

// The stored settings are public members: a row reads or writes one of them.
template <class> struct FieldTraits;
// Matches a pointer to a data member and takes the member's type out of it: float Class::* gives
// float. The general template has no definition, so any other argument fails to compile.
template <class Class, class Value>
struct FieldTraits<Value Class::*>
{
    using Type = Value;
};
// Field is a value such as &ParticleEmitter::minSize; decltype gives its pointer type, and
// FieldTraits reduces that to the type of the member.
template <auto Field>
using FieldType = typename FieldTraits<decltype(Field)>::Type;

// The member pointer is a template argument, so each setting gets a plain function of its own with
// no lookup at run time. ManagedForm sets the type in which the value crosses to the script.
template <class Native, auto Field>
ManagedForm<FieldType<Field>> GetField(MonoObject* self)
{
    return Receiver<Native>(self).*Field;
}

template <class Native, auto Field>
void SetField(MonoObject* self, ManagedForm<FieldType<Field>> value)
{
    // A managed boolean arrives as a number, so any value but 0 is stored as true. The choice is
    // made at compile time, and other types are assigned as they come.
    if constexpr (std::is_same_v<FieldType<Field>, bool>)
        Receiver<Native>(self).*Field = value != 0;
    else
        Receiver<Native>(self).*Field = value;
}

// The range setters: a negative value is stored as 0.
template <class Native, auto Field>
void SetClampedField(MonoObject* self, float value)
{
    // -0.5 is stored as 0 and 0.5 stays 0.5. A NaN compares false and is stored unchanged. Each
    // setting is limited on its own, so nothing here keeps a minimum below its maximum.
    Receiver<Native>(self).*Field = value < 0.0f ? 0.0f : value;
}

// Structs cross by pointer: the script supplies the storage and receives a copy, so later changes
// to that copy do not reach the component.
template <class Native, auto Field>
void GetRecordField(MonoObject* self, FieldType<Field>* out)
{
    *out = Receiver<Native>(self).*Field;
}

// Stores the whole struct at once and without limits. To change one component, a script has to
// read the value, edit it and set it back.
template <class Native, auto Field>
void SetRecordField(MonoObject* self, const FieldType<Field>* value)
{
    Receiver<Native>(self).*Field = *value;
}

// Expands to two table rows joined by a comma, so one use registers both getter and setter. The
// managed name and the native member are given separately because they can differ:
// particleRenderMode is stored in m_StretchParticles.
#define LEGACY_FIELD(Class, name, Field)                                                                      \
    RegisterBinding<"MirunEngine." #Class "::get_" #name, &GetField<Class, &Class::Field>>,                  \
        RegisterBinding<"MirunEngine." #Class "::set_" #name, &SetField<Class, &Class::Field>>
// The getter is the same as in LEGACY_FIELD; only the setter changes, to the one that raises
// negative values to 0.
#define LEGACY_CLAMPED_FIELD(Class, name, Field)                                                              \
    RegisterBinding<"MirunEngine." #Class "::get_" #name, &GetField<Class, &Class::Field>>,                  \
        RegisterBinding<"MirunEngine." #Class "::set_" #name, &SetClampedField<Class, &Class::Field>>
// The INTERNAL_ prefix is part of the registered name: worldVelocity is bound as
// INTERNAL_get_worldVelocity and INTERNAL_set_worldVelocity. Use this form for structs, which the
// accessors take by pointer.
#define LEGACY_RECORD_FIELD(Class, name, Field)                                                               \
    RegisterBinding<"MirunEngine." #Class "::INTERNAL_get_" #name, &GetRecordField<Class, &Class::Field>>,   \
        RegisterBinding<"MirunEngine." #Class "::INTERNAL_set_" #name, &SetRecordField<Class, &Class::Field>>

// Mono stores value types inline and zeroes a new array, so callers can write native structs
// straight into the elements. A count of 0 gives an empty array, not null.
MonoArray* NewValueArray(MonoClass* elementClass, std::size_t count)
{
    return mono_array_new(mono_domain_get(), elementClass, count);
}

// ParticleEmitter

int GetParticleCount(MonoObject* self)
{
    return static_cast<int>(Receiver<ParticleEmitter>(self).GetParticleCount());
}

// Gives a snapshot: each call allocates a new array, and changes to it reach the emitter only when
// the script passes it to SetParticles.
MonoArray* GetParticles(MonoObject* self)
{
    const ParticleEmitter& emitter = Receiver<ParticleEmitter>(self);
    // The count is read once and used for both the allocation and the read, so the copy cannot run
    // past the end of the array.
    const int count = static_cast<int>(emitter.GetParticleCount());
    MonoArray* particles = NewValueArray(GetCommonScriptingClass(kCommonParticle), static_cast<std::size_t>(count));
    emitter.ReadParticles(ManagedArrayElements<ScriptParticle>(particles), 0, count);
    return particles;
}

void SetParticles(MonoObject* self, MonoArray* particles)
{
    ParticleEmitter& emitter = Receiver<ParticleEmitter>(self);
    const std::size_t count = particles != nullptr ? mono_array_length(particles) : 0;
    // A null or an empty array becomes a null pointer with count 0, and the write still happens.
    // ManagedArrayElements is not called for a null array.
    emitter.WriteParticles(count != 0 ? ManagedArrayElements<ScriptParticle>(particles) : nullptr, count);
}

MonoBoolean GetEmit(MonoObject* self)
{
    return Receiver<ParticleEmitter>(self).GetEmit();
}

void SetEmit(MonoObject* self, MonoBoolean emit)
{
    Receiver<ParticleEmitter>(self).SetEmit(emit != 0);
}

MonoBoolean GetEnabled(MonoObject* self)
{
    return Receiver<ParticleEmitter>(self).GetEnabled();
}

void SetEnabled(MonoObject* self, MonoBoolean enabled)
{
    Receiver<ParticleEmitter>(self).SetEnabled(enabled != 0);
}

void ClearParticles(MonoObject* self)
{
    Receiver<ParticleEmitter>(self).ClearParticles();
}

// A negative count emits nothing rather than a near-endless burst.
void EmitBurst(MonoObject* self, int count)
{
    // The receiver is resolved before the count is tested, so an unusable self is found even when
    // nothing would be emitted.
    ParticleEmitter& emitter = Receiver<ParticleEmitter>(self);
    // The conversion to an unsigned size is reached only for positive counts. With a 32-bit size,
    // -1 would turn into 4294967295.
    if (count > 0)
        emitter.Emit(static_cast<std::size_t>(count));
}

// The struct is read in the layout asserted at the top, and it describes a single particle.
void EmitOne(MonoObject* self, const EmitParticleArguments* arguments)
{
    Receiver<ParticleEmitter>(self).EmitParticle(*arguments);
}

void Simulate(MonoObject* self, float deltaTime)
{
    Receiver<ParticleEmitter>(self).UpdateEmitter(deltaTime);
}

// Sizes, energies, emission and the random angular velocity use the clamped rows. The velocity
// scale and the angular velocity use plain ones, so their negative values are kept.
constexpr InternalCallRegistration kParticleEmitterRegistrations[] = {
    RegisterBinding<"MirunEngine.ParticleEmitter::get_enabled", &GetEnabled>,
    RegisterBinding<"MirunEngine.ParticleEmitter::set_enabled", &SetEnabled>,
    RegisterBinding<"MirunEngine.ParticleEmitter::get_emit", &GetEmit>,
    RegisterBinding<"MirunEngine.ParticleEmitter::set_emit", &SetEmit>,
    LEGACY_CLAMPED_FIELD(ParticleEmitter, minSize, minSize),
    LEGACY_CLAMPED_FIELD(ParticleEmitter, maxSize, maxSize),
    LEGACY_CLAMPED_FIELD(ParticleEmitter, minEnergy, minEnergy),
    LEGACY_CLAMPED_FIELD(ParticleEmitter, maxEnergy, maxEnergy),
    LEGACY_CLAMPED_FIELD(ParticleEmitter, minEmission, minEmission),
    LEGACY_CLAMPED_FIELD(ParticleEmitter, maxEmission, maxEmission),
    LEGACY_FIELD(ParticleEmitter, emitterVelocityScale, emitterVelocityScale),
    LEGACY_RECORD_FIELD(ParticleEmitter, worldVelocity, worldVelocity),
    LEGACY_RECORD_FIELD(ParticleEmitter, localVelocity, localVelocity),
    LEGACY_RECORD_FIELD(ParticleEmitter, rndVelocity, rndVelocity),
    LEGACY_FIELD(ParticleEmitter, angularVelocity, angularVelocity),
    LEGACY_CLAMPED_FIELD(ParticleEmitter, rndAngularVelocity, rndAngularVelocity),
    LEGACY_FIELD(ParticleEmitter, rndRotation, rndRotation),
    LEGACY_FIELD(ParticleEmitter, useWorldSpace, useWorldSpace),
    RegisterBinding<"MirunEngine.ParticleEmitter::get_particleCount", &GetParticleCount>,
    RegisterBinding<"MirunEngine.ParticleEmitter::get_particles", &GetParticles>,
    RegisterBinding<"MirunEngine.ParticleEmitter::set_particles", &SetParticles>,
    RegisterBinding<"MirunEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles", &ClearParticles>,
    RegisterBinding<"MirunEngine.ParticleEmitter::Emit2", &EmitBurst>,
    RegisterBinding<"MirunEngine.ParticleEmitter::Emit3", &EmitOne>,
    RegisterBinding<"MirunEngine.ParticleEmitter::Simulate", &Simulate>,
};

// ParticleAnimator

MonoBoolean GetAutodestruct(MonoObject* self)
{
    return Receiver<ParticleAnimator>(self).GetAutodestruct();
}

void SetAutodestruct(MonoObject* self, MonoBoolean on)
{
    Receiver<ParticleAnimator>(self).SetAutodestruct(on != 0);
}

MonoArray* GetColorAnimation(MonoObject* self)
{
    const ParticleAnimator& animator = Receiver<ParticleAnimator>(self);
    // The length is fixed at the one SetColorAnimation demands, so a script can read the array,
    // edit it and set it back.
    MonoArray* colors = NewValueArray(GetCommonScriptingClass(kCommonColor), ParticleAnimator::kColorSteps);
    animator.GetColorAnimation(ManagedArrayElements<ColorRGBAf>(colors));
    return colors;
}

void SetColorAnimation(MonoObject* self, MonoArray* colors)
{
    ParticleAnimator& animator = Receiver<ParticleAnimator>(self);
    // Has to come before the length is read, since that reads through the array.
    RequireArgument(colors);
    // SetColorAnimation receives a pointer without a count, so a shorter array would be read past
    // its end. A longer one is refused as well instead of being cut.
    if (mono_array_length(colors) != ParticleAnimator::kColorSteps)
        RaiseMirunException(" Array needs to contain exactly 5 Colors for colorAnimation.");
    animator.SetColorAnimation(ManagedArrayElements<ColorRGBAf>(colors));
}

constexpr InternalCallRegistration kParticleAnimatorRegistrations[] = {
    LEGACY_FIELD(ParticleAnimator, doesAnimateColor, doesAnimateColor),
    RegisterBinding<"MirunEngine.ParticleAnimator::get_autodestruct", &GetAutodestruct>,
    RegisterBinding<"MirunEngine.ParticleAnimator::set_autodestruct", &SetAutodestruct>,
    LEGACY_FIELD(ParticleAnimator, damping, damping),
    LEGACY_FIELD(ParticleAnimator, sizeGrow, sizeGrow),
    LEGACY_RECORD_FIELD(ParticleAnimator, force, force),
    LEGACY_RECORD_FIELD(ParticleAnimator, rndForce, rndForce),
    LEGACY_RECORD_FIELD(ParticleAnimator, localRotationAxis, localRotationAxis),
    LEGACY_RECORD_FIELD(ParticleAnimator, worldRotationAxis, worldRotationAxis),
    RegisterBinding<"MirunEngine.ParticleAnimator::get_colorAnimation", &GetColorAnimation>,
    RegisterBinding<"MirunEngine.ParticleAnimator::set_colorAnimation", &SetColorAnimation>,
};

// ParticleRenderer

int GetXTile(MonoObject* self)
{
    // The tile counts and the cycles sit together in one UV animation record. The getters pick a
    // member of that record, while writes go through the renderer's own setters, so the record is
    // not changed from here directly.
    return Receiver<ParticleRenderer>(self).GetUVAnimation().xTile;
}

void SetXTile(MonoObject* self, int tiles)
{
    Receiver<ParticleRenderer>(self).SetUVAnimationXTile(tiles);
}

int GetYTile(MonoObject* self)
{
    return Receiver<ParticleRenderer>(self).GetUVAnimation().yTile;
}

void SetYTile(MonoObject* self, int tiles)
{
    Receiver<ParticleRenderer>(self).SetUVAnimationYTile(tiles);
}

float GetCycles(MonoObject* self)
{
    return Receiver<ParticleRenderer>(self).GetUVAnimation().cycles;
}

void SetCycles(MonoObject* self, float cycles)
{
    Receiver<ParticleRenderer>(self).SetUVAnimationCycles(cycles);
}

MonoArray* GetUVTiles(MonoObject* self)
{
    // The list is held by reference and copied just once, into the managed array.
    const std::vector<Vector4f>& tiles = Receiver<ParticleRenderer>(self).GetUVTiles();
    MonoArray* rectangles = NewValueArray(GetCommonScriptingClass(kCommonRect), tiles.size());
    // The data pointer of an empty vector may be null, which memcpy does not allow even for 0
    // bytes. Three tiles copy 3 times 16, or 48 bytes.
    if (!tiles.empty())
        std::memcpy(ManagedArrayElements<Vector4f>(rectangles), tiles.data(), tiles.size() * sizeof(Vector4f));
    return rectangles;
}

void SetUVTiles(MonoObject* self, MonoArray* rectangles)
{
    ParticleRenderer& renderer = Receiver<ParticleRenderer>(self);
    // A null array is refused here, whereas SetParticles takes it as empty. The check must stay
    // ahead of the next line, which reads both the elements and the length.
    RequireArgument(rectangles);
    // The length goes along with the pointer, so unlike the colour animation no fixed number of
    // elements is demanded here.
    renderer.SetUVTiles(ManagedArrayElements<Vector4f>(rectangles), mono_array_length(rectangles));
}

// The first rows bind members directly and without limits. The UV animation rows need functions,
// because their values sit inside a record and not in members of the renderer itself.
constexpr InternalCallRegistration kParticleRendererRegistrations[] = {
    LEGACY_FIELD(ParticleRenderer, particleRenderMode, m_StretchParticles),
    LEGACY_FIELD(ParticleRenderer, lengthScale, m_LengthScale),
    LEGACY_FIELD(ParticleRenderer, velocityScale, m_VelocityScale),
    LEGACY_FIELD(ParticleRenderer, cameraVelocityScale, m_CameraVelocityScale),
    LEGACY_FIELD(ParticleRenderer, maxParticleSize, m_MaxParticleSize),
    RegisterBinding<"MirunEngine.ParticleRenderer::get_uvAnimationXTile", &GetXTile>,
    RegisterBinding<"MirunEngine.ParticleRenderer::set_uvAnimationXTile", &SetXTile>,
    RegisterBinding<"MirunEngine.ParticleRenderer::get_uvAnimationYTile", &GetYTile>,
    RegisterBinding<"MirunEngine.ParticleRenderer::set_uvAnimationYTile", &SetYTile>,
    RegisterBinding<"MirunEngine.ParticleRenderer::get_uvAnimationCycles", &GetCycles>,
    RegisterBinding<"MirunEngine.ParticleRenderer::set_uvAnimationCycles", &SetCycles>,
    RegisterBinding<"MirunEngine.ParticleRenderer::get_uvTiles", &GetUVTiles>,
    RegisterBinding<"MirunEngine.ParticleRenderer::set_uvTiles", &SetUVTiles>,
};
} // namespace LegacyParticleBindings

// The returned span views a table with static storage and owns nothing; the two functions below
// work the same way.
std::span<const InternalCallRegistration> ParticleEmitterRegistrations()
{
    return LegacyParticleBindings::kParticleEmitterRegistrations;
}

std::span<const InternalCallRegistration> ParticleAnimatorRegistrations()
{
    return LegacyParticleBindings::kParticleAnimatorRegistrations;
}

std::span<const InternalCallRegistration> ParticleRendererRegistrations()
{
    return LegacyParticleBindings::kParticleRendererRegistrations;
}
