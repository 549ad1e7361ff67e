/*
 * Exercises delayed invokes, coroutines, enabling and destruction of a script from C#. The fixture
 * attaches one Invoker script to a new object; its methods write their names into a record that
 * each read empties. Tests start something through a managed case, step time with RunFrame, and
 * compare the record after each step.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

class BehaviourBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Behaviour = Add(MakeGameObject(), Script("Invoker"));
        // Drops what attaching the script recorded, so that each test starts with an empty record.
        Calls();
    }
    MonoObject* Target() const { return m_Behaviour->GetInstance(); }
    // A case of BehaviourCases that takes the behaviour under test.
    std::string RunOnTarget(const char* method) const
    {
        return RunManagedCase(ScriptClass("BehaviourCases"), method, {Target()});
    }
    // Time and rate go to Mono by address, as value arguments do; a rate of 0 means a single call.
    std::string Invoke(const char* method, float time, float repeatRate = 0.0f) const
    {
        return RunManagedCase(ScriptClass("BehaviourCases"), "Invoke", {Target(), Text(method), &time, &repeatRate});
    }
    // Gives null when no coroutine was started and also when it finished in its first step, so
    // callers tell the two apart by the log or the record.
    MonoObject* StartByName(const char* method) const
    {
        MonoObject* coroutine = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("BehaviourCases"), "StartByName", {Target(), Text(method)},
                                    &coroutine),
                  "");
        return coroutine;
    }

    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(BehaviourBindingTest, InvokesRunAtTheDelayedCallPassAndRepeatAtTheirRate)
{
    EXPECT_EQ(Invoke("A", 0.0f), "");
    EXPECT_EQ(Calls(), "") << "not during the call";
    RunFrame();
    EXPECT_EQ(Calls(), "A;");
    RunFrame();
    EXPECT_EQ(Calls(), "") << "a rate of 0 runs once";

    // A tiny rate that is still accepted, and due again by the next frame. Two frames give just
    // two calls, so a method runs once in a pass however small its rate.
    EXPECT_EQ(Invoke("AB", 0.0f, 0.00002f), "");
    RunFrame();
    RunFrame();
    EXPECT_EQ(Calls(), "AB;AB;");
    EXPECT_EQ(RunOnTarget("CancelAllInvokes"), "");
    RunFrame();
    EXPECT_EQ(Calls(), "");

    EXPECT_EQ(Invoke("WithParameter", 0.0f), "");
    RunFrame();
    EXPECT_EQ(Calls(), "") << "only a parameterless method is invoked";
    EXPECT_EQ(RunOnTarget("RepeatRatesAtTheLimitRaise"), "");
}

TEST_F(BehaviourBindingTest, CancellingAndTestingInvokesByName)
{
    EXPECT_EQ(RunOnTarget("CancelOneName"), "");
    RunFrame();
    EXPECT_EQ(Calls(), "");
}

TEST_F(BehaviourBindingTest, CancellingInvokesLeavesCoroutinesRunning)
{
    EXPECT_EQ(RunOnTarget("StartBoth"), "");
    // All three coroutines take their first step during the start call, before any frame has run.
    // The third ends there, which is why the next frame records two names.
    EXPECT_EQ(Calls(), "named;enumerator;done;");
    EXPECT_EQ(Invoke("A", 0.0f), "");
    EXPECT_EQ(RunOnTarget("CancelAllInvokes"), "");
    RunFrame();
    // The pending invoke of A is gone, while both unfinished coroutines moved on.
    EXPECT_EQ(Calls(), "named;enumerator;");

    // By name stops only what was started by that name.
    EXPECT_EQ(RunManagedCase(ScriptClass("BehaviourCases"), "StopByName", {Target(), Text("Ticks")}), "");
    RunFrame();
    EXPECT_EQ(Calls(), "enumerator;");
}

TEST_F(BehaviourBindingTest, CoroutinesByNameNeedAnActiveObjectAndAMethod)
{
    EXPECT_NE(StartByName("Returned"), nullptr);
    EXPECT_EQ(Calls(), "returned;");
    // Null although it ran: its "done;" is still waiting in the record and is read at the end of
    // the test.
    EXPECT_EQ(StartByName("Done"), nullptr) << "finished in its first step";

    LogCapture log;
    EXPECT_EQ(StartByName("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'Missing' couldn't be started!"));
    m_Behaviour->GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(StartByName("Returned"), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'Returned' couldn't be started because the the game object 'Hero' is "
                             "inactive!"));
    // Nothing but the earlier "done;" is there, so neither the missing method nor the start on the
    // inactive object ran any script code.
    EXPECT_EQ(Calls(), "done;");
}

TEST_F(BehaviourBindingTest, NullNamesAndRoutinesRaiseBeforeAnything)
{
    EXPECT_EQ(RunOnTarget("NullNamesRaise"), "");
}

TEST_F(BehaviourBindingTest, EnablingUsesTheBehaviourAndUnboundScriptsRaise)
{
    EXPECT_EQ(RunOnTarget("EnablingAndGuiLayout"), "");
    EXPECT_TRUE(m_Behaviour->GetEnabled());
    EXPECT_EQ(RunManagedCase(ScriptClass("BehaviourCases"), "ScriptsMadeByNewAreUnbound"), "");
}

TEST_F(BehaviourBindingTest, PrintMessageLogsTheMessageText)
{
    LogCapture log;
    int seven = 7;
    EXPECT_EQ(RunManagedCase(ScriptClass("BehaviourCases"), "PrintMessage",
                             {mono_value_box(mono_domain_get(), mono_get_int32_class(), &seven)}),
              "");
    EXPECT_EQ(RunManagedCase(ScriptClass("BehaviourCases"), "PrintMessage", {nullptr}), "");
    // The number arrives boxed and is logged as its text; a null message is logged as "Null"
    // rather than raising.
    EXPECT_TRUE(log.Contains("7"));
    EXPECT_TRUE(log.Contains("Null"));
}

// A chain of parent, child and grandchild with an Invoker on each. Destroying the parent without
// delay disables the scripts on parent and child at once, but the grandchild's stays enabled until
// the objects are really destroyed.
TEST_F(BehaviourBindingTest, DestroyWithoutDelayDisablesBehavioursOneLevelDown)
{
    GameObject& parent = *m_Behaviour->GetGameObject();
    GameObject& child = MakeGameObject();
    GameObject& grandchild = MakeGameObject();
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    grandchild.QueryComponent<Transform>()->SetParent(child.QueryComponent<Transform>());
    MonoBehaviour* childBehaviour = Add(child, Script("Invoker"));
    MonoBehaviour* grandchildBehaviour = Add(grandchild, Script("Invoker"));
    // On an object of its own, outside the chain, so that destroying the parent does not touch it.
    MonoBehaviour* delayed = Add(MakeGameObject(), Script("Invoker"));

    EXPECT_EQ(Case("Destroy", {WrapNativeObject(&parent)}), "");
    float two = 2.0f;
    EXPECT_EQ(RunManagedCase(ScriptClass("BehaviourCases"), "DestroyLater", {delayed->GetInstance(), &two}), "");
    EXPECT_FALSE(m_Behaviour->GetEnabled());
    EXPECT_FALSE(childBehaviour->GetEnabled());
    EXPECT_TRUE(grandchildBehaviour->GetEnabled());
    EXPECT_TRUE(delayed->GetEnabled());
    // Kept because the reference to parent is dead after the next frame; looking up the ID is how
    // the test sees that the object is gone.
    const int parentID = parent.GetInstanceID();
    EXPECT_NE(ResolveObjectReference(parentID), nullptr) << "lives until the delayed calls run";
    RunFrame();
    EXPECT_EQ(ResolveObjectReference(parentID), nullptr);
    // Its delay of two has not run out after one frame, so the script is still alive and enabled.
    EXPECT_TRUE(delayed->GetEnabled());
}
