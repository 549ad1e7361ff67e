/*
 * Checks which internal calls the managed particle members make, in what order and with what
 * arguments. One fixture builds a tree of four systems and prints each recorded call with the name
 * of its receiver, so that the walk over children can be compared step by step; the other runs
 * single members on fresh objects. Most calls are recorded, while pausing runs a real function
 * that can destroy a system in the middle of a walk. Scripted results and the pause state are
 * shared by the whole process, so the fixtures reset them in TearDown.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
struct Floats3
{
    float values[3];
};
struct Floats4
{
    float values[4];
};
// InternalEmitParticleArguments.
struct Floats14
{
    float values[14];
};

// A particle system whose own pause step reaches a victim, which it destroys:
// the hierarchy changes under a walk.
struct PauseThatDestroys
{
    std::vector<MonoObject*> reached;
    // The system whose pause step does the destroying; while this is null, no step destroys
    // anything.
    MonoObject* destroyer = nullptr;
    // A native pointer without ownership. It is good until the destroyer's step runs, and TearDown
    // drops it.
    ParticleSystem* victim = nullptr;
};

// An internal call is a plain function with no room for context, so the test and PauseAndDestroy
// meet in this one static. It outlives the test, which is why TearDown resets it.
PauseThatDestroys& PauseWalk()
{
    static PauseThatDestroys walk;
    return walk;
}

// Takes the place of the pause call during a managed walk. The native check comes before the push,
// so a system already destroyed is not counted as reached; the pause test relies on that when it
// expects root and A alone.
void PauseAndDestroy(MonoObject* self)
{
    RequireNative(ManagedToNative<ParticleSystem>(self));
    PauseThatDestroys& walk = PauseWalk();
    walk.reached.push_back(self);
    // Without a victim nothing is destroyed, so an ordinary pause passes through. Destroying the
    // whole GameObject takes its ParticleSystem along, so a later step of the same walk finds it
    // gone.
    if (self == walk.destroyer && walk.victim != nullptr)
        DestroyObjectImmediately(walk.victim->GetGameObject());
}

// The particle calls that the managed members forward to, recording.
void RecordParticleCalls()
{
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.ParticleSystem::Internal_Play", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ParticleSystem::Internal_Stop", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ParticleSystem::Internal_Clear", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ParticleSystem::Internal_Simulate", void(MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.ParticleSystem::Internal_IsAlive", MonoBoolean(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ParticleSystem::INTERNAL_CALL_Emit", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ParticleSystem::INTERNAL_get_startColor", void(MonoObject*, Floats4*)>();
        RecordInternalCall<"MirunEngine.ParticleSystem::INTERNAL_set_startColor", void(MonoObject*, Floats4*)>();
        // The one call here that runs real code instead of a recorder. It leaves nothing for
        // TakeRecordedCalls; its trace is PauseWalk().reached.
        RegisterInternalCall<&PauseAndDestroy>("MirunEngine.ParticleSystem::Internal_Pause");
        RecordInternalCall<"MirunEngine.ParticleEmitter::get_minEmission", float(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ParticleEmitter::get_maxEmission", float(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Random::Range", float(float, float)>();
        RecordInternalCall<"MirunEngine.ParticleEmitter::Emit2", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ParticleEmitter::Emit3", void(MonoObject*, Floats14*)>();
        RecordInternalCall<"MirunEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ParticleEmitter::INTERNAL_get_worldVelocity", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleEmitter::INTERNAL_set_worldVelocity", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleEmitter::INTERNAL_get_localVelocity", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleEmitter::INTERNAL_get_rndVelocity", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleAnimator::INTERNAL_get_worldRotationAxis",
                           void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleAnimator::INTERNAL_get_localRotationAxis",
                           void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleAnimator::INTERNAL_get_rndForce", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleAnimator::INTERNAL_get_force", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleAnimator::INTERNAL_set_force", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.ParticleRenderer::get_uvAnimationXTile", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ParticleRenderer::set_uvAnimationXTile", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.ParticleRenderer::get_maxParticleSize", float(MonoObject*)>();
        RecordInternalCall<"MirunEngine.ParticleRenderer::set_maxParticleSize", void(MonoObject*, float)>();
        return true;
    }();
    (void)registered;
}

std::string F(float value)
{
    return FloatHex(value);
}

MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("ParticleForwarding", "");
}

// The four systems of the case's tree, named by their wrappers (which stay in
// place while their objects live).
class ParticleTreeForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordParticleCalls();
        MonoObject* systems = nullptr;
        // Empty text means success. ASSERT leaves SetUp on failure, before the loop reads an array
        // that was never made; googletest then skips the test body but still runs TearDown.
        ASSERT_EQ(CallManagedStatic(Cases(), "MakeTree", {}, &systems), "");
        // Has to match the order in which MakeTree returns the systems, and the four entries of
        // m_Systems.
        const char* names[] = {"root", "A", "A1", "B1"};
        for (int i = 0; i < 4; ++i)
        {
            m_Systems[i] = mono_array_get(reinterpret_cast<MonoArray*>(systems), MonoObject*, i);
            m_Names[m_Systems[i]] = names[i];
        }
        // Drops whatever building the tree may have recorded, so that a walk starts from an empty
        // list.
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        // A scripted result outlives its test, so the alive answer goes back to zero; otherwise
        // FindsNoneAlive could stop at the root when it runs later.
        ScriptRecordedResult("MirunEngine.ParticleSystem::Internal_IsAlive", std::uint64_t {0});
        PauseWalk() = {};
        EXPECT_EQ(RunManagedCase(Cases(), "DestroyTree"), "");
        TakeRecordedCalls();
    }

    MonoObject* Root() const { return m_Systems[0]; }

    // "Call(name), ..." for each recorded call, by the name of its receiver.
    std::string Walked(const char* method)
    {
        EXPECT_EQ(RunManagedCase(Cases(), method, {Root()}), "") << method;
        std::string text;
        for (const RecordedCall& call : TakeRecordedCalls())
        {
            // Cuts the class off at the double colon, so MirunEngine.ParticleSystem::Internal_Play
            // becomes Internal_Play. The first argument is read as the receiver, which suits
            // instance calls; a static call such as Random::Range would have its first number
            // taken for an object.
            text += (text.empty() ? "" : "; ") + call.name.substr(call.name.find("::") + 2) + "(" +
                    Name(reinterpret_cast<MonoObject*>(call.arguments[0].bits));
            // Starts at 1 because the receiver is already printed by name. A step of 1.0f shows as
            // 0x3F800000.
            for (std::size_t i = 1; i < call.arguments.size(); ++i)
                text += ", " + Hex(call.arguments[i].bits);
            text += ")";
        }
        return text;
    }

    // Uses find so that an unknown wrapper is reported as other and not added to the map, as
    // operator[] would do.
    std::string Name(MonoObject* system) const
    {
        const auto found = m_Names.find(system);
        return found != m_Names.end() ? found->second : "other";
    }

    MonoObject* m_Systems[4] = {};
    std::map<MonoObject*, std::string> m_Names;
};

TEST_F(ParticleTreeForwarding, WithChildrenTheRootAndItsSystemsBelowSystemsAreReachedInPreOrder)
{
    const std::string one = F(1.0f);
    const std::string half = F(0.5f);
    // Pre-order puts a parent before its children: root, A, A1. B1 belongs to the tree but is in
    // none of the rows, so a walk that reached it would fail. The Alone cases must stop at the
    // root, and FindsNoneAlive has to ask three systems because each answers zero.
    const std::pair<const char*, std::string> rows[] = {
        {"Play", "Internal_Play(root); Internal_Play(A); Internal_Play(A1)"},
        {"PlayAlone", "Internal_Play(root)"},
        {"Stop", "Internal_Stop(root); Internal_Stop(A); Internal_Stop(A1)"},
        {"Clear", "Internal_Clear(root); Internal_Clear(A); Internal_Clear(A1)"},
        {"Simulate", "Internal_Simulate(root, " + one + "); Internal_Simulate(A, " + one + "); Internal_Simulate(A1, " +
                         one + ")"},
        {"SimulateAlone", "Internal_Simulate(root, " + half + ")"},
        {"IsAliveAlone", "Internal_IsAlive(root)"},
        {"FindsNoneAlive", "Internal_IsAlive(root); Internal_IsAlive(A); Internal_IsAlive(A1)"},
    };
    for (const auto& [method, expected] : rows)
        EXPECT_EQ(Walked(method), expected) << method;
}

TEST_F(ParticleTreeForwarding, IsAliveStopsAskingAtTheFirstAliveSystem)
{
    // With one as the answer, the root already settles the question, so A and A1 must not be
    // asked.
    ScriptRecordedResult("MirunEngine.ParticleSystem::Internal_IsAlive", MonoBoolean {1});
    EXPECT_EQ(Walked("FindsOneAlive"), "Internal_IsAlive(root)");
}

TEST_F(ParticleTreeForwarding, ASystemDestroyedDuringTheWalkRaisesAtItsTurnAfterThoseBeforeItActed)
{
    // A destroys A1, the next in the walk, so A1 is gone by the time its turn comes. The native
    // pointer is resolved now, while A1 still lives.
    PauseWalk().destroyer = m_Systems[1];
    PauseWalk().victim = ManagedToNative<ParticleSystem>(m_Systems[2]);
    const std::string raised = RunManagedCase(Cases(), "Pause", {Root()});
    EXPECT_EQ(raised, "System.NullReferenceException: ");
    // Fatal on a mismatch, because the next lines index the vector.
    ASSERT_EQ(PauseWalk().reached.size(), 2u);
    EXPECT_EQ(Name(PauseWalk().reached[0]), "root");
    EXPECT_EQ(Name(PauseWalk().reached[1]), "A");
}

class ParticleForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordParticleCalls();
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        // Puts the three scripted results back to zero, so that the numbers of the drawing test do
        // not leak into whichever test follows.
        for (const char* name : {"MirunEngine.ParticleEmitter::get_minEmission",
                                 "MirunEngine.ParticleEmitter::get_maxEmission", "MirunEngine.Random::Range"})
            ScriptRecordedResult(name, std::uint64_t {0});
    }

    static std::string Forwarded(const char* method, MonoObject* receiver)
    {
        return ForwardedOnReceivers(Cases(), method, {receiver, nullptr});
    }
};

struct ForwardingRow
{
    const char* method;
    std::string expected;
};

TEST_F(ParticleForwarding, SystemValuesGoThroughZeroedLocalsAndEmitTakesTheSystem)
{
    MonoObject* system = NewEngineObject("ParticleSystem");
    const ForwardingRow rows[] = {
        {"EmitCount", "INTERNAL_CALL_Emit(first, 0x5)"},
        {"ReadStartColor", "INTERNAL_get_startColor(first, [0x0 0x0 0x0 0x0])"},
        {"WriteStartColor", "INTERNAL_set_startColor(first, " + FloatWords({0.25f, 0.5f, 0.75f, 1.0f}) + ")"},
    };
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(Forwarded(row.method, system), row.expected) << row.method;
}

// The drawn count is truncated toward zero, whatever its sign.
TEST_F(ParticleForwarding, EmitWithoutArgumentsDrawsBetweenTheEmissionBoundsAndTruncates)
{
    MonoObject* emitter = NewEngineObject("ParticleEmitter");
    // Two different bounds let the text show that the values read are the ones given to Range,
    // minimum first.
    ScriptRecordedResult("MirunEngine.ParticleEmitter::get_minEmission", 1.5f);
    ScriptRecordedResult("MirunEngine.ParticleEmitter::get_maxEmission", 4.0f);
    const std::string drawing = "get_minEmission(first); get_maxEmission(first); Range(" + F(1.5f) + ", " + F(4.0f) + ")";
    // 2.9 becomes 2, where rounding would give 3. -2.9 becomes -2, which is 0xFFFFFFFE in 32 bits,
    // where flooring would give -3, or 0xFFFFFFFD. 0.9 becomes 0, and Emit2 must still be called.
    // The draws need not lie between the bounds, since the result is scripted.
    const std::pair<float, std::string> draws[] = {{2.9f, "0x2"}, {0.9f, "0x0"}, {-2.9f, "0xFFFFFFFE"}};
    for (const auto& [drawn, count] : draws)
    {
        ScriptRecordedResult("MirunEngine.Random::Range", drawn);
        EXPECT_EQ(Forwarded("EmitDrawn", emitter), drawing + "; Emit2(first, " + count + ")") << drawn;
    }
}

TEST_F(ParticleForwarding, LegacyShortFormsPackTheirRecordsAndVectorsGoThroughZeroedLocals)
{
    MonoObject* emitter = NewEngineObject("ParticleEmitter");
    const std::string zeros = "[0x0 0x0 0x0]";
    // Both short forms fill the same 14-word record. EmitFive sets the first twelve words and must
    // leave the last two zero; EmitSeven puts 90 and -45 there.
    const ForwardingRow emitterRows[] = {
        {"EmitGiven", "Emit2(first, 0x7)"},
        {"EmitFive", "Emit3(first, " + FloatWords({1, 2, 3, 4, 5, 6, 0.5f, 2, 0.25f, 0.5f, 0.75f, 1, 0, 0}) + ")"},
        {"EmitSeven", "Emit3(first, " + FloatWords({1, 2, 3, 4, 5, 6, 0.5f, 2, 0.25f, 0.5f, 0.75f, 1, 90, -45}) + ")"},
        {"ClearParticles", "INTERNAL_CALL_ClearParticles(first)"},
        {"ReadVelocities", "INTERNAL_get_worldVelocity(first, " + zeros + "); INTERNAL_get_localVelocity(first, " +
                               zeros + "); INTERNAL_get_rndVelocity(first, " + zeros + ")"},
        {"WriteWorldVelocity", "INTERNAL_set_worldVelocity(first, " + FloatWords({1, 2, 3}) + ")"},
    };
    for (const ForwardingRow& row : emitterRows)
        EXPECT_EQ(Forwarded(row.method, emitter), row.expected) << row.method;

    MonoObject* animator = NewEngineObject("ParticleAnimator");
    EXPECT_EQ(Forwarded("ReadAnimatorVectors", animator),
              "INTERNAL_get_worldRotationAxis(first, " + zeros + "); INTERNAL_get_localRotationAxis(first, " + zeros +
                  "); INTERNAL_get_rndForce(first, " + zeros + "); INTERNAL_get_force(first, " + zeros + ")");
    EXPECT_EQ(Forwarded("WriteForce", animator), "INTERNAL_set_force(first, " + FloatWords({0, -9, 0}) + ")");
}

TEST_F(ParticleForwarding, RendererAliasesForwardAndThePreviewSettingsReachNothing)
{
    MonoObject* renderer = NewEngineObject("ParticleRenderer");
    // InertSettings expects empty text: whatever the case does must not lead to a recorded call.
    const ForwardingRow rows[] = {
        {"ReadTileCountX", "get_uvAnimationXTile(first)"},
        {"WriteTileCountX", "set_uvAnimationXTile(first, 0x3)"},
        {"ReadSizeLimit", "get_maxParticleSize(first)"},
        {"WriteSizeLimit", "set_maxParticleSize(first, " + F(0.5f) + ")"},
        {"InertSettings", ""},
    };
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(Forwarded(row.method, renderer), row.expected) << row.method;
}
} // namespace
