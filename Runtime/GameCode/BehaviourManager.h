#pragma once

#include <map>

#include "Runtime/Utilities/IntrusiveList.h"

class Behaviour;

using BehaviourListNode = IntrusiveListNode<Behaviour>;
using BehaviourList = IntrusiveList<Behaviour>;

// Runs one per-frame pass over the behaviours that joined it, in ascending
// order key and, within a key, in joining order. Behaviours may join, leave or
// be destroyed while the pass runs: joiners wait for the next pass, leavers
// are skipped.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // The node waits in the key's pending list until the next pass begins.
    void AddBehaviour(BehaviourListNode& node, int orderKey);
    // Behaviours that joined since the last pass go to the end of their key's list.
    void IntegrateLists();

protected:
    template <void (Behaviour::*PerPassOperation)()> void RunPass();

private:
    struct KeyLists
    {
        BehaviourList active;
        BehaviourList pending;
    };

    std::map<int, KeyLists> m_Lists;
};

// Takes the node out of whatever list holds it; nothing for an unlinked node.
void RemoveFromListNode(BehaviourListNode& node);

// Calls Update.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls FixedUpdate, once per fixed time step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls LateUpdate.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Update, after the messages queued for scripts were delivered.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Null until the Behaviour class is initialised.
BehaviourManager* GetBehaviourManager();
FixedBehaviourManager* GetFixedBehaviourManager();
LateBehaviourManager* GetLateBehaviourManager();
UpdateManager* GetUpdateManager();

// The Behaviour class's start-up and clean-up: make and destroy the four
// managers, in the same order.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
