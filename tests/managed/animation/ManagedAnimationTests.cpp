/*
 * Runs script code against the native animation engine and checks both sides. Most cases build
 * native objects, wrap them with Twin, call a static method of ManagedAnimationCases through
 * RunCase and then look at the native state. An empty string from a run means success; other text
 * shows up in the failed comparison. Cases move time with Advance, which steps the test clock and
 * the animation manager together. Two tests at the end do without the fixture and check record
 * layouts and the release of native records.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <vector>
#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Keyframe.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AnimationBindingHelpers.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Messages are compared whole, so this has to match the logged text to the letter, with the name
// in both places.
std::string UnknownState(const std::string& name)
{
    return "The animation state " + name +
           " could not be played because it couldn't be found!\nPlease attach an animation clip with the name '" +
           name + "' or call this function only for existing animations.";
}

MonoClass* ScriptClass(const char* name)
{
    return GetTestMonoManager().FindClassInAssemblies(name, "");
}

// Makes a new managed string in the current domain. The text must not be null; a case that wants a
// null string passes a null argument instead.
MonoString* Text(const char* text)
{
    return mono_string_new(mono_domain_get(), text);
}

// Arguments follow the convention of mono_runtime_invoke: an object is passed as its own pointer,
// a value type as the address of the value, as with the count in the last test.
std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(ScriptClass("ManagedAnimationCases"), method, arguments);
}

// Calls a script component's instance method; "" when it returned.
std::string CallOn(MonoBehaviour& behaviour, const char* method, std::initializer_list<void*> arguments)
{
    MonoObject* instance = behaviour.GetInstance();
    // Found by name and number of parameters alone, so overloads with the same number can't be
    // told apart.
    MonoMethod* found = mono_class_get_method_from_name(mono_object_get_class(instance), method,
                                                        static_cast<int>(arguments.size()));
    if (found == nullptr)
        return std::string("no method ") + method;
    // The invoke call takes a mutable array, while an initializer list holds constant elements,
    // hence the copy.
    std::vector<void*> values(arguments);
    MonoObject* exception = nullptr;
    // The return value is dropped. An exception is caught here and reported without its type or
    // message.
    mono_runtime_invoke(found, instance, values.data(), &exception);
    return exception != nullptr ? "raised" : "";
}

// The managed animation classes on the engine, the animation advanced by the
// animation manager on the test's clock.
class ManagedAnimationTest : public AnimationTestOn<MonoBehaviourTest>
{
protected:
    static MonoObject* Twin(Object& object) { return WrapNativeObject(&object); }

    // Two clips of 2 seconds, on the given object when a case needs a script component beside the
    // animation.
    Animation& Character(GameObject* gameObject = nullptr)
    {
        return Component({&Clip("idle", 2.0f), &Clip("talk", 2.0f)}, gameObject);
    }
    // Splits the time into equal steps and updates after each one: 0.3 in 3 steps moves the clock
    // by 0.1 three times. The clock has to move before the update that is to see it.
    void Advance(double seconds, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            m_Time.time += seconds / steps;
            m_Manager->Update();
        }
    }
};

TEST_F(ManagedAnimationTest, TheCharacterCrossFadesAndStops)
{
    GameObject& hero = MakeGameObject();
    Animation& animation = Character(&hero);
    MonoBehaviour& character = *Add(hero, Script("AnimatedCharacter"));
    animation.Play("idle", Animation::kStopSameLayer);
    // Puts a play in the queue so that Say has one to drop; without it the check for an empty
    // queue would pass without testing anything.
    ASSERT_NE(animation.PlayQueued("idle", Animation::kCompleteOthers, Animation::kStopSameLayer), nullptr);

    ASSERT_EQ(CallOn(character, "Say", {Text("talk")}), "");
    EXPECT_TRUE(animation.GetQueue().empty()) << "the play queued behind the layer is dropped";
    // After 0.3 the cross fade has to be complete, with weight 1 on talk and 0 on idle.
    Advance(0.3, 3);
    EXPECT_FLOAT_EQ(animation.GetState("talk")->GetWeight(), 1.0f);
    EXPECT_EQ(animation.GetState("idle")->GetWeight(), 0.0f);
    EXPECT_TRUE(animation.IsPlaying("talk"));

    // Fills the queue again, because Quiet must both stop what plays and clear what waits.
    animation.PlayQueued("idle", Animation::kCompleteOthers, Animation::kStopSameLayer);
    ASSERT_EQ(CallOn(character, "Quiet", {}), "");
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_TRUE(animation.GetQueue().empty());
}

TEST_F(ManagedAnimationTest, UnknownNamesLogOncePerPlayAndChangeNothing)
{
    Animation& animation = Character();
    animation.Play("idle", Animation::kStopSameLayer);
    // The cast gives both list elements the same type; a bare nullptr would keep the loop from
    // compiling.
    for (const char* name : {"none", static_cast<const char*>(nullptr)})
    {
        // A new capture for each name, so the count of five belongs to one run.
        LogCapture log;
        ASSERT_EQ(RunCase("UnknownNames", {Twin(animation), name != nullptr ? Text(name) : nullptr}), "");
        // Play, CrossFade, Blend and the two queued forms; a null name is the empty one.
        ASSERT_EQ(log.Count(), 5u);
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message, UnknownState(name != nullptr ? name : ""));
    }
    // Still the two states from Character: an unknown name adds none, and idle stays the enabled
    // one.
    EXPECT_EQ(animation.GetStateCount(), 2);
    EXPECT_TRUE(animation.GetState("idle")->GetEnabled());
    EXPECT_FALSE(animation.GetState("talk")->GetEnabled());
    EXPECT_TRUE(animation.GetQueue().empty());
}

TEST_F(ManagedAnimationTest, DefaultClipAndQueuedCopies)
{
    Animation& animation = Character();
    // Not among the clips of the animation, unlike idle and talk.
    AnimationClip& loose = Clip("loose", 1.0f);
    LogCapture log;
    ASSERT_EQ(RunCase("DefaultAndQueuedPlays", {Twin(animation), Twin(loose)}), "");
    // Exactly one message: the rest of the run has to stay quiet.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("Default clip could not be found in attached animations list."));
}

TEST_F(ManagedAnimationTest, StatesEnumerateInOrderAndKeepTheirTwin)
{
    Animation& three = Component({&Clip("idle", 2.0f), &Clip("talk", 2.0f), &Clip("walk", 2.0f)});
    // Covers enumeration with no states at all.
    Animation& none = Component({});
    ASSERT_EQ(RunCase("StatesInOrder", {Twin(three), Twin(none), Twin(Clip("extra", 1.0f))}), "");
    EXPECT_EQ(RunCase("StatesAreTheirNativeState", {Twin(three)}), "");
}

TEST_F(ManagedAnimationTest, CullingFollowsTheBounds)
{
    Animation& animation = Character();
    EXPECT_EQ(RunCase("CullingTypes", {Twin(animation)}), "");
    // Read on the native side, so it shows the value the script run left in the engine and not one
    // kept by the managed object.
    EXPECT_EQ(animation.GetCullingType(), 3);
}

TEST_F(ManagedAnimationTest, EventsReachHandlersByParameterKind)
{
    GameObject& hero = MakeGameObject();
    // The handlers sit on the same game object as the animation, which is where its events are
    // sent.
    Add(hero, Script("EventHandlers"));
    Animation& animation = Character(&hero);
    AnimationClip& talk = *animation.GetState("talk")->GetClip();
    ASSERT_EQ(RunCase("AddHandlerEvents", {Twin(talk), Twin(hero)}), "");
    // Text left by an earlier run would otherwise be taken for this one's.
    ASSERT_EQ(TakeStaticText(ScriptClass("EventHandlers"), "Seen"), "");
    animation.Play("talk", Animation::kStopSameLayer);
    LogCapture log;
    // Twelve steps of 0.1 stay inside the 2 second clip, so its end is not reached and events
    // don't come round again.
    Advance(1.2, 12);
    // Events of one time fire the later-added first.
    EXPECT_EQ(TakeStaticText(ScriptClass("EventHandlers"), "Seen"),
              "event OnEvent 9 talk|AnimationEvents sent by an Animation Event callback may not modify the "
              "AnimationEvent data|object Hero|enum DontRequireReceiver|string s|float 1.5|int 7|second|"
              "first|");
    // The handler with an unsuitable signature costs one log message, and the remaining handlers
    // are still called.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "Failed to call AnimationEvent OnTwo of class EventHandlers.\nThe function must have either 0 or 1 "
              "parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.");
    EXPECT_EQ(RunCase("KeptEventsAreOutOfScope"), "");
    EXPECT_EQ(RunCase("EventData"), "");
}

// The handler finds its component gone at once; the dispatch then ends
// without calling the component's other events.
TEST_F(ManagedAnimationTest, AHandlerMayDestroyItsOwnComponent)
{
    GameObject& hero = MakeGameObject();
    Add(hero, Script("SelfDestroyer"));
    Animation& animation = Character(&hero);
    AnimationClip& talk = *animation.GetState("talk")->GetClip();
    ASSERT_EQ(RunCase("AddVanishingEvents", {Twin(talk)}), "");
    ASSERT_EQ(TakeStaticText(ScriptClass("SelfDestroyer"), "Seen"), "");
    animation.Play("talk", Animation::kStopSameLayer);
    // The component is destroyed during these steps, so later ones update the manager without it.
    // The animation reference must not be used from here on, which is why the last check asks the
    // game object.
    Advance(1.2, 12);
    // A single entry: a second event reaching the component would have added another.
    EXPECT_EQ(TakeStaticText(ScriptClass("SelfDestroyer"), "Seen"), "gone |");
    EXPECT_EQ(hero.QueryComponent<Animation>(), nullptr);
}

TEST_F(ManagedAnimationTest, ClipsStartEmptyAndCopyTheirCurves)
{
    MonoObject* made = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("ManagedAnimationCases"), "NewClip", {}, &made), "");
    // Goes from the managed object back to its native clip, which the checks below read directly.
    auto* clip = dynamic_cast<AnimationClip*>(ManagedToNativeOfClassID(made, AnimationClip::kClassID));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->GetEvents().empty());
    EXPECT_TRUE(clip->GetFloatCurves().empty() && clip->GetPositionCurves().empty() &&
                clip->GetRotationCurves().empty() && clip->GetScaleCurves().empty());
    LogCapture log;
    EXPECT_EQ(RunCase("CurvesAreCopiedIntoTheClip", {made}), "");
    EXPECT_TRUE(log.Contains("The script class couldn't be found"));
    // The position curve only: the script's curve was refused.
    EXPECT_EQ(clip->GetPositionCurves().size(), 1u);
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    // The script made this clip, so the case destroys it by hand, after the last check that reads
    // it.
    DestroyObjectLocked(clip);
}

TEST_F(ManagedAnimationTest, CurvesAndKeys)
{
    EXPECT_EQ(RunCase("ReadyMadeCurves"), "");
    EXPECT_EQ(RunCase("CurveKeys"), "");
}

TEST_F(ManagedAnimationTest, DestroyedObjectsRaiseWithAnEmptyMessage)
{
    EXPECT_EQ(RunCase("DestroyedObjectsRaise", {Twin(Character())}), "");
}

// The native side reads these records through its mirrors of their layout.
TEST(ManagedAnimationRecords, LayoutsMatchTheNativeMirrors)
{
    // A field that isn't found gives -1, which equals no real offset, with or without the header
    // taken off. Renaming a field on the managed side therefore fails the test.
    auto offset = [](const char* className, const char* field) {
        MonoClass* klass = GetTestMonoManager().GetEngineClass(className);
        MonoClassField* found = mono_class_get_field_from_name(klass, field);
        return found != nullptr ? static_cast<std::ptrdiff_t>(mono_field_get_offset(found)) : -1;
    };
    // A value type's field offsets count the object header of its boxed form.
    const std::ptrdiff_t header = sizeof(MonoObject);
    // The literal numbers 0, 12 and 16 pin the layout itself; comparing with offsetof alone would
    // still pass if both sides changed together.
    EXPECT_EQ(offset("Keyframe", "m_Time") - header, 0);
    EXPECT_EQ(offset("Keyframe", "m_Time") - header, static_cast<std::ptrdiff_t>(offsetof(Keyframe, time)));
    EXPECT_EQ(offset("Keyframe", "m_Value") - header, static_cast<std::ptrdiff_t>(offsetof(Keyframe, value)));
    EXPECT_EQ(offset("Keyframe", "m_InSlope") - header, static_cast<std::ptrdiff_t>(offsetof(Keyframe, inSlope)));
    EXPECT_EQ(offset("Keyframe", "m_OutSlope") - header, static_cast<std::ptrdiff_t>(offsetof(Keyframe, outSlope)));
    EXPECT_EQ(offset("Keyframe", "m_OutSlope") - header, 12);
    EXPECT_EQ(mono_class_value_size(GetTestMonoManager().GetEngineClass("Keyframe"), nullptr), 16);

    // No header is taken off for these two classes, so the mirrors have to include it ahead of
    // their own fields.
    EXPECT_EQ(offset("AnimationEvent", "nativeEvent"),
              static_cast<std::ptrdiff_t>(offsetof(ManagedAnimationEventMirror, record)));
    EXPECT_EQ(offset("AnimationEvent", "source"),
              static_cast<std::ptrdiff_t>(offsetof(ManagedAnimationEventMirror, source)));
    EXPECT_EQ(offset("AnimationCurve", "nativeCurve"),
              static_cast<std::ptrdiff_t>(offsetof(ManagedRecordMirror, record)));
}

// Every dropped curve and event gives its native record back.
TEST(ManagedAnimationLifetime, DroppedCurvesAndEventsFreeTheirRecords)
{
    // Clears garbage of earlier tests first. Were it freed after the baseline is read, the final
    // count would fall below it.
    ASSERT_EQ(RunCase("CollectAndFinalize"), "");
    // Finalizers only queue the native releases, so the queue has to run after the collection and
    // before the records are counted.
    RunQueuedManagedRecordReleases();
    const int before = LiveScriptAnimationRecords();
    // A variable, because the int argument is handed over by address.
    int count = 10000;
    ASSERT_EQ(RunCase("DropCurvesAndEvents", {&count}), "");
    ASSERT_EQ(RunCase("CollectAndFinalize"), "");
    RunQueuedManagedRecordReleases();
    // Compared with the baseline and not with zero, since curves or events from elsewhere may
    // still be alive.
    EXPECT_EQ(LiveScriptAnimationRecords(), before);
}
} // namespace
