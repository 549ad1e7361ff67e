/*
 * Gives script tests a fixture that builds script assets, attaches behaviours to game objects and
 * steps frames on a fake clock. SetUp puts a fresh DelayedCallManager into the global slot and
 * turns the playing flag on; TearDown restores both. Objects made through the helpers are
 * remembered and destroyed by the fixture, so tests do not free them. Test scripts append text to
 * a static field, and Calls() takes it out for comparison.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Mono/StaticTextField.h"

// What the test scripts did since the last look (their CallLog).
inline std::string Calls()
{
    // Taking the text also empties the field, so a bare Calls() drops whatever earlier steps
    // logged.
    return TakeStaticText(GetTestMonoManager().FindClassInAssemblies("CallLog", ""), "Calls");
}

// Scripted components on game objects, driven as the player loop drives them:
// the behaviour passes, then the delayed calls of the frame, on a fake clock.
class MonoBehaviourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        InstallMonoComponentScriptingHooks();
        InstallMonoRuntimeAccess();
        // The slot is shared by the whole program. TearDown puts this value back before destroying
        // the test's manager, so the slot never points at a destroyed object.
        m_PreviousDelayed = GetGlobalManager(kDelayedCallManagerSlot);
        m_Delayed = NewTestObject<DelayedCallManager>();
        SetGlobalManager(kDelayedCallManagerSlot, m_Delayed);
        m_WasPlaying = GetPlayingFlag();
        SetPlayingFlag(true);
        Calls();
    }
    // Game objects go first, so their behaviours are destroyed while their scripts and the
    // delayed-call manager still exist.
    void TearDown() override
    {
        // Destroying a parent takes its children along, so look each one up.
        for (int instanceID : m_GameObjects)
            DestroyObjectImmediately(ResolveObjectReference(instanceID));
        for (Object* object : m_Objects)
            DestroyObjectLocked(object);
        SetGlobalManager(kDelayedCallManagerSlot, m_PreviousDelayed);
        DestroyObjectLocked(m_Delayed);
        SetPlayingFlag(m_WasPlaying);
    }

    // A stored script asset naming the test class, resolved as on load.
    MonoScript* Script(const char* className, int executionOrder = 0, const char* nameSpace = "")
    {
        // The order and width of these fields must match what MonoScript reads. Script("Foo")
        // streams "Foo.cs", 0, 0, "Foo", an empty namespace, the assembly name and one zero byte.
        std::vector<std::uint8_t> bytes;
        AppendStreamedString(bytes, std::string(className) + ".cs");
        // The cast keeps the bits of a negative order: -1 is streamed as 0xFFFFFFFF.
        AppendStreamedCount(bytes, static_cast<std::uint32_t>(executionOrder));
        AppendStreamedCount(bytes, 0);
        AppendStreamedString(bytes, className);
        AppendStreamedString(bytes, nameSpace);
        AppendStreamedString(bytes, "Assembly-CSharp.dll");
        bytes.push_back(0);
        MonoScript* script = NewTestObject<MonoScript>();
        ReadObjectBytes(*script, bytes);
        script->FinishLoad(kDidLoadFromDisk);
        m_Objects.push_back(script);
        return script;
    }
    GameObject& MakeGameObject(bool active = true)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("Hero", active, 0, {"Transform"});
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    MonoBehaviour* Add(GameObject& gameObject, MonoScript* script)
    {
        std::string error;
        auto* behaviour =
            static_cast<MonoBehaviour*>(AddComponent(gameObject, MonoBehaviour::kClassID, script, &error));
        // A failed add marks the test as failed but does not stop it, so the pointer is returned
        // either way.
        EXPECT_EQ(error, "");
        return behaviour;
    }
    MonoBehaviour* Add(const char* className, int executionOrder = 0)
    {
        return Add(MakeGameObject(), Script(className, executionOrder));
    }
    // Makes a behaviour that sits on no game object.
    MonoBehaviour* Loose(MonoScript* script)
    {
        MonoBehaviour* behaviour = NewTestObject<MonoBehaviour>();
        m_Objects.push_back(behaviour);
        behaviour->SetScript(script);
        return behaviour;
    }
    void RunFrame()
    {
        // The clock moves first so that calls waiting for the next frame become due. Behaviours
        // update before the delayed calls, so a coroutine begun by this update meets the delayed
        // pass of the same frame.
        ++m_Time.frame;
        m_Time.time += 0.02;
        GetBehaviourManager()->Update();
        m_Delayed->Update(kRunOnFrameUpdate);
    }
    FakeTimeManager m_Time;
    DelayedCallManager* m_Delayed = nullptr;

private:
    Object* m_PreviousDelayed = nullptr;
    bool m_WasPlaying = false;
    std::vector<int> m_GameObjects;
    std::vector<Object*> m_Objects;
};
