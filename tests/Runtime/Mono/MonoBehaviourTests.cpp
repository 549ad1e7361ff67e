/*
 * Checks how a script behaviour turns engine events into script calls, from creation and frames to
 * messages, calls by name and destruction. The sample scripts append a word to a shared record as
 * their methods run, and Calls() returns that record and empties it, so an expectation covers what
 * happened since the previous read. A bare Calls() throws away what the setup recorded. RunFrame()
 * drives pending starts and updates, and LogCapture collects the errors logged while it is in
 * scope.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"

using ::testing::HasSubstr;

namespace
{
// Wraps a native number in a managed object, the form a call by name takes. Mono copies the value,
// so the const_cast only satisfies the signature.
MonoObject* Boxed(MonoClass* klass, const void* value)
{
    return mono_value_box(mono_domain_get(), klass, const_cast<void*>(value));
}

// Holds what the scripts had recorded when the delayed call ran. Reading it there also empties the
// record, so the test's final Calls() shows what came later.
std::string gCallsAtDelayZero;
void RecordCallsAtDelayZero(Object*, void*)
{
    gCallsAtDelayZero = Calls();
}
} // namespace

// Awake and OnEnable run inside Add, while Start waits for the first frame and runs just ahead of
// its Update; the second frame shows that it does not repeat. Destroying an already disabled
// behaviour sends no second OnDisable.
TEST_F(MonoBehaviourTest, AScriptAddedFromCodeLivesThroughItsMessagesInOrder)
{
    MonoBehaviour* behaviour = Add("LifeRecorder");
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(Calls(), "Awake;OnEnable;");
    RunFrame();
    EXPECT_EQ(Calls(), "Start;Update;");
    RunFrame();
    EXPECT_EQ(Calls(), "Update;");
    behaviour->SetEnabled(false);
    EXPECT_EQ(Calls(), "OnDisable;OnDisableINTERNAL;");
    RunFrame();
    EXPECT_EQ(Calls(), "");
    DestroyObjectImmediately(behaviour);
    EXPECT_EQ(Calls(), "OnDestroy;");
}

// Disabling must withdraw the Start that enabling left pending. The delayed calls are run
// directly, without a whole frame, so the empty record speaks for that queue alone.
TEST_F(MonoBehaviourTest, DisablingBeforeTheFirstFrameCancelsThePendingStart)
{
    MonoBehaviour* behaviour = Add("LifeRecorder");
    behaviour->SetEnabled(false);
    Calls();
    m_Delayed->Update(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "");
}

// The second argument is the execution order, lower first: -5, 0, 7 gives Second, Third, First,
// whatever the order of adding.
TEST_F(MonoBehaviourTest, UpdatesRunInExecutionOrder)
{
    Add("UpdateFirst", 7);
    Add("UpdateSecond", -5);
    Add("UpdateThird", 0);
    RunFrame();
    EXPECT_EQ(Calls(), "Second;Third;First;");
}

// The delay-zero call is registered before FinishLoad queues Awake and Start, yet must run after
// both, so registration order alone would give the wrong result.
TEST_F(MonoBehaviourTest, APendingAwakeRunsBeforeThePendingStartAndBothBeforeADelayZeroCall)
{
    m_Time.time = 5000.0;
    GameObject& gameObject = MakeGameObject(false);
    MonoBehaviour* behaviour = Add(gameObject, Script("QuietStarter"));
    // As the loader finds it: the object active, the behaviour read from a file.
    gameObject.SetActiveFlagForClone(true);
    m_Delayed->CallDelayed(RecordCallsAtDelayZero, PPtr<Object>(&gameObject), 0.0f, nullptr, 0.0f, nullptr,
                           kRunOnFrameUpdate);
    behaviour->FinishLoad(kDidLoadFromDisk);
    // Loading must not run script code at once; both messages wait for the delayed call update.
    EXPECT_EQ(Calls(), "");
    gCallsAtDelayZero.clear();
    m_Delayed->Update(kRunOnFrameUpdate);
    EXPECT_EQ(gCallsAtDelayZero, "Awake;Start;");
    EXPECT_EQ(Calls(), "");
}

// The thrower sits between the two others, so Third in the record proves the frame went on, and
// the second frame proves the thrower is still updated.
TEST_F(MonoBehaviourTest, AThrowingScriptIsLoggedOnceAndTheOthersStillRun)
{
    Add("UpdateFirst", -1);
    MonoBehaviour* thrower = Add("ThrowingUpdate", 0);
    Add("UpdateThird", 1);
    Calls();
    for (int frame = 0; frame < 2; ++frame)
    {
        // A fresh capture per frame makes the expected count one error for that frame, not a
        // running total.
        LogCapture log;
        RunFrame();
        EXPECT_EQ(Calls(), "First;Throwing;Third;");
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Messages()[0], "MirunException: update failed");
    }
    EXPECT_NE(thrower->GetInstance(), nullptr);

    LogCapture log;
    // Awake throws during Add and leaves no word, but OnEnable still follows and Start still comes
    // with the next frame.
    Add("ThrowingAwake");
    EXPECT_EQ(Calls(), "OnEnable;");
    EXPECT_EQ(log.Count(), 1u);
    RunFrame();
    EXPECT_THAT(Calls(), HasSubstr("Start;"));
}

TEST_F(MonoBehaviourTest, UnusableScriptsAreReportedOnlyWhilePlaying)
{
    MonoScript* unresolved = NewTestObject<MonoScript>();
    std::vector<std::uint8_t> bytes;
    // The bytes follow the stored order of a script asset: name, execution order, properties hash,
    // class name, namespace, assembly name, editor flag. No FinishLoad follows the read, so the
    // class stays unresolved.
    AppendStreamedString(bytes, "Late.cs");
    AppendStreamedCount(bytes, 0);
    AppendStreamedCount(bytes, 0);
    AppendStreamedString(bytes, "Late");
    AppendStreamedString(bytes, "");
    AppendStreamedString(bytes, "Assembly-CSharp.dll");
    bytes.push_back(0);
    ReadObjectBytes(*unresolved, bytes);
    struct Case
    {
        MonoScript* script;
        std::string message;
    };
    const Case cases[] = {
        {Script("Gone"), "The class defined in script file named 'Gone.cs' does not match the file name!"},
        {Script("CallTarget"),
         "The class defined in the script file named 'CallTarget.cs' is not derived from MonoBehaviour or "
         "ScriptableObject!"},
        {Script("AbstractBehaviour"),
         "The class in script file named 'AbstractBehaviour' is abstract. Change script to be not abstract!"},
        {unresolved, "The class in script file named 'Late' is not yet initialized!"},
    };
    for (const Case& c : cases)
    {
        for (bool playing : {true, false})
        {
            SetPlayingFlag(playing);
            LogCapture log;
            MonoBehaviour* behaviour = Loose(c.script);
            EXPECT_EQ(behaviour->GetInstance(), nullptr);
            EXPECT_EQ(behaviour->GetScriptKind(), c.script->GetScriptKind());
            EXPECT_EQ(log.Contains(c.message), playing) << c.message;
            EXPECT_EQ(log.Count(), playing ? 1u : 0u) << c.message;
        }
    }
    // The loop ends with the flag off, and the missing-script message is expected while playing.
    SetPlayingFlag(true);
    LogCapture log;
    Loose(nullptr);
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour is missing!"));
    DestroyObjectLocked(unresolved);
}

// The first part passes one argument that fits, converts or is dropped, as TakeNothing shows. The
// second passes fewer than the method needs and expects an error with no call made.
TEST_F(MonoBehaviourTest, CallsByNameConvertNumbersAndReportWrongCounts)
{
    MonoBehaviour* behaviour = Add("NamedCalls");
    Calls();
    const float single = 2.9f;
    const float negative = -2.9f;
    const double twoAndAHalf = 2.5;
    const int three = 3;
    const float quarter = 2.5f;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const double huge = 3e9;
    const double hugeNegative = -3e9;
    struct Case
    {
        const char* method;
        MonoObject* argument;
        std::string calls;
    };
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Values beyond the int range
    // stop at its ends, as 3e9 does at 2147483647, and NaN becomes 0. TakeFloat and TakeDouble
    // record ten times what they receive: 3 shows as 30, 2.5 as 25.
    const Case cases[] = {
        {"TakeInt", Boxed(mono_get_single_class(), &single), "int 2;"},
        {"TakeInt", Boxed(mono_get_single_class(), &negative), "int -2;"},
        {"TakeInt", Boxed(mono_get_double_class(), &twoAndAHalf), "int 2;"},
        {"TakeFloat", Boxed(mono_get_int32_class(), &three), "float 30;"},
        {"TakeDouble", Boxed(mono_get_single_class(), &quarter), "double 25;"},
        {"TakeInt", reinterpret_cast<MonoObject*>(mono_string_new(mono_domain_get(), "7")), "int 7;"},
        {"TakeInt", Boxed(mono_get_single_class(), &notANumber), "int 0;"},
        {"TakeInt", Boxed(mono_get_double_class(), &huge), "int 2147483647;"},
        {"TakeInt", Boxed(mono_get_double_class(), &hugeNegative), "int -2147483648;"},
        {"TakeNothing", Boxed(mono_get_int32_class(), &three), "nothing;"},
    };
    for (const Case& c : cases)
    {
        behaviour->CallMethodOrStartCoroutine(behaviour->FindMethodByName(c.method), c.argument);
        EXPECT_EQ(Calls(), c.calls) << c.method;
    }

    LogCapture log;
    behaviour->CallMethodOrStartCoroutine(behaviour->FindMethodByName("TakeTwo"),
                                          Boxed(mono_get_int32_class(), &three));
    // A null argument counts as no argument, not as a null value to pass on.
    behaviour->CallMethodOrStartCoroutine(behaviour->FindMethodByName("TakeInt"), nullptr);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(log.Contains("Failed to call function TakeTwo of class NamedCalls\nCalling function TakeTwo with 1 "
                             "parameter but the function requires 2."));
    EXPECT_TRUE(log.Contains("Failed to call function TakeInt of class NamedCalls\nCalling function TakeInt with no "
                             "parameters but the function requires 1."));
    EXPECT_EQ(behaviour->FindMethodByName("Missing"), nullptr);
}

TEST_F(MonoBehaviourTest, EngineMessagesArriveWithTheirData)
{
    MonoBehaviour* behaviour = Add("MessageReceiver");
    GameObject& gameObject = *behaviour->GetGameObject();
    Calls();
    MessageData level = MessageData::FromInt(3);
    gameObject.SendMessageToComponents(kOnLevelWasLoaded, level);
    MessageData paused = MessageData::FromBool(true);
    gameObject.SendMessageToComponents(kOnApplicationPause, paused);
    MessageData force = MessageData::FromFloat(2.5f);
    gameObject.SendMessageToComponents(kOnJointBreak, force);
    MessageData other = MessageData::FromPointer(&gameObject, GameObject::kClassID);
    gameObject.SendMessageToComponents(kOnParticleCollision, other);
    EXPECT_EQ(Calls(), "level 3;paused True;force 2;particle True;");

    // A disabled behaviour hears only what is not meant for enabled ones alone.
    behaviour->SetEnabled(false);
    Calls();
    MessageData none;
    gameObject.SendMessageToComponents(kOnWillRenderObject, none);
    gameObject.SendMessageToComponents(kOnBecameVisible, none);
    EXPECT_EQ(Calls(), "visible;");
}

// The result is a bit mask put together from the methods a script defines: MessageReceiver gives
// 17, from 1 and 16. A behaviour without a script gives 0 instead of failing.
TEST_F(MonoBehaviourTest, SupportedMessagesFollowTheScriptsCollisionAndRenderMethods)
{
    EXPECT_EQ(Add("MessageReceiver")->GetSupportedMessages(), 1 | 16);
    EXPECT_EQ(Add("CollisionEnterer")->GetSupportedMessages(), 2);
    EXPECT_EQ(Add("LifeRecorder")->GetSupportedMessages(), 0);
    EXPECT_EQ(Loose(nullptr)->GetSupportedMessages(), 0);
}

// The second call must log an error and must not send OnDestroy again.
TEST_F(MonoBehaviourTest, DestroyingItselfWhileBeingDestroyedIsReportedOnce)
{
    MonoBehaviour* behaviour = Add("LifeRecorder");
    Calls();
    LogCapture log;
    behaviour->WillDestroyComponent();
    behaviour->WillDestroyComponent();
    EXPECT_EQ(Calls(), "OnDestroy;");
    EXPECT_TRUE(log.Contains("DestroyImmediate should not be called on the same game object when destroying a "
                             "MonoBehaviour"));
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(MonoBehaviourTest, TheSameScriptAgainKeepsTheInstance)
{
    MonoBehaviour* behaviour = Add("LifeRecorder");
    MonoObject* instance = behaviour->GetInstance();
    behaviour->SetScript(behaviour->GetScript());
    EXPECT_EQ(behaviour->GetInstance(), instance);
    EXPECT_EQ(behaviour->GetScriptClassName(), "LifeRecorder");
}

// Without a game object the order is OnEnable, then Awake, the reverse of a component's. A second
// FinishLoad must not repeat them.
TEST_F(MonoBehaviourTest, AScriptableObjectWithoutGameObjectIsEnabledThenAwoken)
{
    MonoBehaviour* asset = Loose(Script("ScriptedAsset"));
    Calls();
    asset->FinishLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Calls(), "OnEnable;Awake;");
    asset->FinishLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Calls(), "");
}

// The behaviour outlives its script asset: it drops the instance, its kind falls back to not
// initialized, and later frames call nothing on it.
TEST_F(MonoBehaviourTest, DestroyingTheScriptAssetReleasesItsBehaviours)
{
    MonoScript* script = NewTestObject<MonoScript>();
    script->SetClass(GetTestMonoManager().FindClassInAssemblies("LifeRecorder", ""));
    MonoBehaviour* behaviour = Add(MakeGameObject(), script);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    Calls();
    DestroyObjectLocked(script);
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(behaviour->GetScriptKind(), kScriptKindNotInitialized);
    RunFrame();
    EXPECT_EQ(Calls(), "");
}
