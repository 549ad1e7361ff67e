/*
 * Calls static methods of the managed class ManagedParticleCases and judges the outcome from
 * native code. RunCase is for cases that check themselves and return an error text, empty on
 * success, while CallCase hands back the managed object so that a test can read its bytes or pass
 * it on to the next case. Fixed byte offsets used in those reads rest on the layout test at the
 * end, which compares the managed records with the native structures. Tests on the fixture leave
 * their objects to TearDown.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Filters/Particles/LegacyParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/rendering/EngineValueLayout.h"
#include "tests/managed/rendering/MadeObjects.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Looked up afresh for every call, so no class pointer is kept from one test to the next.
MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("ManagedParticleCases", "");
}

std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(Cases(), method, arguments);
}

// A failed call is recorded but does not end the test, and the result may then still be null.
// Callers that go on to read the bytes therefore assert a non-null object first.
MonoObject* CallCase(const char* method, std::initializer_list<void*> arguments = {})
{
    MonoObject* result = nullptr;
    EXPECT_EQ(CallManagedStatic(Cases(), method, arguments, &result), "") << method;
    return result;
}

// The bytes of a boxed value; valid until the next managed call.
const std::uint8_t* Bytes(MonoObject* boxed)
{
    // Unboxing copies nothing: the pointer leads into the boxed object just past its header, so
    // offset 0 is the first field of the value.
    return static_cast<const std::uint8_t*>(mono_object_unbox(boxed));
}

float FloatAt(MonoObject* boxed, std::size_t offset)
{
    float value = 0;
    // Copying the bytes avoids reading them through a cast float pointer, which the aliasing rules
    // do not allow in general.
    std::memcpy(&value, Bytes(boxed) + offset, sizeof(value));
    return value;
}

// The single-precision factors the accessors multiply by.
constexpr float kRadiansPerDegree = 0.017453292f;
// Each factor is rounded to single precision on its own, so degrees turned to radians and back may
// differ from the start in the last bit. Expected values are for this reason computed as products
// and not taken from the original angle.
constexpr float kDegreesPerRadian = 57.29578f;
} // namespace

// The managed particle system and legacy particle classes on the engine;
// what a case makes is destroyed afterwards.
class ManagedParticleTest : public testing::Test
{
protected:
    void SetUp() override { GetTestMonoManager(); }
    // The cleanup also answers with an error text, so a failure to destroy shows up in the test
    // that made the objects.
    void TearDown() override { EXPECT_EQ(DestroyMadeObjects(), ""); }
};

TEST_F(ManagedParticleTest, PlaybackWithChildrenReachesOnlySystemsBelowSystems)
{
    EXPECT_EQ(RunCase("PlaybackReachesTheSystemsBelowSystemsOnly"), "");
    EXPECT_EQ(RunCase("AliveWhenAnyReachedSystemIs"), "");
}

TEST_F(ManagedParticleTest, ADeadRootRaisesForBothForms)
{
    EXPECT_EQ(RunCase("ADeadRootRaises"), "");
}

TEST_F(ManagedParticleTest, ADefaultParticleIs80ZeroBytes)
{
    MonoObject* particle = CallCase("DefaultParticle");
    ASSERT_NE(particle, nullptr);
    // 80 is the full size of the value according to the layout test, so the comparison reaches the
    // last field, the four bytes at offset 76.
    const std::vector<std::uint8_t> zeros(80, 0);
    EXPECT_EQ(std::memcmp(Bytes(particle), zeros.data(), zeros.size()), 0);
}

// One float multiplication each way: the stored radians and the degrees read
// back are exactly those products, whatever the value.
TEST_F(ManagedParticleTest, AnglesAreStoredInRadiansByOneMultiplication)
{
    // Checks the factor itself before it is used below: 90 times 0.017453292 has to round to the
    // float nearest half of pi. Comparing bit patterns leaves no tolerance, and even 0 and -0
    // would count as different.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(90.0f * kRadiansPerDegree), std::bit_cast<std::uint32_t>(1.57079637f));
    // The angles include a negative one, a tiny one, a huge one and one beyond two full turns.
    // 720.5 must be stored as about 12.575 radians, so wrapping it to 0.5 degrees would fail.
    for (float degrees : {90.0f, 1.0f, -33.3f, 720.5f, 1e-3f, 123456.0f})
    {
        // A plain value such as this float is handed over by its address, while a managed object
        // is handed over as the pointer itself.
        MonoObject* particle = CallCase("ParticleRotatedBy", {&degrees});
        ASSERT_NE(particle, nullptr);
        // Offsets 48 and 52 are m_Rotation and m_AngularVelocity in the layout table. Both are
        // copied out now because the next managed call may invalidate the bytes.
        const float rotation = FloatAt(particle, 48);
        const float angularVelocity = FloatAt(particle, 52);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(rotation), std::bit_cast<std::uint32_t>(degrees * kRadiansPerDegree))
            << degrees;
        // One angle goes into the case and has to come out in both fields with the same bits.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(angularVelocity), std::bit_cast<std::uint32_t>(rotation)) << degrees;

        MonoObject* angles = CallCase("AnglesOf", {particle});
        ASSERT_NE(angles, nullptr);
        // The expected degrees start from the stored radians and not from the input, since the
        // first multiplication has already rounded once. The second float, at offset 4, must equal
        // the first.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(FloatAt(angles, 0)),
                  std::bit_cast<std::uint32_t>(rotation * kDegreesPerRadian))
            << degrees;
        EXPECT_EQ(FloatAt(angles, 4), FloatAt(angles, 0)) << degrees;
    }
    EXPECT_EQ(RunCase("ParticleAccessorsRoundTrip"), "");
}

TEST_F(ManagedParticleTest, ParticlesEditedThroughTheAccessorsKeepTheFieldsWithoutThem)
{
    MonoObject* managed = CallCase("StoppedSystem");
    ParticleSystem* system = ManagedToNative<ParticleSystem>(managed);
    ASSERT_NE(system, nullptr);
    std::vector<ParticleSystemParticle> records(3);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        // Every record gets values of its own, so exchanged records would be noticed. The second
        // one, for example, has animatedVelocity (2, -2, 0.5), an axis of (0, 0, 2) and an
        // emitAccumulator of 0.5.
        const float value = static_cast<float>(i + 1);
        records[i].animatedVelocity = Vector3f(value, -value, 0.5f);
        records[i].axisOfRotation = Vector3f(0, 0, value);
        records[i].emitAccumulator = 0.25f * value;
        records[i].lifetime = records[i].startLifetime = 10.0f;
        records[i].color = ColorRGBA32(10, 20, 30, 40);
    }
    system->SetParticles(records.data(), records.size());

    ASSERT_EQ(RunCase("EditParticles", {managed}), "");

    std::vector<ParticleSystemParticle> back(3);
    // Without the full count the loop below would compare records that were never filled in.
    ASSERT_EQ(system->GetParticles(back.data(), back.size()), 3u);
    for (std::size_t i = 0; i < back.size(); ++i)
    {
        // The case is expected to have written position (i, 7, 0), size 3 and a rotation of 90
        // degrees, so the last record must be at (2, 7, 0). The checks after the rotation compare
        // with what was set natively before the edit.
        EXPECT_EQ(back[i].position, Vector3f(static_cast<float>(i), 7, 0)) << i << ": edited";
        EXPECT_EQ(back[i].size, 3.0f) << i;
        EXPECT_EQ(back[i].rotation, 90.0f * kRadiansPerDegree) << i;
        EXPECT_EQ(back[i].animatedVelocity, records[i].animatedVelocity) << i << ": carried whole";
        EXPECT_EQ(back[i].axisOfRotation, records[i].axisOfRotation) << i;
        EXPECT_EQ(back[i].emitAccumulator, records[i].emitAccumulator) << i;
        EXPECT_EQ(back[i].lifetime, 10.0f) << i;
        EXPECT_EQ(std::memcmp(&back[i].color, &records[i].color, sizeof(ColorRGBA32)), 0) << i;
    }
}

TEST_F(ManagedParticleTest, LegacyEmissionForms)
{
    MonoObject* emitter = CallCase("LegacyEmitter");
    EXPECT_EQ(RunCase("LegacyEmission", {emitter}), "");
}

TEST_F(ManagedParticleTest, LegacyArraysRoundTripThroughTheAccessors)
{
    MonoObject* emitter = CallCase("LegacyEmitter");
    // Capturing starts after the emitter is made, so messages from its creation cannot satisfy the
    // check.
    LogCapture log;
    EXPECT_EQ(RunCase("LegacyArraysRoundTrip", {emitter}), "");
    EXPECT_TRUE(log.Contains("You are assigning more than 16250 particles"));
}

TEST_F(ManagedParticleTest, LegacyRendererAliasesAndInertSettings)
{
    MonoObject* emitter = CallCase("LegacyEmitter");
    EXPECT_EQ(RunCase("LegacyRendererAliases", {emitter}), "");
}

TEST_F(ManagedParticleTest, DeadComponentsRaiseWithAnEmptyMessage)
{
    MonoObject* emitter = CallCase("LegacyEmitter");
    EXPECT_EQ(RunCase("DeadComponentsRaise", {emitter}), "");
}

// Uses no fixture because it only inspects types and makes no engine objects. A record passes
// between the two sides as raw bytes, so any field that moves on one side alone would be read as
// another.
TEST(ManagedParticleRecords, ManagedLayoutsMatchTheNativeMirrors)
{
    struct Field
    {
        const char* record;
        const char* field;
        int offset;
        std::size_t native;
    };
    // Fields are paired by position and not by name: m_SubEmitterValue shares offset 76 with
    // emitAccumulator. A new field needs a row here and a new size below.
    const Field fields[] = {
        {"ParticleSystem/Particle", "m_Position", 0, offsetof(ParticleSystemParticle, position)},
        {"ParticleSystem/Particle", "m_Velocity", 12, offsetof(ParticleSystemParticle, velocity)},
        {"ParticleSystem/Particle", "m_AnimatedVelocity", 24, offsetof(ParticleSystemParticle, animatedVelocity)},
        {"ParticleSystem/Particle", "m_AxisOfRotation", 36, offsetof(ParticleSystemParticle, axisOfRotation)},
        {"ParticleSystem/Particle", "m_Rotation", 48, offsetof(ParticleSystemParticle, rotation)},
        {"ParticleSystem/Particle", "m_AngularVelocity", 52, offsetof(ParticleSystemParticle, angularVelocity)},
        {"ParticleSystem/Particle", "m_Size", 56, offsetof(ParticleSystemParticle, size)},
        {"ParticleSystem/Particle", "m_Color", 60, offsetof(ParticleSystemParticle, color)},
        {"ParticleSystem/Particle", "m_RandomValue", 64, offsetof(ParticleSystemParticle, randomValue)},
        {"ParticleSystem/Particle", "m_Lifetime", 68, offsetof(ParticleSystemParticle, lifetime)},
        {"ParticleSystem/Particle", "m_StartLifetime", 72, offsetof(ParticleSystemParticle, startLifetime)},
        {"ParticleSystem/Particle", "m_SubEmitterValue", 76, offsetof(ParticleSystemParticle, emitAccumulator)},
        {"Particle", "m_Position", 0, offsetof(ScriptParticle, position)},
        {"Particle", "m_Velocity", 12, offsetof(ScriptParticle, velocity)},
        {"Particle", "m_Size", 24, offsetof(ScriptParticle, size)},
        {"Particle", "m_Rotation", 28, offsetof(ScriptParticle, rotation)},
        {"Particle", "m_AngularVelocity", 32, offsetof(ScriptParticle, angularVelocity)},
        {"Particle", "m_Energy", 36, offsetof(ScriptParticle, energy)},
        {"Particle", "m_StartEnergy", 40, offsetof(ScriptParticle, startEnergy)},
        {"Particle", "m_Color", 44, offsetof(ScriptParticle, color)},
        {"InternalEmitParticleArguments", "position", 0, offsetof(EmitParticleArguments, position)},
        {"InternalEmitParticleArguments", "velocity", 12, offsetof(EmitParticleArguments, velocity)},
        {"InternalEmitParticleArguments", "size", 24, offsetof(EmitParticleArguments, size)},
        {"InternalEmitParticleArguments", "energy", 28, offsetof(EmitParticleArguments, energy)},
        {"InternalEmitParticleArguments", "color", 32, offsetof(EmitParticleArguments, color)},
        {"InternalEmitParticleArguments", "rotation", 48, offsetof(EmitParticleArguments, rotation)},
        {"InternalEmitParticleArguments", "angularVelocity", 52, offsetof(EmitParticleArguments, angularVelocity)},
    };
    for (const Field& field : fields)
    {
        // The literal is compared with each side separately, so a failure tells whether the
        // managed or the native record has moved.
        EXPECT_EQ(FieldOffset(field.record, field.field), field.offset) << field.record << "." << field.field;
        EXPECT_EQ(field.offset, static_cast<int>(field.native)) << field.record << "." << field.field;
    }

    struct Size
    {
        const char* record;
        int size;
        std::size_t native;
    };
    // The sizes catch what offsets cannot, such as a field or padding added at the end. The last
    // field plus its width gives the size: 76 + 4 = 80, 44 + 16 = 60 and 52 + 4 = 56.
    for (const Size& record : {Size{"ParticleSystem/Particle", 80, sizeof(ParticleSystemParticle)},
                               Size{"Particle", 60, sizeof(ScriptParticle)},
                               Size{"InternalEmitParticleArguments", 56, sizeof(EmitParticleArguments)}})
    {
        EXPECT_EQ(ValueSize(record.record), record.size) << record.record;
        EXPECT_EQ(record.size, static_cast<int>(record.native)) << record.record;
    }
}
