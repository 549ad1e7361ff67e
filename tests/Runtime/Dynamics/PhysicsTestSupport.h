#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A physics manager of the test's own, put in the global slot for as long as
// the test runs so that materials find it; the slot's previous manager comes back after.
class ScopedPhysicsManager
{
public:
    ScopedPhysicsManager() : m_Previous(GetGlobalManager(kPhysicsManagerSlot)), m_Manager(NewTestObject<PhysicsManager>())
    {
        SetGlobalManager(kPhysicsManagerSlot, m_Manager);
    }
    ~ScopedPhysicsManager()
    {
        SetGlobalManager(kPhysicsManagerSlot, m_Previous);
        DestroyObjectLocked(m_Manager);
    }
    ScopedPhysicsManager(const ScopedPhysicsManager&) = delete;
    ScopedPhysicsManager& operator=(const ScopedPhysicsManager&) = delete;

    PhysicsManager& operator*() const { return *m_Manager; }
    PhysicsManager* operator->() const { return m_Manager; }

private:
    Object* m_Previous;
    PhysicsManager* m_Manager;
};

// A time manager of the test's own (fixed step 0.02), in the global slot for
// as long as the test runs.
class ScopedTimeManager
{
public:
    ScopedTimeManager() : m_Previous(GetGlobalManager(kTimeManagerSlot)), m_Manager(NewTestObject<TimeManager>())
    {
        SetGlobalManager(kTimeManagerSlot, m_Manager);
    }
    ~ScopedTimeManager()
    {
        SetGlobalManager(kTimeManagerSlot, m_Previous);
        DestroyObjectLocked(m_Manager);
    }
    ScopedTimeManager(const ScopedTimeManager&) = delete;
    ScopedTimeManager& operator=(const ScopedTimeManager&) = delete;

    TimeManager* operator->() const { return m_Manager; }

private:
    Object* m_Previous;
    TimeManager* m_Manager;
};
