#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/ScriptInvokes.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

class ScriptUtilityTest : public MonoBehaviourTest
{
protected:
    // A game object with one script of each named class, under `parent`.
    GameObject& Greeters(std::initializer_list<const char*> classNames, GameObject* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject();
        for (const char* className : classNames)
            Add(gameObject, Script(className));
        if (parent != nullptr)
            gameObject.QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        return gameObject;
    }
};

TEST_F(ScriptUtilityTest, AMessageReachesEveryScriptWithTheMethodInComponentOrder)
{
    GameObject& gameObject = Greeters({"GreeterB", "LifeRecorder", "ThrowingGreeter", "GreeterA"});
    Calls();
    LogCapture log;
    EXPECT_TRUE(SendMessageToScripts(gameObject, "Hello", nullptr));
    EXPECT_EQ(Calls(), "B;T;A;");
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_FALSE(SendMessageToScripts(gameObject, "Missing", nullptr));

    gameObject.Deactivate(GameObject::kNormalDeactivate);
    Calls();
    EXPECT_FALSE(SendMessageToScripts(gameObject, "Hello", nullptr));
    EXPECT_EQ(Calls(), "");
}

TEST_F(ScriptUtilityTest, MessagesGoUpThroughTheParentsOrDownThroughTheChildren)
{
    GameObject& root = Greeters({"GreeterA"});
    GameObject& child = Greeters({"GreeterB"}, &root);
    GameObject& grandchild = Greeters({"GreeterC"}, &child);
    Greeters({"GreeterD"}, &root);
    Calls();
    EXPECT_TRUE(SendMessageUpwardsToScripts(grandchild, "Hello", nullptr));
    EXPECT_EQ(Calls(), "C;B;A;");
    EXPECT_TRUE(BroadcastMessageToScripts(root, "Hello", nullptr));
    EXPECT_EQ(Calls(), "A;B;C;D;");
    EXPECT_TRUE(BroadcastMessageToGameObject(child, mono_string_new_wrapper("Hello"), nullptr));
    EXPECT_EQ(Calls(), "B;C;");
}

TEST_F(ScriptUtilityTest, InvokesRunOnceOrRepeatUntilCancelled)
{
    MonoBehaviour* target = Add("InvokeTarget");
    m_Time.time = 100.0;
    EXPECT_THROW(ScheduleInvoke(*target, "Tick", 0.0f, 0.000001f), ScriptingRaisedException);
    EXPECT_FALSE(IsInvokingAny(*target));

    ScheduleInvoke(*target, "Tick", 0.0f, 0.0f);
    EXPECT_TRUE(IsInvoking(*target, "Tick"));
    m_Delayed->Update(kRunOnFrameUpdate);
    m_Delayed->Update(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "tick;");
    EXPECT_FALSE(IsInvokingAny(*target));

    ScheduleInvoke(*target, "Tick", 0.5f, 0.5f);
    for (double time : {100.25, 100.5, 100.75, 101.0})
    {
        m_Time.time = time;
        ++m_Time.frame;
        m_Delayed->Update(kRunOnFrameUpdate);
    }
    EXPECT_EQ(Calls(), "tick;tick;");
    CancelAllInvokes(*target);
    EXPECT_FALSE(IsInvokingAny(*target));

    ScheduleInvoke(*target, "A", 1.0f, 0.0f);
    ScheduleInvoke(*target, "AB", 1.0f, 0.0f);
    ScheduleInvoke(*target, "Missing", 1.0f, 0.0f);
    CancelInvoke(*target, "A");
    EXPECT_FALSE(IsInvoking(*target, "A"));
    EXPECT_TRUE(IsInvoking(*target, "AB"));
    m_Time.time = 103.0;
    m_Delayed->Update(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "AB;");

    LogCapture log;
    ScheduleInvoke(*target, "Tick", std::nanf(""), 0.0f);
    EXPECT_FALSE(IsInvokingAny(*target));
    EXPECT_EQ(log.Count(), 1u);
}
