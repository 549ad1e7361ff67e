/*
 * Connects script calls on particle systems and their renderers to the engine's components. Each
 * call converts the managed receiver to its component, raising for a dead one, and then forwards
 * plain values, moves whole particle records between a managed array and the system, or translates
 * a mesh reference. Two tables pair the managed method names with these functions, many of them
 * instantiated from templates, and the install function at the end hands both tables to the
 * registry.
 */
#include <cstddef>
#include <cstdint>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.ParticleSystem and
// MirunEngine.ParticleSystemRenderer. Particles cross as the 80-byte
// MirunEngine.ParticleSystem/Particle, the system's own record.
static_assert(offsetof(ParticleSystemParticle, position) == 0 && offsetof(ParticleSystemParticle, velocity) == 12 &&
                  offsetof(ParticleSystemParticle, animatedVelocity) == 24 &&
                  offsetof(ParticleSystemParticle, axisOfRotation) == 36,
              "MirunEngine.ParticleSystem/Particle: four vectors first");
// The four vectors take 12 bytes each and end at 48, so the eight 32-bit values fill bytes 48 to
// 79: lifetime at 68 is the sixth and emitAccumulator at 76 the last. GetParticles and
// SetParticles give the engine managed array memory as these records, so a moved member has to
// stop the build here rather than scramble particle data.
static_assert(offsetof(ParticleSystemParticle, rotation) == 48 && offsetof(ParticleSystemParticle, lifetime) == 68 &&
                  offsetof(ParticleSystemParticle, emitAccumulator) == 76,
              "MirunEngine.ParticleSystem/Particle: eight 32-bit values, the remaining lifetime at 68");

namespace ParticleSystemBindings
{
using ReceiverBindingHelpers::Receiver;

// Supplies ManagedToNativeParticleSystem, whose result goes through RequireNative before it is
// used.
DEFINE_MANAGED_TO_NATIVE(ParticleSystem)
DEFINE_MANAGED_TO_NATIVE(ParticleSystemRenderer)

template <void (ParticleSystem::*Action)()>
void Act(MonoObject* self)
{
    (RequireNative(ManagedToNativeParticleSystem(self)).*Action)();
}

// Cannot go through Act, which accepts only members without parameters. Scripts have no say in the
// argument: it is true on each call.
void Play(MonoObject* self)
{
    RequireNative(ManagedToNativeParticleSystem(self)).Play(true);
}

// The time goes to the engine as it comes, with no check for zero or negative values.
void Simulate(MonoObject* self, float t)
{
    RequireNative(ManagedToNativeParticleSystem(self)).Simulate(t);
}

MonoBoolean IsAlive(MonoObject* self)
{
    return RequireNative(ManagedToNativeParticleSystem(self)).IsAlive();
}

// A negative count would take particles off the ones already asked for;
// it asks for none.
void Emit(MonoObject* self, int count)
{
    // Converted before the count is looked at, so a dead system raises even when no particles are
    // asked for.
    ParticleSystem& system = RequireNative(ManagedToNativeParticleSystem(self));
    if (count > 0)
        system.Emit(count);
}

// Counts a null array as empty, so callers need one test for both cases and the runtime is not
// asked for the length of null.
std::size_t ArrayLength(MonoArray* array)
{
    return array != nullptr ? mono_array_length(array) : 0;
}

// The engine writes straight into the script's array, with the array's length passed as the limit,
// so the script decides by its allocation how many particles it can receive. The engine's result
// is returned as the count.
int GetParticles(MonoObject* self, MonoArray* particles)
{
    ParticleSystem& system = RequireNative(ManagedToNativeParticleSystem(self));
    const std::size_t length = ArrayLength(particles);
    // Beyond this point the array is neither null nor empty, so there is element memory to pass
    // on.
    if (length == 0)
        return 0;
    return static_cast<int>(system.GetParticles(ManagedArrayElements<ParticleSystemParticle>(particles), length));
}

// Replaces the system's particles with the leading elements of the array. With an array of 100, a
// size of 30 passes 30 particles, while 150 or -1 passes all 100.
void SetParticles(MonoObject* self, MonoArray* particles, int size)
{
    ParticleSystem& system = RequireNative(ManagedToNativeParticleSystem(self));
    const std::size_t length = ArrayLength(particles);
    // A size outside 0 to length falls back to the whole array, so the count can never exceed what
    // the array holds. A null array has length 0 and gives 0 for any size.
    const std::size_t count =
        size >= 0 && static_cast<std::size_t>(size) <= length ? static_cast<std::size_t>(size) : length;
    // A count of zero still makes the call, with a null pointer in place of elements, so an empty
    // set reaches the engine like any other.
    system.SetParticles(count != 0 ? ManagedArrayElements<ParticleSystemParticle>(particles) : nullptr, count);
}

int GetParticleCount(MonoObject* self)
{
    return static_cast<int>(RequireNative(ManagedToNativeParticleSystem(self)).GetParticleCount());
}

// The renderer keeps a reference rather than the mesh itself, so it is resolved to the native
// object first and then wrapped for the script.
MonoObject* GetMesh(MonoObject* self)
{
    return WrapNativeObject(Receiver<ParticleSystemRenderer>(self).GetMesh().Resolve());
}

// Stored by the instance ID in the managed mesh, unconverted.
void SetMesh(MonoObject* self, MonoObject* mesh)
{
    PPtr<Mesh> reference;
    reference.SetInstanceID(InstanceIDOfManaged(mesh));
    // The receiver is converted only here, after the mesh's ID has been read; a dead renderer
    // raises before anything is stored.
    Receiver<ParticleSystemRenderer>(self).SetMesh(reference);
}

// Stop, Pause and Clear share Act, while the property macros expand to a get_ and a set_ entry
// each. isPlaying and duration register a getter only. startColor uses the record form, because a
// colour crosses through a pointer and under INTERNAL_ names.
constexpr InternalCallRegistration kParticleSystemRegistrations[] = {
    RegisterBinding<"MirunEngine.ParticleSystem::Internal_Play", &Play>,
    RegisterBinding<"MirunEngine.ParticleSystem::Internal_Stop", &Act<&ParticleSystem::Stop>>,
    RegisterBinding<"MirunEngine.ParticleSystem::Internal_Pause", &Act<&ParticleSystem::Pause>>,
    RegisterBinding<"MirunEngine.ParticleSystem::Internal_Clear", &Act<&ParticleSystem::Clear>>,
    RegisterBinding<"MirunEngine.ParticleSystem::Internal_Simulate", &Simulate>,
    RegisterBinding<"MirunEngine.ParticleSystem::Internal_IsAlive", &IsAlive>,
    RegisterBinding<"MirunEngine.ParticleSystem::INTERNAL_CALL_Emit", &Emit>,
    RegisterBinding<"MirunEngine.ParticleSystem::GetParticles", &GetParticles>,
    RegisterBinding<"MirunEngine.ParticleSystem::SetParticles", &SetParticles>,
    RegisterBinding<"MirunEngine.ParticleSystem::get_particleCount", &GetParticleCount>,
    RECEIVER_VALUE_GETTER(ParticleSystem, ParticleSystem, isPlaying, IsPlaying),
    RECEIVER_VALUE_GETTER(ParticleSystem, ParticleSystem, duration, GetDuration),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, time, GetTime, SetTime),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, playbackSpeed, GetPlaybackSpeed, SetPlaybackSpeed),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, loop, GetLoop, SetLoop),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, playOnAwake, GetPlayOnAwake, SetPlayOnAwake),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, startDelay, GetStartDelay, SetStartDelay),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, gravityModifier, GetGravityModifier, SetGravityModifier),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, enableEmission, GetEnableEmission, SetEnableEmission),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, emissionRate, GetEmissionRate, SetEmissionRate),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, startSpeed, GetStartSpeed, SetStartSpeed),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, startSize, GetStartSize, SetStartSize),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, startRotation, GetStartRotation, SetStartRotation),
    RECEIVER_VALUE_PROPERTY(ParticleSystem, ParticleSystem, startLifetime, GetStartLifetime, SetStartLifetime),
    RECEIVER_RECORD_PROPERTY(ParticleSystem, ParticleSystem, startColor, GetStartColor, SetStartColor),
};

// Plain values use the generic property entries. The mesh has its own pair of functions, since an
// object must be wrapped on the way out and reduced to an instance ID on the way in.
constexpr InternalCallRegistration kParticleSystemRendererRegistrations[] = {
    RECEIVER_VALUE_PROPERTY(ParticleSystemRenderer, ParticleSystemRenderer, renderMode, GetRenderMode, SetRenderMode),
    RECEIVER_VALUE_PROPERTY(ParticleSystemRenderer, ParticleSystemRenderer, maxParticleSize, GetMaxParticleSize,
                           SetMaxParticleSize),
    RECEIVER_VALUE_PROPERTY(ParticleSystemRenderer, ParticleSystemRenderer, cameraVelocityScale,
                           GetCameraVelocityScale, SetCameraVelocityScale),
    RECEIVER_VALUE_PROPERTY(ParticleSystemRenderer, ParticleSystemRenderer, velocityScale, GetVelocityScale,
                           SetVelocityScale),
    RECEIVER_VALUE_PROPERTY(ParticleSystemRenderer, ParticleSystemRenderer, lengthScale, GetLengthScale,
                           SetLengthScale),
    RegisterBinding<"MirunEngine.ParticleSystemRenderer::get_mesh", &GetMesh>,
    RegisterBinding<"MirunEngine.ParticleSystemRenderer::set_mesh", &SetMesh>,
};
} // namespace ParticleSystemBindings

void InstallParticleSystemBindings()
{
    // Each table is registered under the managed class whose name prefixes its entries.
    SetInternalCallRegistrations("MirunEngine.ParticleSystem", ParticleSystemBindings::kParticleSystemRegistrations);
    SetInternalCallRegistrations("MirunEngine.ParticleSystemRenderer",
                                 ParticleSystemBindings::kParticleSystemRendererRegistrations);
}
