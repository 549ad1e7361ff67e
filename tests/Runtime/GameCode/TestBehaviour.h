/*
 * Provides a component that makes the behaviour passes visible to tests. Joining and leaving go
 * through AddToManager() and RemoveFromManager(), which treat the three list nodes alike and count
 * their calls, while each pass writes a prefix and the name to a shared log.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/GameCode/Behaviour.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A behaviour that joins all three passes under one order key and records
// every pass operation it receives.
class TestBehaviour : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 19;
    static constexpr const char* kClassName = "TestBehaviour";
    static constexpr bool kIsAbstract = false;

    TestBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }

    void AddToManager() override
    {
        ++addCount;
        GetBehaviourManager()->AddBehaviour(m_UpdateNode, orderKey);
        GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, orderKey);
        GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, orderKey);
    }
    void RemoveFromManager() override
    {
        ++removeCount;
        RemoveFromListNode(m_UpdateNode);
        RemoveFromListNode(m_FixedUpdateNode);
        RemoveFromListNode(m_LateUpdateNode);
    }
    void Update() override
    {
        // Recorded before the hook runs, so the log has the entry even if the hook disables or
        // destroys this behaviour.
        Record("U:");
        if (onUpdate)
            onUpdate(*this);
    }
    void FixedUpdate() override { Record("F:"); }
    void LateUpdate() override { Record("L:"); }

    std::string name;
    int orderKey = 0;
    // Not owned; while it is null, passes are not recorded.
    std::vector<std::string>* passLog = nullptr;
    std::function<void(TestBehaviour&)> onUpdate;
    int addCount = 0;
    int removeCount = 0;

private:
    void Record(const char* pass)
    {
        if (passLog != nullptr)
            passLog->push_back(pass + name);
    }

    // Each pass has its own list, so each needs its own node, which points back to this behaviour.
    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedUpdateNode{this};
    BehaviourListNode m_LateUpdateNode{this};
};

// Registers the class during static initialisation; being inline, it does so once however many
// sources include the header.
inline const int kTestBehaviourRegistered = AddTestClass<TestBehaviour>();
