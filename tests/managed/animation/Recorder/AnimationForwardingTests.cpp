/*
 * Runs small managed cases that call animation members and compares the text of the internal calls
 * they made, argument by argument, with the text expected. Recorders are registered under the
 * names of the internal calls, so nothing is animated: the managed side runs and its arguments are
 * kept. A test makes the receivers, hands them with a case name to Forwarded, and gets back a
 * description in which they show as "first" and "second" and an unknown object as "other". The
 * recorded list and the scripted results are shared between tests, so SetUp empties the one and
 * TearDown resets the others.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Keyframe.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The animation calls that the managed members forward to, recording.
void RecordAnimationCalls()
{
    // The lambda initialises a function-local static, so the registrations run on the first call
    // and are skipped by the SetUp of later tests.
    static const bool registered = [] {
        // Each signature has to match what the managed declaration passes, because the runtime
        // calls through a plain function pointer. The receiver comes first as a MonoObject*, a
        // managed bool is a MonoBoolean, and structs such as AABB and Keyframe arrive by pointer.
        RecordInternalCall<"MirunEngine.Animation::PlayDefaultAnimation", MonoBoolean(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.Animation::Play", MonoBoolean(MonoObject*, MonoString*, int)>();
        RecordInternalCall<"MirunEngine.Animation::CrossFade", void(MonoObject*, MonoString*, float, int)>();
        RecordInternalCall<"MirunEngine.Animation::Blend", void(MonoObject*, MonoString*, float, float)>();
        RecordInternalCall<"MirunEngine.Animation::CrossFadeQueued",
                           MonoObject*(MonoObject*, MonoString*, float, int, int)>();
        RecordInternalCall<"MirunEngine.Animation::PlayQueued", MonoObject*(MonoObject*, MonoString*, int, int)>();
        RecordInternalCall<"MirunEngine.Animation::AddClip",
                           void(MonoObject*, MonoObject*, MonoString*, int, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Animation::RemoveClip2", void(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Animation::INTERNAL_CALL_Stop", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Animation::Internal_StopByName", void(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Animation::INTERNAL_CALL_Rewind", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Animation::Internal_RewindByName", void(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Animation::INTERNAL_CALL_Sample", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Animation::INTERNAL_CALL_SyncLayer", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.Animation::GetState", MonoObject*(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Animation::GetStateCount", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Animation::GetStateAtIndex", MonoObject*(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.Animation::INTERNAL_get_localBounds", void(MonoObject*, AABB*)>();
        RecordInternalCall<"MirunEngine.Animation::INTERNAL_set_localBounds", void(MonoObject*, AABB*)>();
        RecordInternalCall<"MirunEngine.AnimationState::AddMixingTransform",
                           void(MonoObject*, MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity",
                           void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.AnimationClip::INTERNAL_CALL_ClearCurves", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.AnimationClip::INTERNAL_get_localBounds", void(MonoObject*, AABB*)>();
        RecordInternalCall<"MirunEngine.AnimationCurve::Init", void(MonoObject*, MonoArray*)>();
        RecordInternalCall<"MirunEngine.AnimationCurve::Cleanup", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", int(MonoObject*, Keyframe*)>();
        RecordInternalCall<"MirunEngine.AnimationCurve::INTERNAL_CALL_MoveKey",
                           int(MonoObject*, int, Keyframe*)>();
        RecordInternalCall<"MirunEngine.AnimationCurve::GetKeys", MonoArray*(MonoObject*)>();
        RecordInternalCall<"MirunEngine.AnimationEvent::Destroy", void(MonoObject*)>();
        return true;
    }();
    (void)registered;
}

// Expected floats are written as bit patterns, so a row matches exactly or not at all: 1.0f is
// 0x3F800000, and a default that went through double arithmetic on the way could differ in its
// last bit.
std::string F(float value)
{
    return FloatHex(value);
}

class AnimationForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager comes first so that a runtime exists when the calls are registered. Taking
        // the calls last throws away what was recorded before this test began.
        GetTestMonoManager();
        RecordAnimationCalls();
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        // Scripted results are kept by name beyond the test that set them. Without the reset a
        // later test would be handed the state object whose handle has been freed, or a count of
        // 2.
        ScriptRecordedResult("MirunEngine.Animation::GetState", std::uint64_t {0});
        ScriptRecordedResult("MirunEngine.Animation::GetStateCount", std::uint64_t {0});
    }

    // Runs the case on the receivers given and describes what it passed on.
    static std::string Forwarded(const char* method, Receivers receivers)
    {
        // One managed class holds the animation cases, and the method name picks the case.
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("AnimationForwarding", "");
        return ForwardedOnReceivers(cases, method, receivers);
    }
};

struct ForwardingRow
{
    const char* method;
    // A std::string and not a literal, because many rows are put together at run time from
    // FloatHex pieces.
    std::string expected;
};

TEST_F(AnimationForwarding, ComponentMembersPassTheirDefaultsUnchanged)
{
    // The same 0.3 is expected as the default fade of CrossFade, CrossFadeQueued and Blend.
    const std::string fade = F(0.3f);
    // Calls without a name end in PlayDefaultAnimation, calls with one in Play. PlayUnnamedStyle
    // shows that 0x7 crosses as given, and CrossFadeNull that a null name does too. The NaN row
    // spells out its bits, 0x7FC00123, since NaN compares unequal even to itself and the low bits
    // must survive as well. ReadBounds expects six zero words: the struct the managed side passes
    // in for the result is cleared beforehand.
    const ForwardingRow rows[] = {
        {"Play", "PlayDefaultAnimation(first, 0x0)"},
        {"PlayMode", "PlayDefaultAnimation(first, 0x4)"},
        {"PlayStyle", "PlayDefaultAnimation(first, 0x1)"},
        {"PlayUnnamedStyle", "PlayDefaultAnimation(first, 0x7)"},
        {"PlayName", "Play(first, \"x\", 0x0)"},
        {"PlayNameStyle", "Play(first, \"x\", 0x1)"},
        {"CrossFadeName", "CrossFade(first, \"x\", " + fade + ", 0x0)"},
        {"CrossFadeNameFade", "CrossFade(first, \"x\", " + F(1.5f) + ", 0x0)"},
        {"CrossFadeNull", "CrossFade(first, null, " + fade + ", 0x0)"},
        {"CrossFadeNaN", "CrossFade(first, \"x\", " + Hex(0x7FC00123) + ", 0x0)"},
        {"BlendName", "Blend(first, \"x\", " + F(1.0f) + ", " + fade + ")"},
        {"BlendNameWeight", "Blend(first, \"x\", " + F(0.5f) + ", " + fade + ")"},
        {"BlendHugeNegative", "Blend(first, \"x\", " + F(-3e38f) + ", " + fade + ")"},
        {"CrossFadeQueuedName", "CrossFadeQueued(first, \"x\", " + fade + ", 0x0, 0x0)"},
        {"CrossFadeQueuedNameFade", "CrossFadeQueued(first, \"x\", " + F(1.0f) + ", 0x0, 0x0)"},
        {"CrossFadeQueuedNameFadeQueue", "CrossFadeQueued(first, \"x\", " + F(1.0f) + ", 0x4, 0x0)"},
        {"PlayQueuedName", "PlayQueued(first, \"x\", 0x0, 0x0)"},
        {"PlayQueuedNameQueue", "PlayQueued(first, \"x\", 0x2, 0x0)"},
        {"RemoveClipName", "RemoveClip2(first, \"n\")"},
        {"Stop", "INTERNAL_CALL_Stop(first)"},
        {"StopName", "Internal_StopByName(first, \"x\")"},
        {"Rewind", "INTERNAL_CALL_Rewind(first)"},
        {"RewindName", "Internal_RewindByName(first, \"x\")"},
        {"Sample", "INTERNAL_CALL_Sample(first)"},
        {"SyncLayer", "INTERNAL_CALL_SyncLayer(first, 0x3)"},
        {"Index", "GetState(first, \"x\")"},
        {"ReadBounds", "INTERNAL_get_localBounds(first, [0x0 0x0 0x0 0x0 0x0 0x0])"},
        {"WriteBounds", "INTERNAL_set_localBounds(first, [" + F(1.0f) + " " + F(2.0f) + " " + F(3.0f) + " " +
                            F(4.0f) + " " + F(5.0f) + " " + F(6.0f) + "])"},
    };
    MonoObject* animation = NewEngineObject("Animation");
    // EXPECT and not ASSERT, so that one wrong default doesn't hide the rows after it; the method
    // name in the message tells them apart.
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(Forwarded(row.method, {animation, nullptr}), row.expected) << row.method;
}

TEST_F(AnimationForwarding, ClipsAreAddedWholeUnlessFramesAreGiven)
{
    MonoObject* animation = NewEngineObject("Animation");
    MonoObject* clip = NewEngineObject("AnimationClip");
    // Without frames the range is the whole of int: 0x80000000 is the smallest 32-bit value and
    // 0x7FFFFFFF the largest. The second form passes its own 1 and 4, and the closing boolean is
    // false in both.
    EXPECT_EQ(Forwarded("AddClip", {animation, clip}), "AddClip(first, second, \"n\", 0x80000000, 0x7FFFFFFF, 0x0)");
    EXPECT_EQ(Forwarded("AddClipFrames", {animation, clip}), "AddClip(first, second, \"n\", 0x1, 0x4, 0x0)");
}

TEST_F(AnimationForwarding, FindClipTakesAStateWithoutNativeSideForNone)
{
    MonoObject* animation = NewEngineObject("Animation");
    MonoObject* deadState = NewEngineObject("AnimationState");
    // The scripted result is a bare pointer on the native side. The pinned handle keeps the object
    // alive and in place until the case has run, which is why it is freed last.
    const std::uint32_t handle = mono_gchandle_new(deadState, true);
    ScriptRecordedResult("MirunEngine.Animation::GetState", deadState);
    // One call in the text means the managed code looked at the state it got and went no further:
    // no other recorded member was called on it.
    EXPECT_EQ(Forwarded("FindClipOfADeadState", {animation, nullptr}), "GetState(first, \"x\")");
    mono_gchandle_free(handle);
}

// The count is read before every step, then the position moves, then the
// state at that position is read.
TEST_F(AnimationForwarding, TheIteratorReadsTheCountAtEveryStep)
{
    MonoObject* animation = NewEngineObject("Animation");
    // With two states the expected text has three counts and two reads: count, state 0, count,
    // state 1, and a last count that ends the loop. An iterator that kept the first count would
    // show GetStateCount once.
    ScriptRecordedResult("MirunEngine.Animation::GetStateCount", 2);
    EXPECT_EQ(Forwarded("Enumerate", {animation, nullptr}),
              "GetStateCount(first); GetStateAtIndex(first, 0x0); GetStateCount(first); "
              "GetStateAtIndex(first, 0x1); GetStateCount(first)");
}

TEST_F(AnimationForwarding, StateClipAndCurveMembers)
{
    MonoObject* state = NewEngineObject("AnimationState");
    MonoObject* transform = NewEngineObject("Transform");
    // The short form passes true for the last argument, so children are included unless the caller
    // says otherwise.
    EXPECT_EQ(Forwarded("MixAlongTheHierarchy", {state, transform}), "AddMixingTransform(first, second, 0x1)");

    MonoObject* clip = NewEngineObject("AnimationClip");
    EXPECT_EQ(Forwarded("EnsureQuaternionContinuity", {clip, nullptr}),
              "INTERNAL_CALL_EnsureQuaternionContinuity(first)");
    EXPECT_EQ(Forwarded("ClearCurves", {clip, nullptr}), "INTERNAL_CALL_ClearCurves(first)");
    EXPECT_EQ(Forwarded("ReadClipBounds", {clip, nullptr}),
              "INTERNAL_get_localBounds(first, [0x0 0x0 0x0 0x0 0x0 0x0])");

    MonoObject* curve = NewEngineObject("AnimationCurve");
    // The four words are the key's floats in memory order, so swapped fields in the managed struct
    // would show here as swapped numbers.
    EXPECT_EQ(Forwarded("AddKey", {curve, nullptr}),
              "INTERNAL_CALL_AddKey_Internal(first, [" + F(1.0f) + " " + F(2.0f) + " " + F(3.0f) + " " + F(4.0f) + "])");
    // This key is made from two values, and the other two floats have to cross as zero and not as
    // leftover stack contents.
    EXPECT_EQ(Forwarded("MoveKey", {curve, nullptr}),
              "INTERNAL_CALL_MoveKey(first, 0x2, [" + F(5.0f) + " " + F(6.0f) + " 0x0 0x0])");
    EXPECT_EQ(Forwarded("ReadKeys", {curve, nullptr}), "GetKeys(first)");
    // The case makes the curve itself, so there is no receiver to name and the new object shows as
    // "other". The missing keys cross as null.
    EXPECT_EQ(Forwarded("NewCurve", {nullptr, nullptr}), "Init(other, null)");
}

// Script events and curves give their record back once; events the engine
// made for a callback (source 0) never do.
TEST_F(AnimationForwarding, FinalizersReleaseOnlyWhatTheScriptOwns)
{
    MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("AnimationForwarding", "");
    // What other cases left behind goes first.
    ASSERT_EQ(RunManagedCase(cases, "Settle"), "");
    // Releases from earlier tests' objects have been recorded by now. They are dropped here so
    // that the counts below belong to this test's objects.
    TakeRecordedCalls();
    int count = 1000;
    // The runtime takes value arguments by address, hence the pointer to count.
    ASSERT_EQ(RunManagedCase(cases, "DropRecords", {&count}), "");
    ASSERT_EQ(RunManagedCase(cases, "Settle"), "");
    int destroyed = 0;
    int cleaned = 0;
    // Taking empties the list, so both kinds are counted in one pass over it; a second take would
    // find nothing. Each comparison adds 0 or 1.
    for (const RecordedCall& call : TakeRecordedCalls())
    {
        destroyed += call.name == "MirunEngine.AnimationEvent::Destroy";
        cleaned += call.name == "MirunEngine.AnimationCurve::Cleanup";
    }
    ExpectDroppedReleased(destroyed, count);
    ExpectDroppedReleased(cleaned, count);
}
} // namespace
