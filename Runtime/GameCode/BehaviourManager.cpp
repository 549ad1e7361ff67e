/*
 * Runs the per-frame passes and holds the four global managers behind them. AddBehaviour parks a
 * node under its order key, and RunPass moves the parked nodes to the active lists before it calls
 * one Behaviour method on each active entry. The managers share this machinery and differ in the
 * method they pass to it.
 */
#include "Runtime/GameCode/BehaviourManager.h"

#include "Runtime/GameCode/Behaviour.h"

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;

template <class Manager> void DestroyBehaviourManager(Manager*& manager)
{
    delete manager;
    // The global is taken by reference, so its getter returns null from here on.
    manager = nullptr;
}
} // namespace

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [orderKey, lists] : m_Lists)
    {
        lists.active.Clear();
        lists.pending.Clear();
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int orderKey)
{
    // The first use of a key creates its two lists, which then stay in the map until the manager
    // is destroyed, even when empty.
    m_Lists[orderKey].pending.PushBack(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& [orderKey, lists] : m_Lists)
        lists.active.SpliceBack(lists.pending);
}

// A behaviour that leaves during the pass simply drops out, and one that
// joins waits in the pending list.
template <void (Behaviour::*PerPassOperation)()> void BaseBehaviourManager::RunPass()
{
    IntegrateLists();
    // A callback may add a behaviour under a new key during this loop. Insertion leaves std::map
    // iterators valid, and the new key's active list is still empty, so nothing in it runs before
    // the next pass.
    for (auto& [orderKey, lists] : m_Lists)
    {
        IntrusiveListSafeIterator<Behaviour> iterator(lists.active);
        while (iterator.Next())
            (iterator.GetCurrent().GetData()->*PerPassOperation)();
    }
}

void RemoveFromListNode(BehaviourListNode& node)
{
    node.Unlink();
}

void BehaviourManager::Update()
{
    RunPass<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    RunPass<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    RunPass<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    // The same method as in BehaviourManager, but over separate lists, so order keys in one do not
    // affect the other.
    RunPass<&Behaviour::Update>();
}

BehaviourManager* GetBehaviourManager()
{
    return gBehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManager()
{
    return gFixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManager()
{
    return gLateBehaviourManager;
}

UpdateManager* GetUpdateManager()
{
    return gUpdateManager;
}

void CreateBehaviourManagers()
{
    gBehaviourManager = new BehaviourManager;
    gFixedBehaviourManager = new FixedBehaviourManager;
    gLateBehaviourManager = new LateBehaviourManager;
    gUpdateManager = new UpdateManager;
}

void DestroyBehaviourManagers()
{
    DestroyBehaviourManager(gBehaviourManager);
    DestroyBehaviourManager(gFixedBehaviourManager);
    DestroyBehaviourManager(gLateBehaviourManager);
    DestroyBehaviourManager(gUpdateManager);
}
