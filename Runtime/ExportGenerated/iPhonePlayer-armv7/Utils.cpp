/*
 * Adapts script calls to two pieces of engine state: the time manager, reached through one
 * null-checked reader and one writer, and a generator held in a function-local static. The random
 * calls share that generator, so a draw by one of them moves the sequence seen by the others, and
 * setting the seed restarts it for all. The tables at the end tie managed method names to these
 * functions, and the install function registers one table per script class.
 */
#include <cstdint>
#include <ctime>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/XorShiftRandom.h"

// The internal calls of the time and random classes and of the console
// writer of scripts. Scripts' random numbers come from a generator of their
// own, so nothing else in the engine moves their sequence.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace UtilsBindings
{
// Shortest drawn quaternion that GetRotation still normalises.
constexpr float kSmallestRotation = 0.00001f;

// Before the time manager exists, every reading is 0 and every setting waits.
template <class Value, class Read>
Value ReadTime(Read read)
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? read(*time) : Value{};
}

template <class Write>
void WriteTime(Write write)
{
    // Without a manager the callable does not run, and the value it captured is not kept here.
    if (TimeManager* time = GetTimeManager())
        write(*time);
}

float GetTime()
{
    // The clock is returned as a float, whose steps widen as it grows: from 131072 seconds, about
    // 36 hours, neighbouring values are 1/64 second apart.
    return ReadTime<float>([](const TimeManager& time) { return static_cast<float>(time.GetCurTime()); });
}

float GetTimeSinceLevelLoad()
{
    return ReadTime<float>([](const TimeManager& time) { return static_cast<float>(time.GetTimeSinceLevelLoad()); });
}

float GetDeltaTime()
{
    return ReadTime<float>([](const TimeManager& time) { return time.GetDeltaTime(); });
}

float GetFixedTime()
{
    return ReadTime<float>([](const TimeManager& time) { return static_cast<float>(time.GetFixedTime()); });
}

float GetFixedDeltaTime()
{
    return ReadTime<float>([](const TimeManager& time) { return time.GetFixedDeltaTime(); });
}

void SetFixedDeltaTime(float step)
{
    WriteTime([step](TimeManager& time) { time.SetFixedDeltaTime(step); });
}

float GetMaximumDeltaTime()
{
    return ReadTime<float>([](const TimeManager& time) { return time.GetMaximumDeltaTime(); });
}

void SetMaximumDeltaTime(float maximum)
{
    WriteTime([maximum](TimeManager& time) { time.SetMaximumDeltaTime(maximum); });
}

float GetSmoothDeltaTime()
{
    return ReadTime<float>([](const TimeManager& time) { return time.GetSmoothDeltaTime(); });
}

float GetTimeScale()
{
    return ReadTime<float>([](const TimeManager& time) { return time.GetTimeScale(); });
}

void SetTimeScale(float scale)
{
    WriteTime([scale](TimeManager& time) { time.SetTimeScale(scale); });
}

int GetFrameCount()
{
    return ReadTime<int>([](const TimeManager& time) { return time.GetFrameCount(); });
}

int GetRenderedFrameCount()
{
    return ReadTime<int>([](const TimeManager& time) { return time.GetRenderedFrameCount(); });
}

float GetRealtimeSinceStartup()
{
    return ReadTime<float>(
        [](const TimeManager& time) { return static_cast<float>(time.GetRealtimeSinceStartup()); });
}

int GetCaptureFramerate()
{
    return ReadTime<int>([](const TimeManager& time) { return time.GetCaptureFramerate(); });
}

void SetCaptureFramerate(int rate)
{
    WriteTime([rate](TimeManager& time) { time.SetCaptureFramerate(rate); });
}

// Seeded once per run from the calendar, in whole seconds.
XorShiftRandom& ScriptRandom()
{
    // Built at the first call, so the clock is read when a script first uses the generator rather
    // than at startup. Two runs that get here within the same second start with the same seed.
    static XorShiftRandom random(static_cast<std::uint32_t>(std::time(nullptr)));
    return random;
}

int GetSeed()
{
    // Reads the first word of the live state, not a remembered seed, so draws made since SetSeed
    // can change the answer.
    return static_cast<int>(ScriptRandom().GetState()[0]);
}

void SetSeed(int seed)
{
    // The cast wraps negative seeds instead of rejecting them: -1 becomes 4294967295.
    ScriptRandom().SetSeed(static_cast<std::uint32_t>(seed));
}

float GetValue()
{
    return ScriptRandom().NextUnit();
}

float Range(float a, float b)
{
    return ScriptRandom().FloatBetween(a, b);
}

int RandomRangeInt(int a, int b)
{
    // The leading :: names the engine's function, which takes the generator as well, rather than
    // this binding of the same name.
    return ::RandomRangeInt(ScriptRandom(), a, b);
}

// The result goes out through a pointer, unlike the sphere calls below, which return their vector.
// The managed declaration has to follow the same shape.
void GetRandomUnitCircle(Vector2f* out)
{
    *out = RandomInsideUnitCircle(ScriptRandom());
}

Vector3f GetOnUnitSphere()
{
    return RandomOnUnitSphere(ScriptRandom());
}

Vector3f GetInsideUnitSphere()
{
    return RandomInsideUnitSphere(ScriptRandom());
}

// Always the half of the sphere with w at or above 0.
Quaternionf GetRotation()
{
    // Draws four numbers from -1 to 1 and scales them to unit length. Each draw has its own
    // statement so that x, y, z and w take the sequence in this order; as constructor arguments
    // their order would be unspecified, and one seed could give different rotations on different
    // compilers.
    XorShiftRandom& random = ScriptRandom();
    // Maps a unit draw to the range from 1 down to -1: 0.25 gives 0.5 and 0.75 gives -0.5.
    const float x = 1.0f - 2.0f * random.NextUnit();
    const float y = 1.0f - 2.0f * random.NextUnit();
    const float z = 1.0f - 2.0f * random.NextUnit();
    const float w = 1.0f - 2.0f * random.NextUnit();
    const Quaternionf drawn(x, y, z, w);
    const float length = Magnitude(drawn);
    // Four draws close to 0.5 give a quaternion near zero, and dividing by that length would give
    // huge or undefined components. The identity stands in for it.
    if (length < kSmallestRotation)
        return Quaternionf::identity;
    const Quaternionf rotation = drawn / length;
    // A quaternion and its negation turn a vector the same way, so the flip changes the sign but
    // not the rotation: (0.5, 0.5, 0.5, -0.5) becomes (-0.5, -0.5, -0.5, 0.5).
    return rotation.w < 0.0f ? -rotation : rotation;
}

// The class library hands over its writes as they come: no line break is
// added, so a text that spans lines prints as those lines.
void WriteStringToMirunLog(MonoString* text)
{
    // A null string prints nothing, not even an empty write.
    if (text == nullptr)
        return;
    // The text is passed as an argument and not as the format, so a percent sign in a script's
    // message prints as it is.
    ConsolePrintf("%s", ManagedStringToStdString(text).c_str());
}

// The quoted name is what links a managed method to its function. A change to a function's
// parameters or return type needs the same change in the managed declaration.
constexpr InternalCallRegistration kTimeRegistrations[] = {
    RegisterBinding<"MirunEngine.Time::get_time", &GetTime>,
    RegisterBinding<"MirunEngine.Time::get_timeSinceLevelLoad", &GetTimeSinceLevelLoad>,
    RegisterBinding<"MirunEngine.Time::get_deltaTime", &GetDeltaTime>,
    RegisterBinding<"MirunEngine.Time::get_fixedTime", &GetFixedTime>,
    RegisterBinding<"MirunEngine.Time::get_fixedDeltaTime", &GetFixedDeltaTime>,
    RegisterBinding<"MirunEngine.Time::set_fixedDeltaTime", &SetFixedDeltaTime>,
    RegisterBinding<"MirunEngine.Time::get_maximumDeltaTime", &GetMaximumDeltaTime>,
    RegisterBinding<"MirunEngine.Time::set_maximumDeltaTime", &SetMaximumDeltaTime>,
    RegisterBinding<"MirunEngine.Time::get_smoothDeltaTime", &GetSmoothDeltaTime>,
    RegisterBinding<"MirunEngine.Time::get_timeScale", &GetTimeScale>,
    RegisterBinding<"MirunEngine.Time::set_timeScale", &SetTimeScale>,
    RegisterBinding<"MirunEngine.Time::get_frameCount", &GetFrameCount>,
    RegisterBinding<"MirunEngine.Time::get_renderedFrameCount", &GetRenderedFrameCount>,
    RegisterBinding<"MirunEngine.Time::get_realtimeSinceStartup", &GetRealtimeSinceStartup>,
    RegisterBinding<"MirunEngine.Time::get_captureFramerate", &GetCaptureFramerate>,
    RegisterBinding<"MirunEngine.Time::set_captureFramerate", &SetCaptureFramerate>,
};
constexpr InternalCallRegistration kRandomRegistrations[] = {
    RegisterBinding<"MirunEngine.Random::get_seed", &GetSeed>,
    RegisterBinding<"MirunEngine.Random::set_seed", &SetSeed>,
    RegisterBinding<"MirunEngine.Random::get_value", &GetValue>,
    RegisterBinding<"MirunEngine.Random::Range", &Range>,
    RegisterBinding<"MirunEngine.Random::RandomRangeInt", &RandomRangeInt>,
    RegisterBinding<"MirunEngine.Random::GetRandomUnitCircle", &GetRandomUnitCircle>,
    RegisterBinding<"MirunEngine.Random::get_onUnitSphere", &GetOnUnitSphere>,
    RegisterBinding<"MirunEngine.Random::get_insideUnitSphere", &GetInsideUnitSphere>,
    RegisterBinding<"MirunEngine.Random::get_rotation", &GetRotation>,
};
constexpr InternalCallRegistration kLogWriterRegistrations[] = {
    RegisterBinding<"MirunEngine.MirunLogWriter::WriteStringToMirunLog", &WriteStringToMirunLog>,
};
} // namespace UtilsBindings

void InstallUtilsBindings()
{
    // Each table goes in under the class name that its entries start with.
    SetInternalCallRegistrations("MirunEngine.Time", UtilsBindings::kTimeRegistrations);
    SetInternalCallRegistrations("MirunEngine.Random", UtilsBindings::kRandomRegistrations);
    SetInternalCallRegistrations("MirunEngine.MirunLogWriter", UtilsBindings::kLogWriterRegistrations);
}
