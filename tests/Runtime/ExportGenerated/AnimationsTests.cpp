/*
 * Runs C# test cases against native animation components and checks the native side afterwards. A
 * test makes a character with three clips, wraps it as a managed object, runs a named case on it
 * and expects an empty string back; any other text is the failure. Time moves only when a test
 * calls Advance, so fades, queued plays and events happen at known moments. Several tests also
 * count log messages, because unknown names must be reported without changing any state. The last
 * ones cover curves and events made by scripts, their release and their serialization.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Repeats the logged text in full, with the name in both places, so tests can match the whole
// message.
std::string UnknownState(const std::string& name)
{
    return "The animation state " + name +
           " could not be played because it couldn't be found!\nPlease attach an animation clip with the name '" +
           name + "' or call this function only for existing animations.";
}

// The animation bindings from C# (AnimationCases), on components whose clips
// the test makes; the animation advances as the manager would advance it.
class AnimationBindingTest : public AnimationTestOn<BindingTest>
{
protected:
    // Returns the failure text of the managed case, empty when it passed. Arguments follow the
    // Mono calling rule: objects are passed as themselves, values by their address.
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("AnimationCases"), method, arguments);
    }
    static MonoObject* Twin(Object& object) { return WrapNativeObject(&object); }

    // idle, talk and walk on one layer, each 2 seconds long.
    Animation& Character(GameObject* gameObject = nullptr)
    {
        return Component({&Clip("idle", 2.0f), &Clip("talk", 2.0f), &Clip("walk", 2.0f)}, gameObject);
    }
    // Splits the time into equal steps and moves the clock before each update: 0.3 seconds in 3
    // steps makes updates 0.1 apart. The clock isn't reset, so a second call carries on where the
    // first stopped.
    void Advance(Animation& animation, double seconds, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            m_Time.time += seconds / steps;
            animation.UpdateAnimation(m_Time.time);
        }
    }
};

TEST_F(AnimationBindingTest, TheCharacterCrossFadesByNameAndStopsEverything)
{
    Animation& animation = Character();
    animation.Play("idle", Animation::kStopSameLayer);
    ASSERT_EQ(Run("CrossFade", {Twin(animation), Text("talk")}), "");
    // The call names no fade length; after 0.3 seconds the fade must be over, with talk at full
    // weight and idle both disabled and at zero.
    Advance(animation, 0.3, 3);
    AnimationState& idle = *animation.GetState("idle");
    AnimationState& talk = *animation.GetState("talk");
    EXPECT_TRUE(talk.GetEnabled());
    EXPECT_FLOAT_EQ(talk.GetWeight(), 1.0f);
    EXPECT_FALSE(idle.GetEnabled());
    EXPECT_EQ(idle.GetWeight(), 0.0f);

    {
        // Opened only for this call, so the count of one belongs to the missing name alone.
        LogCapture log;
        ASSERT_EQ(Run("CrossFade", {Twin(animation), Text("missing")}), "");
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(UnknownState("missing")));
    }
    // The failed cross fade must not have started fading talk out or brought idle back.
    EXPECT_TRUE(talk.GetEnabled());
    EXPECT_FLOAT_EQ(talk.GetWeight(), 1.0f);
    EXPECT_FALSE(idle.GetEnabled());

    // Puts an entry in the queue first, so that Stop is seen to clear waiting plays as well as
    // enabled states.
    ASSERT_NE(animation.PlayQueued("walk", Animation::kCompleteOthers, Animation::kStopSameLayer), nullptr);
    ASSERT_EQ(Run("Stop", {Twin(animation)}), "");
    EXPECT_TRUE(animation.GetQueue().empty());
    for (const AnimationState* state : animation.GetStates())
        EXPECT_FALSE(state->GetEnabled()) << state->GetName();
}

TEST_F(AnimationBindingTest, UnknownNamesLogAndChangeNothing)
{
    Animation& animation = Character();
    animation.Play("idle", Animation::kStopSameLayer);
    LogCapture log;
    EXPECT_EQ(Run("UnknownNamesOnlyLog", {Twin(animation)}), "");
    // Play, the two queued plays and Blend; stop, rewind and the questions are silent.
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_TRUE(log.Contains(UnknownState("missing")));
    // Still the three states of the character: asking for a missing name creates none.
    EXPECT_EQ(animation.GetStateCount(), 3);
    EXPECT_TRUE(animation.GetState("idle")->GetEnabled());
    EXPECT_TRUE(animation.GetQueue().empty());
}

TEST_F(AnimationBindingTest, StatesByIndexAndQueuedClones)
{
    Animation& animation = Character();
    EXPECT_EQ(Run("StatesByIndexAreBoundChecked", {Twin(animation)}), "");
    animation.Play("idle", Animation::kStopSameLayer);
    ASSERT_EQ(Run("QueueWalk", {Twin(animation)}), "");
    // The queued walk waits behind idle. Stopping idle frees it, and the next update takes it from
    // the queue.
    animation.Stop("idle");
    Advance(animation, 0.1, 1);
    EXPECT_EQ(Run("WalkPlays", {Twin(animation)}), "");
}

TEST_F(AnimationBindingTest, AStateKeepsOneTwinUntilItDies)
{
    Animation& animation = Character();
    EXPECT_EQ(Run("StateTwinsLiveAsLongAsTheirState", {Twin(animation)}), "");
}

TEST_F(AnimationBindingTest, StatePropertiesReachTheState)
{
    Animation& animation = Character();
    LogCapture log;
    EXPECT_EQ(Run("StateProperties", {Twin(animation)}), "");
    // The character has only idle, talk and walk, so a state named chat can exist only through
    // what the managed case did.
    AnimationState& chat = *animation.GetState("chat");
    EXPECT_DOUBLE_EQ(chat.GetTime(), 2.0);
    EXPECT_FLOAT_EQ(chat.GetEffectiveSpeed(), 1.0f);
    // No update has run since the case, so the request to sort the states again is still pending.
    EXPECT_NE(chat.GetDirtyMask() & AnimationState::kResortStates, 0);
    EXPECT_TRUE(chat.GetMixingTransforms().empty());
    // The second removal of the transform.
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(AnimationBindingTest, ComponentSettingsAndBounds)
{
    Animation& animation = Character();
    // A component joins the manager once it has states.
    animation.BuildStatesIfNeeded();
    // Starts in the regular list so that the move to the physics list, made by the managed
    // settings, can be seen in both lists.
    animation.AddToManager();
    ASSERT_TRUE(InRegularList(animation));
    EXPECT_EQ(Run("ComponentSettings", {Twin(animation)}), "");
    EXPECT_EQ(animation.GetSyncedLayers().size(), 1u);
    EXPECT_TRUE(InPhysicsList(animation));
    EXPECT_FALSE(InRegularList(animation));
    EXPECT_EQ(Run("CullingAndBounds", {Twin(animation)}), "");
}

TEST_F(AnimationBindingTest, TheDefaultClipPlaysOnlyWithAState)
{
    Animation& animation = Character();
    // Made but not attached to the component, so it has no state there when a script offers it as
    // the default clip.
    AnimationClip& loose = Clip("loose", 1.0f);
    LogCapture log;
    EXPECT_EQ(Run("DefaultClip", {Twin(animation), Twin(loose)}), "");
    EXPECT_TRUE(log.Contains("Default clip could not be found in attached animations list."));
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(AnimationBindingTest, ClipsAreAddedAndRemoved)
{
    Animation& animation = Character();
    EXPECT_EQ(Run("AddAndRemoveClips", {Twin(animation)}), "");
}

TEST_F(AnimationBindingTest, IsPlayingAndRewindByNameLeaveTheStatesUnbuilt)
{
    Animation& animation = Character();
    EXPECT_EQ(Run("QuestionsThatDoNotBuild", {Twin(animation)}), "");
    // States are built on demand. These calls must answer without building them, so the list is
    // still empty.
    EXPECT_TRUE(animation.GetStates().empty());
}

TEST_F(AnimationBindingTest, ADestroyedComponentRaises)
{
    Animation& animation = Character();
    EXPECT_EQ(Run("DestroyedComponentsRaise", {Twin(animation)}), "");
}

TEST_F(AnimationBindingTest, CurvesFromScripts)
{
    // The method name is added to the failure output, since the three cases share one check.
    for (const char* method : {"CurveKeysByIndex", "CurveKeysAsArrays", "CurveWrapModes"})
        EXPECT_EQ(Run(method), "") << method;
}

TEST_F(AnimationBindingTest, ClipsMadeByScripts)
{
    EXPECT_EQ(Run("NewClips"), "");
}

TEST_F(AnimationBindingTest, ScriptCurvesNeedTheScriptOfTheirClass)
{
    MonoObject* length = nullptr;
    {
        LogCapture log;
        // Stops the test on a failed call, before the result is unboxed. The result is a boxed
        // float, and unboxing gives a pointer to its value.
        ASSERT_EQ(CallManagedStatic(ScriptClass("AnimationCases"), "ScriptCurveLength", {}, &length), "");
        EXPECT_EQ(*static_cast<float*>(mono_object_unbox(length)), 1.0f);
        EXPECT_TRUE(log.Contains("The script class couldn't be found"));
    }
    // Once a script object exists for the class, the same managed call gives 5 instead of the 1 it
    // gave without it.
    MonoScript* script = CreateScriptForClass(ScriptClass("AnimationEventCatcher"));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(CallManagedStatic(ScriptClass("AnimationCases"), "ScriptCurveLength", {}, &length), "");
    EXPECT_EQ(*static_cast<float*>(mono_object_unbox(length)), 5.0f);
    // Created by the test itself, so the test has to destroy it.
    DestroyObjectLocked(script);
}

TEST_F(AnimationBindingTest, SampleAnimationPosesAGameObject)
{
    GameObject& gameObject = MakeGameObject();
    EXPECT_EQ(Run("SampleAnimationPosesTheHierarchy", {Twin(gameObject)}), "");
}

TEST_F(AnimationBindingTest, ScriptEventsOwnTheirRecord)
{
    EXPECT_EQ(Run("ScriptEventsOwnTheirRecord"), "");
}

TEST_F(AnimationBindingTest, DeliveredEventsAreReadOnlyAndOnlyDuringTheirCallback)
{
    GameObject& gameObject = MakeGameObject();
    // The catcher sits on the same game object as the animation, whose events it is to receive.
    Add(gameObject, Script("AnimationEventCatcher"));
    Animation& animation = Character(&gameObject);
    AnimationClip& talk = *animation.GetState("talk")->GetClip();
    // A named variable because a value argument is passed by its address.
    float eventTime = 0.5f;
    ASSERT_EQ(Run("ResetCatcher"), "");
    ASSERT_EQ(Run("AddCatcherEvent", {Twin(talk), &eventTime}), "");
    // Looping is what brings the event round again: 3 seconds of play pass it at 0.5 and at 2.5,
    // and the second lies beyond the clip's 2 second length.
    animation.SetWrapMode(kWrapModeLoop);
    animation.Play("talk", Animation::kStopSameLayer);
    // Twice past 0.5 in a loop of 2 seconds.
    Advance(animation, 3.0, 30);
    EXPECT_EQ(Run("DeliveredEventsAreBorrowed", {Twin(animation)}), "");
    // The sending state is attached to an event only for the delivery; afterwards the clip's own
    // event must not point to it any more.
    EXPECT_EQ(talk.GetEvents().front().stateSender, nullptr);
}

TEST_F(AnimationBindingTest, CurvesAndEventsOfScriptsAreFreedOnTheMainThread)
{
    EXPECT_EQ(Run("ReleasesEmptyTheirField"), "");
    int count = 200;
    ASSERT_EQ(Run("DropCurvesAndEvents", {&count}), "");
    ASSERT_EQ(Run("CollectAndFinalize"), "");
    // Collecting the dropped objects only queues the release of their native records; this call
    // carries the releases out on the test's own thread.
    RunQueuedManagedRecordReleases();
}

TEST_F(AnimationBindingTest, ScriptCurveFieldsAreStoredThroughTheNativeCurve)
{
    // Two instances of one script: the first is filled by managed code and written to bytes, the
    // second is read from them. The values can only arrive through the serialized form of the
    // curve.
    MonoScript* script = Script("CurveFieldHolder");
    MonoBehaviour* written = Add(MakeGameObject(), script);
    ASSERT_EQ(Run("FillCurveField", {written->GetInstance()}), "");
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*written);
    MonoBehaviour* read = Loose(script);
    ReadObjectBytes(*read, bytes);
    EXPECT_EQ(Run("CurveFieldWasRead", {read->GetInstance()}), "");
}
} // namespace
