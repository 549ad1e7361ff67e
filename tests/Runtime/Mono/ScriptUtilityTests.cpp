/*
 * Each test drives one group of native script helpers against small test scripts: messages, timed
 * invokes, destruction, object and component lookup, and scriptable object creation. The scripts
 * append to a shared call record, and Calls() hands it back and empties it, so a bare Calls()
 * discards setup noise before the step being measured. Warnings are checked through a LogCapture
 * opened just before the calls expected to log. Timed work moves only when a test sets the clock
 * and updates the delayed call manager, or runs a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ScriptInvokes.h"
#include "Runtime/Mono/ScriptObjectLifetime.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// The test script's way to call DestroyImmediate on its own game object.
void DestroyGameObjectOfBehaviour(MonoObject* behaviour)
{
    // The script passes its managed wrapper, so the native component is reached through the
    // instance ID that the wrapper carries.
    auto* component = static_cast<Component*>(ResolveObjectReference(GetWrapperInstanceID(behaviour)));
    DestroyObjectImmediate(component->GetGameObject());
}
} // namespace

class ScriptUtilityTest : public MonoBehaviourTest
{
protected:
    // A game object with one script of each named class, under `parent`.
    GameObject& Greeters(std::initializer_list<const char*> classNames, GameObject* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject();
        for (const char* className : classNames)
            Add(gameObject, Script(className));
        // Parenting comes last, after the scripts are attached, and a null parent leaves the
        // object as a root.
        if (parent != nullptr)
            gameObject.QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        return gameObject;
    }
};

TEST_F(ScriptUtilityTest, AMessageReachesEveryScriptWithTheMethodInComponentOrder)
{
    // LifeRecorder leaves no mark in the expected record, and GreeterA comes after ThrowingGreeter
    // to show that an exception in one script doesn't stop delivery to the next.
    GameObject& gameObject = Greeters({"GreeterB", "LifeRecorder", "ThrowingGreeter", "GreeterA"});
    Calls();
    LogCapture log;
    EXPECT_TRUE(SendMessageToScripts(gameObject, "Hello", nullptr));
    EXPECT_EQ(Calls(), "B;T;A;");
    // The whole send logs once, and it still returns true although one receiver threw.
    EXPECT_EQ(log.Count(), 1u);
    // The result tells whether a script took the message, so an unknown method name gives false.
    EXPECT_FALSE(SendMessageToScripts(gameObject, "Missing", nullptr));

    // An inactive game object receives nothing, even though its scripts have the method. The bare
    // Calls() after this drops whatever the deactivation itself recorded.
    gameObject.Deactivate(GameObject::kNormalDeactivate);
    Calls();
    EXPECT_FALSE(SendMessageToScripts(gameObject, "Hello", nullptr));
    EXPECT_EQ(Calls(), "");
}

TEST_F(ScriptUtilityTest, MessagesGoUpThroughTheParentsOrDownThroughTheChildren)
{
    // The tree is A at the root with children B and D, and C under B.
    GameObject& root = Greeters({"GreeterA"});
    GameObject& child = Greeters({"GreeterB"}, &root);
    GameObject& grandchild = Greeters({"GreeterC"}, &child);
    Greeters({"GreeterD"}, &root);
    Calls();
    // Going up from C visits its ancestors only, so D, on a sibling branch, stays silent.
    EXPECT_TRUE(SendMessageUpwardsToScripts(grandchild, "Hello", nullptr));
    EXPECT_EQ(Calls(), "C;B;A;");
    // The broadcast is depth first: C, below B, is reached before B's sibling D. Going level by
    // level would give A;B;D;C; instead.
    EXPECT_TRUE(BroadcastMessageToScripts(root, "Hello", nullptr));
    EXPECT_EQ(Calls(), "A;B;C;D;");
    // This entry point takes the method name as a managed string, and it starts at the given
    // object, leaving out the parent A.
    EXPECT_TRUE(BroadcastMessageToGameObject(child, mono_string_new_wrapper("Hello"), nullptr));
    EXPECT_EQ(Calls(), "B;C;");
}

TEST_F(ScriptUtilityTest, InvokesRunOnceOrRepeatUntilCancelled)
{
    MonoBehaviour* target = Add("InvokeTarget");
    m_Time.time = 100.0;
    // A repeat interval this small but not zero is refused with an exception, and the check below
    // shows that nothing was queued before the throw.
    EXPECT_THROW(ScheduleInvoke(*target, "Tick", 0.0f, 0.000001f), ScriptingRaisedException);
    EXPECT_FALSE(IsInvokingAny(*target));

    // A repeat interval of zero means run once. The second update is there to prove that the call
    // doesn't come back.
    ScheduleInvoke(*target, "Tick", 0.0f, 0.0f);
    EXPECT_TRUE(IsInvoking(*target, "Tick"));
    m_Delayed->Update(kRunOnFrameUpdate);
    m_Delayed->Update(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "tick;");
    EXPECT_FALSE(IsInvokingAny(*target));

    // From time 100 the first call is due at 100.5 and the next at 101.0, so the passes at 100.25
    // and 100.75 add nothing and four updates give two ticks. All these times are exact in binary,
    // so rounding can't shift a due time.
    ScheduleInvoke(*target, "Tick", 0.5f, 0.5f);
    for (double time : {100.25, 100.5, 100.75, 101.0})
    {
        m_Time.time = time;
        ++m_Time.frame;
        m_Delayed->Update(kRunOnFrameUpdate);
    }
    EXPECT_EQ(Calls(), "tick;tick;");
    // A repeating invoke has no end of its own and stays queued until it is cancelled.
    CancelAllInvokes(*target);
    EXPECT_FALSE(IsInvokingAny(*target));

    // The clock stands at 101.0 here, so all three are due at 102.0. "A" is a prefix of "AB",
    // which shows that cancelling compares whole names.
    ScheduleInvoke(*target, "A", 1.0f, 0.0f);
    ScheduleInvoke(*target, "AB", 1.0f, 0.0f);
    ScheduleInvoke(*target, "Missing", 1.0f, 0.0f);
    CancelInvoke(*target, "A");
    EXPECT_FALSE(IsInvoking(*target, "A"));
    EXPECT_TRUE(IsInvoking(*target, "AB"));
    // Moving past 102.0 makes both remaining invokes due. "Missing" adds nothing to the record,
    // and "AB" still runs.
    m_Time.time = 103.0;
    m_Delayed->Update(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "AB;");

    LogCapture log;
    // A NaN delay can't be ordered against the clock. It is turned down with one log entry and no
    // exception, unlike the tiny repeat interval above.
    ScheduleInvoke(*target, "Tick", std::nanf(""), 0.0f);
    EXPECT_FALSE(IsInvokingAny(*target));
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ScriptUtilityTest, DestroyStopsBehavioursAtOnceDownToTheDirectChildren)
{
    GameObject& root = Greeters({"GreeterA"});
    GameObject& child = Greeters({"GreeterB"}, &root);
    GameObject& grandchild = Greeters({"GreeterC"}, &child);
    auto behaviourOf = [](GameObject& gameObject) {
        return static_cast<MonoBehaviour*>(gameObject.QueryComponent(MonoBehaviour::kClassID));
    };
    // Outside play mode the request is only logged, and the behaviour stays enabled.
    SetPlayingFlag(false);
    LogCapture log;
    DestroyObjectDelayed(&root, 0.0f);
    EXPECT_TRUE(log.Contains("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think "
                             "twice if you really want to destroy something in edit mode. Since this will destroy "
                             "objects permanently."));
    EXPECT_TRUE(behaviourOf(root)->GetEnabled());

    SetPlayingFlag(true);
    // The ID is saved now because the reference dangles once the object is destroyed.
    const int rootID = root.GetInstanceID();
    // The disabling happens inside this call and reaches root and child but not the grandchild,
    // while the object itself survives until the delayed calls are updated.
    DestroyObjectDelayed(&root, 0.0f);
    EXPECT_FALSE(behaviourOf(root)->GetEnabled());
    EXPECT_FALSE(behaviourOf(child)->GetEnabled());
    EXPECT_TRUE(behaviourOf(grandchild)->GetEnabled());
    EXPECT_NE(ResolveObjectReference(rootID), nullptr);
    m_Delayed->Update(0xFF);
    EXPECT_EQ(ResolveObjectReference(rootID), nullptr);
}

TEST_F(ScriptUtilityTest, AnOnDisableThatDestroysItsGameObjectAtOnceEndsTheDestroy)
{
    // A static initializer runs once per process, so repeating the test doesn't register the call
    // again.
    static const bool registered = [] {
        RegisterInternalCall<&DestroyGameObjectOfBehaviour>(
            "DestroysItsGameObjectWhenDisabled::DestroyGameObjectImmediate");
        return true;
    }();
    (void)registered;
    // The second behaviour hears OnDisable from the destruction the first began.
    GameObject& gameObject = Greeters({"DestroysItsGameObjectWhenDisabled", "DestroysItsGameObjectWhenDisabled"});
    const int instanceID = gameObject.GetInstanceID();
    // Let the scripts start, then discard what they recorded, so that only the destruction is
    // compared below.
    RunFrame();
    Calls();

    LogCapture log;
    DestroyObjectDelayed(&gameObject, 0.0f);
    // The object is gone when the delayed destroy returns, with no update needed, because
    // OnDisable destroyed it from inside.
    EXPECT_EQ(ResolveObjectReference(instanceID), nullptr);
    // Many more frames show that no leftover delayed destroy acts on the dead object or adds to
    // the record or log.
    for (int frame = 0; frame < 100; ++frame)
        RunFrame();
    EXPECT_EQ(Calls(), "OnDisable;OnDisable;OnDisableINTERNAL;OnDestroy;OnDestroy;");
    // ElementsAre demands exactly this one message, so a repeated warning would fail too.
    EXPECT_THAT(log.Messages(), testing::ElementsAre("Destroying object multiple times. Don't use DestroyImmediate "
                                                     "on the same object in OnDisable or OnDestroy."));
}

TEST_F(ScriptUtilityTest, FindingObjectsOfAScriptClassKeepsItsOwnAndDerivedInIDOrder)
{
    MonoBehaviour* first = Add("GreeterA");
    // An unrelated script between the two matches must be left out of the result.
    Add("GreeterB");
    MonoBehaviour* derived = Add("DerivedGreeter");
    MonoClass* greeter = GetTestMonoManager().FindClassInAssemblies("GreeterA", "");
    MonoArray* found = FindAllObjectsOfType(greeter, kFindObjectsIncludingAssets);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(mono_array_length(found), 2u);
    // Run-time IDs count downwards, so the later object comes first.
    ASSERT_LT(derived->GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(mono_array_get(found, MonoObject*, 0), derived->GetInstance());
    EXPECT_EQ(mono_array_get(found, MonoObject*, 1), first->GetInstance());

    // With scene objects only, the inactive derived object drops out and one match remains.
    derived->GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(mono_array_length(FindAllObjectsOfType(greeter, kFindSceneObjectsOnly)), 1u);

    LogCapture log;
    // Bad types yield null rather than an empty array, so a caller must check before taking the
    // length.
    EXPECT_EQ(FindAllObjectsOfType(nullptr, 0), nullptr);
    EXPECT_EQ(FindAllObjectsOfType(mono_get_string_class(), 0), nullptr);
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: The type has to be derived from MirunEngine.Object. Type is "
                             "String."));
}

TEST_F(ScriptUtilityTest, ComponentsAreFoundByClassOrByName)
{
    GameObject& gameObject = Greeters({"GreeterB"});
    MonoManager& manager = GetTestMonoManager();
    MonoScript* derivedScript = Script("DerivedGreeter");
    // The script is registered with the manager before it is looked up by class name below.
    manager.AddScript(*derivedScript);
    Add(gameObject, derivedScript);
    MonoObject* transform = GetComponentByName(gameObject, "Transform");
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(mono_object_get_class(transform), manager.GetEngineClass("Transform"));
    MonoObject* derived = GetComponentByName(gameObject, "DerivedGreeter");
    ASSERT_NE(derived, nullptr);
    // Asking for the base class finds the derived script, as GreeterB isn't a GreeterA.
    EXPECT_EQ(GetComponentOfType(gameObject, manager.FindClassInAssemblies("GreeterA", "")), derived);
    EXPECT_EQ(GetComponentByName(gameObject, "GreeterC"), nullptr);

    MonoArray* behaviours = GetComponentsOfType(gameObject, manager.GetEngineClass("MonoBehaviour"), true, false,
                                                false);
    // Two scripts match here. Asking for Component adds the Transform and makes three.
    EXPECT_EQ(mono_array_length(behaviours), 2u);
    EXPECT_EQ(mono_array_length(GetComponentsOfType(gameObject, manager.GetEngineClass("Component"), false, false,
                                                    false)),
              3u);
    // An unknown tag raises an exception instead of returning a fallback value.
    EXPECT_THROW(TagFromManagedString(mono_string_new_wrapper("NoSuchTag")), ScriptingRaisedException);
}

TEST_F(ScriptUtilityTest, ScriptableObjectsAreMadeForTheirScriptsOnly)
{
    MonoManager& manager = GetTestMonoManager();
    MonoScript* settings = Script("SampleSettings");
    manager.AddScript(*settings);
    MonoObject* instance = CreateScriptableObjectFromType(manager.FindClassInAssemblies("SampleSettings", ""));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Calls(), "settings awake;");
    MonoObject* byName = CreateScriptableObjectFromName("SampleSettings");
    ASSERT_NE(byName, nullptr);
    // Discard what the creation by name recorded, so the later comparison covers only the object
    // made with new.
    Calls();

    LogCapture log;
    MonoScript* behaviourScript = Script("GreeterA");
    // GreeterA is registered so that its failure comes from the wrong base class and not from an
    // unknown name.
    manager.AddScript(*behaviourScript);
    EXPECT_EQ(CreateScriptableObjectFromType(nullptr), nullptr);
    EXPECT_EQ(CreateScriptableObjectFromName("Nothing"), nullptr);
    EXPECT_EQ(CreateScriptableObjectFromName("GreeterA"), nullptr);
    EXPECT_TRUE(log.Contains("Instance couldn't be created because type was null."));
    EXPECT_TRUE(log.Contains("Instance of Nothing couldn't be created because there is no script with that name."));
    EXPECT_TRUE(log.Contains(
        "Instance of GreeterA couldn't be created. The the script class needs to derive from ScriptableObject."));

    // mono_object_new allocates without running a constructor, so the native half is attached by
    // the explicit call that follows. That call warns but still succeeds: the wrapper gets a
    // nonzero ID and the script wakes.
    MonoObject* madeWithNew = mono_object_new(mono_domain_get(), settings->GetClass());
    CreateScriptableObjectWithNew(madeWithNew);
    EXPECT_TRUE(log.Contains("SampleSettings must be instantiated using the ScriptableObject.CreateInstance method "
                             "instead of new SampleSettings."));
    EXPECT_NE(GetWrapperInstanceID(madeWithNew), 0);
    EXPECT_EQ(Calls(), "settings awake;");
    // These objects belong to no game object, so the test destroys them itself.
    for (MonoObject* made : {instance, byName, madeWithNew})
        DestroyObjectLocked(ResolveObjectReference(GetWrapperInstanceID(made)));
}
