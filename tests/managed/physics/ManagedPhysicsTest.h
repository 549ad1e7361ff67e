#pragma once

#include <initializer_list>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/support/managed/ManagedTestHarness.h"

// The managed physics classes on the engine's bindings and a physics manager
// of the test's own, with scripts on game objects; frames of 0.02 seconds.
class ManagedPhysicsTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        m_Clock.now = 10.0;
        m_TimeManager->SetClock(&m_Clock);
        m_TimeManager->ResetTime();
        m_TimeManager->Update();
        m_Clock.now += 0.02;
        m_TimeManager->Update();
    }
    void TearDown() override
    {
        MonoBehaviourTest::TearDown();
        m_TimeManager->SetClock(nullptr);
    }

    static MonoClass* ScriptClass(const char* name) { return GetTestMonoManager().FindClassInAssemblies(name, ""); }

    // A static case of the class ManagedPhysicsCases; "" when it passed.
    static std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("ManagedPhysicsCases"), method, arguments);
    }

    GameObject& Made(std::initializer_list<const char*> components, const Vector3f& position)
    {
        GameObject& gameObject = MakeGameObject();
        AddComponentsByName(gameObject, components);
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return gameObject;
    }

    ScopedPhysicsManager m_Manager;
    ManualClock m_Clock;
    ScopedTimeManager m_TimeManager;
};
