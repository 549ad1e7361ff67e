/*
 * Tests how animation events reach script handlers as playback crosses them, and what happens when
 * a handler changes the playback it was called from. Playing puts a clip's state on an Animation
 * component; Run advances the time and returns the handler calls as one string, so an expectation
 * shows both which events fired and in what order. Scripts call back into native code through two
 * internal calls: ActFor runs whatever gAction holds in the middle of an update, and
 * ObserveSenderFor notes the event's sender. The closing tests drive the manager's update and
 * check that sampled curves reach managed fields.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include <mono/metadata/mono-gc.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// What the handler "Act" does, and the sender its AnimationEvent named.
std::function<void()> gAction;
const AnimationState* gObservedSender = nullptr;

void ActFor()
{
    // Act may fire with no action set, and calling an empty std::function would throw.
    if (gAction)
        gAction();
}

void ObserveSenderFor(void* record)
{
    // The sender is copied out during the call because the twin's link to the record is cut once
    // the handler has returned.
    gObservedSender = record != nullptr ? static_cast<AnimationEvent*>(record)->stateSender : nullptr;
}

// The native record a handled twin names through its first field.
void* TwinRecord(MonoObject* twin)
{
    return *static_cast<void**>(FirstInstanceFieldAddress(twin));
}

class AnimationEventTest : public AnimationTestOn<MonoBehaviourTest>
{
protected:
    void SetUp() override
    {
        AnimationTestOn<MonoBehaviourTest>::SetUp();
        // SetUp runs for each test, but the static initializer registers the internal calls once
        // per process.
        static const bool registered = [] {
            RegisterInternalCall<&ActFor>("AnimationEventProbe::Act");
            RegisterInternalCall<&ObserveSenderFor>("AnimationEventProbe::ObserveSender");
            return true;
        }();
        (void)registered;
        gAction = nullptr;
        gObservedSender = nullptr;
    }
    void TearDown() override
    {
        // The action may hold references to the test's locals, so it is dropped before the base
        // teardown runs.
        gAction = nullptr;
        AnimationTestOn<MonoBehaviourTest>::TearDown();
    }

    // The state of clip on a component beside an EventRecorder, playing.
    AnimationState& Playing(AnimationClip& clip, int wrapMode, GameObject* gameObject = nullptr)
    {
        // A caller that passes its own object must add the recorder itself. Otherwise each call
        // makes a new object and recorder, so loops over speeds or wrap modes start with no
        // earlier calls.
        GameObject& owner = gameObject != nullptr ? *gameObject : AnimationTestOn::MakeGameObject();
        if (gameObject == nullptr)
            m_Recorder = Add(owner, Script("EventRecorder"));
        m_Animation = &Component({&clip}, &owner);
        m_Animation->SetWrapMode(wrapMode);
        AnimationState& state = *m_Animation->GetState(clip.GetName());
        state.SetEnabled(true);
        m_StateOwner = m_Animation;
        return state;
    }
    // Advances in steps and returns the handlers' calls.
    std::string Run(AnimationState& state, double step, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Advance(state, step);
        return Calls();
    }

    Animation* m_Animation = nullptr;
    MonoBehaviour* m_Recorder = nullptr;
};

TEST_F(AnimationEventTest, ALoopFiresItsEventOncePerPassInEitherDirection)
{
    for (float speed : {1.0f, -1.0f})
    {
        AnimationState& state = Playing(Clip("Walk", 1.0f, {{0.5f, "Hit"}}), kWrapModeLoop);
        state.SetSpeed(speed);
        // 32 steps of 0.1 cover 3.2 seconds, which crosses 0.5, 1.5 and 2.5, or -0.5, -1.5 and
        // -2.5 at speed -1.
        EXPECT_EQ(Run(state, 0.1, 32), "Hit;Hit;Hit;") << "speed " << speed;
    }
}

TEST_F(AnimationEventTest, EventsFireInClipOrderWithinOneUpdate)
{
    AnimationState& state = Playing(Clip("Walk", 1.0f, {{0.2f, "A"}, {0.4f, "B"}, {0.4f, "C"}}), kWrapModeOnce);
    // B and C share time 0.4, and C, though listed later, fires first.
    EXPECT_EQ(Run(state, 0.5), "A;C;B;");
}

TEST_F(AnimationEventTest, OnALoopSeamTheEndEventFiresBeforeTheStartEvent)
{
    AnimationState& state = Playing(Clip("Walk", 1.0f, {{0.0f, "A"}, {1.0f, "B"}}), kWrapModeLoop);
    // The first step includes its starting point, so A fires at time 0. The next runs from 0.5 to
    // 1.05: B at the end of the old pass, then A at the start of the new one.
    EXPECT_EQ(Run(state, 0.5), "A;");
    EXPECT_EQ(Run(state, 0.55), "B;A;");
}

TEST_F(AnimationEventTest, APingPongFiresItsEndEventsOncePerBounce)
{
    AnimationState& state = Playing(Clip("Walk", 1.0f, {{0.0f, "A"}, {1.0f, "B"}}), kWrapModePingPong);
    // 3.5 seconds touch the ends at 0, 1, 2 and 3. Time both arrives at and leaves an end at a
    // bounce, which must not fire its event twice.
    EXPECT_EQ(Run(state, 0.1, 35), "A;B;A;B;");
}

TEST_F(AnimationEventTest, OverAZeroLengthRangeLoopsAndBouncesFireAsOnce)
{
    for (int wrapMode : {kWrapModeLoop, kWrapModePingPong})
    {
        AnimationState& state = Playing(Clip("Pose", 0.5f, {{0.5f, "Hit"}}, 0.5f), wrapMode);
        // The range has no length to wrap by, so passes can't be counted from it; 20 updates give
        // one call.
        EXPECT_EQ(Run(state, 0.1, 20), "Hit;") << "wrap mode " << wrapMode;
        EXPECT_EQ(state.GetWrappedTime(), 0.5f);
    }
}

TEST_F(AnimationEventTest, AHandlerThatSetsTheTimeEndsTheUpdatesEvents)
{
    AnimationState& state =
        Playing(Clip("Walk", 1.0f, {{0.2f, "Act"}, {0.4f, "B"}, {0.8f, "C"}}), kWrapModeOnce);
    gAction = [&] { state.SetTime(0.6); };
    // The step would pass 0.2 and 0.4, but Act jumps to 0.6 and the rest of the step is dropped: B
    // is skipped and the time stays at 0.6. The next 0.3 reaches 0.9 and passes C.
    EXPECT_EQ(Run(state, 0.5), "Act;");
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.6f);
    gAction = nullptr;
    EXPECT_EQ(Run(state, 0.3), "C;");
}

TEST_F(AnimationEventTest, AHandlerThatReversesGoesBackFromItsEventWithoutFiringItAgain)
{
    AnimationState& state =
        Playing(Clip("Walk", 1.0f, {{0.2f, "A"}, {0.5f, "Act"}, {0.8f, "B"}}), kWrapModeDefault);
    gAction = [&] { state.SetSpeed(-1.0f); };
    // Act turns the play round at 0.5, and the remaining 0.1 of the step is given up. Going back
    // 0.4 from there reaches 0.1, which passes A at 0.2 without repeating Act.
    EXPECT_EQ(Run(state, 0.6), "A;Act;");
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f);
    EXPECT_NEAR(state.GetTime(), 0.5, 1e-6);
    gAction = nullptr;
    EXPECT_EQ(Run(state, 0.4), "A;");
}

TEST_F(AnimationEventTest, AHandlerThatStopsThePlayPausesAtItsEventUntilTheSpeedReturns)
{
    for (float resumed : {1.0f, -1.0f})
    {
        AnimationState& state =
            Playing(Clip("Walk", 1.0f, {{0.2f, "A"}, {0.5f, "Act"}, {0.8f, "B"}}), kWrapModeDefault);
        gAction = [&] { state.SetSpeed(0.0f); };
        EXPECT_EQ(Run(state, 0.6), "A;Act;");
        EXPECT_EQ(Run(state, 0.3), "");
        gAction = nullptr;
        state.SetSpeed(resumed);
        // From 0.5 the play reaches 0.95 and passes B, or goes back to 0.05 and passes A. Act,
        // where it paused, is not repeated either way.
        EXPECT_EQ(Run(state, 0.45), resumed > 0.0f ? "B;" : "A;") << "speed " << resumed;
    }
}

TEST_F(AnimationEventTest, HandlersTakeTheirOneParameterFromTheEvent)
{
    AnimationClip& clip = Clip("Walk", 1.0f);
    GameObject& hero = AnimationTestOn::MakeGameObject();
    const struct
    {
        const char* function;
        int intParameter;
        float floatParameter;
        const char* data;
        bool reference;
    } parameters[] = {
        {"OnInt", 7, 0.0f, "", false},          {"OnFloat", 0, 2.5f, "", false}, {"OnString", 0, 0.0f, "hello", false},
        {"OnEnum", 1, 0.0f, "", false},         {"OnObject", 0, 0.0f, "", true}, {"OnObject", 0, 0.0f, "", false},
        {"TwoParameters", 0, 0.0f, "", false},  {"OnDouble", 0, 0.0f, "", false}, {"OnEvent", 0, 0.0f, "", false},
    };
    float time = 0.05f;
    for (const auto& p : parameters)
    {
        AnimationEvent event;
        // The events lie at 0.10, 0.15 and so on up to 0.50, so one step of 0.9 passes all nine,
        // and distinct times keep the calls in table order.
        event.time = time += 0.05f;
        event.functionName = p.function;
        event.intParameter = p.intParameter;
        event.floatParameter = p.floatParameter;
        event.data = p.data;
        if (p.reference)
            event.objectReferenceParameter = &hero;
        clip.AddEvent(event);
    }
    AnimationState& state = Playing(clip, kWrapModeOnce);
    LogCapture log;
    EXPECT_EQ(Run(state, 0.9), "int 7;float 2.5;string hello;enum Jump;object GameObject;object null;event;");
    for (const char* rejected : {"TwoParameters", "OnDouble"})
        EXPECT_TRUE(log.Contains(std::string("Failed to call AnimationEvent ") + rejected +
                                 " of class EventRecorder.\nThe function must have either 0 or 1 parameters and the "
                                 "parameter can only be: string, float, int, enum, Object and AnimationEvent."));
    EXPECT_EQ(gObservedSender, &state);
    // The event kept by the script no longer reaches the native record.
    MonoClass* recorder = GetTestMonoManager().FindClassInAssemblies("EventRecorder", "");
    MonoObject* kept = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), recorder),
                                mono_class_get_field_from_name(recorder, "keptEvent"), &kept);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(TwinRecord(kept), nullptr);
}

TEST_F(AnimationEventTest, ADestroyedStateLetsItsTwinGo)
{
    Animation& animation = Component({&Clip("Walk", 1.0f)});
    AnimationState& state = *animation.GetState("Walk");
    // Any class whose first field holds a native record stands in for the
    // state's script class.
    std::uint32_t* handle = state.GetWrapperHandleRecord();
    MonoObject* twin = GetOrCreateHandleWrapper(handle, GetCommonScriptingClass(kCommonIDList));
    ASSERT_NE(twin, nullptr);
    // This handle keeps the twin alive without pinning it, so the collector may move it and the
    // object is fetched from the handle again below. RemoveClip destroys the state, after which
    // neither state nor handle may be dereferenced.
    const std::uint32_t gcHandle = mono_gchandle_new(twin, 0);
    EXPECT_EQ(TwinRecord(twin), handle);
    animation.RemoveClip("Walk");
    EXPECT_EQ(TwinRecord(mono_gchandle_get_target(gcHandle)), nullptr);
    mono_gchandle_free(gcHandle);
}

TEST_F(AnimationEventTest, EveryScriptOfAnActiveObjectReceivesEventsEvenWhenDisabled)
{
    GameObject& hero = AnimationTestOn::MakeGameObject();
    m_Recorder = Add(hero, Script("EventRecorder"));
    Add(hero, Script("SecondEventRecorder"))->SetEnabled(false);
    AnimationState& state = Playing(Clip("Walk", 1.0f, {{0.2f, "A"}, {0.3f, "Throws"}, {0.4f, "Routine"}, {0.5f, "B"}}),
                                    kWrapModeOnce, &hero);
    LogCapture log;
    // An enumerator's body runs only once it is started as a coroutine.
    EXPECT_EQ(Run(state, 0.6), "A;second A;Throws;routine started;B;");
    bool reported = false;
    for (const std::string& message : log.Messages())
        reported = reported || message.find("handler failed") != std::string::npos;
    EXPECT_TRUE(reported);

    hero.Deactivate(0);
    hero.SetActiveFlagForClone(false);
    // Rewinding puts the events ahead again, so the empty result comes from the inactive object.
    state.SetTime(0.0);
    EXPECT_EQ(Run(state, 0.6), "");
}

TEST_F(AnimationEventTest, HandlersMayRemoveTheClipOrDestroyTheComponent)
{
    AnimationState& state =
        Playing(Clip("Walk", 1.0f, {{0.2f, "Act"}, {0.4f, "B"}}), kWrapModeOnce);
    gAction = [&] { m_Animation->RemoveClip("Walk"); };
    // The handler destroys the state whose update is still running, so state must not be used
    // after this line.
    EXPECT_EQ(Run(state, 0.3), "Act;");
    EXPECT_EQ(m_Animation->GetStateCount(), 0);

    AnimationState& second = Playing(Clip("Run", 1.0f, {{0.2f, "Act"}, {0.4f, "B"}}), kWrapModeOnce);
    gAction = [&] { DestroyObjectImmediately(m_Animation); };
    m_Time.time += 0.5;
    // The step spans both events, but B does not fire once Act has destroyed the component. False
    // tells the caller so, and m_Animation dangles from here on.
    EXPECT_FALSE(second.UpdateAnimation(m_Time.time, *m_Animation));
    EXPECT_EQ(Calls(), "Act;");
}
} // namespace

namespace
{
TEST_F(AnimationEventTest, TheManagerSkipsWhatAHandlerRemovesAndLeavesWhatItAddsForTheNextUpdate)
{
    Playing(Clip("Walk", 1.0f, {{0.2f, "Act"}}), kWrapModeLoop);
    Animation& acting = *m_Animation;
    Animation& disabled = Component({&Clip("Run", 1.0f)});
    Animation& enabled = Component({&Clip("Jump", 1.0f)});
    Animation& kept = Component({&Clip("Swim", 1.0f)});
    for (Animation* other : {&disabled, &enabled, &kept})
    {
        other->SetWrapMode(kWrapModeLoop);
        other->Play(other->GetStateAtIndex(0)->GetName(), Animation::kStopSameLayer);
    }
    enabled.SetEnabled(false);
    // Rules out that disabled stays at 0 merely because the manager never had it in its list.
    ASSERT_TRUE(InRegularList(disabled));
    gAction = [&] {
        disabled.SetEnabled(false);
        enabled.SetEnabled(true);
        DestroyObjectImmediately(&acting);
    };
    m_Time.time = 0.25;
    m_Manager->Update();
    EXPECT_EQ(Calls(), "Act;");
    EXPECT_EQ(disabled.GetStateAtIndex(0)->GetTime(), 0.0);
    EXPECT_EQ(enabled.GetStateAtIndex(0)->GetTime(), 0.0);
    EXPECT_NEAR(kept.GetStateAtIndex(0)->GetTime(), 0.25, 1e-6);
    m_Time.time = 0.5;
    m_Manager->Update();
    // Its play began at time 0, so the first update it gets covers the whole 0.5 and not just the
    // last 0.25.
    EXPECT_NEAR(enabled.GetStateAtIndex(0)->GetTime(), 0.5, 1e-6);
}
} // namespace

namespace
{
// The float field name of behaviour's managed instance.
float ManagedFloat(MonoBehaviour& behaviour, const char* name)
{
    MonoObject* instance = behaviour.GetInstance();
    float value = 0.0f;
    mono_field_get_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), name), &value);
    return value;
}

TEST_F(AnimationEventTest, ScriptFieldsAreWrittenIntoTheInstanceTheBehaviourHasNow)
{
    GameObject& hero = AnimationTestOn::MakeGameObject();
    MonoScript* script = Script("AnimatedFields");
    MonoBehaviour& fields = *Add(hero, script);
    AnimationClip& clip = Clip("Fields", 1.0f);
    // Equal keys make the sampled value 5 at whatever time the state stands.
    const Keyframe keys[] {Keyframe(0.0f, 5.0f), Keyframe(1.0f, 5.0f)};
    AnimationCurve curve;
    curve.Assign(keys, keys + 2);
    clip.SetCurve("", MonoBehaviour::kClassID, script->GetInstanceID(), "speed", &curve);
    Animation& animation = Component({&clip}, &hero);
    AnimationState& state = *animation.GetState("Fields");
    state.SetEnabled(true);
    state.SetWeight(1.0f);
    animation.Sample();
    EXPECT_EQ(ManagedFloat(fields, "speed"), 5.0f);

    // The collector may move the instance between samples.
    mono_gc_collect(mono_gc_max_generation());
    // The value differs from the first because a write to the instance's earlier address would
    // leave the field at 5.
    const Keyframe later[] {Keyframe(0.0f, 7.0f), Keyframe(1.0f, 7.0f)};
    curve.Assign(later, later + 2);
    clip.SetCurve("", MonoBehaviour::kClassID, script->GetInstanceID(), "speed", &curve);
    animation.Sample();
    EXPECT_EQ(ManagedFloat(fields, "speed"), 7.0f);
}
} // namespace
