#pragma once

#include "External/physicskit/KitMath.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A physics manager of the test's own, put in the global slot for as long as
// the test runs so that materials find it; the slot's previous manager comes
// back after. The kit's scene and parameters outlive the manager, so what the
// test's setters changed there (gravity, thresholds) is put back too.
class ScopedPhysicsManager
{
public:
    ScopedPhysicsManager()
        : m_Previous(GetGlobalManager(kPhysicsManagerSlot)), m_Manager(NewTestObject<PhysicsManager>()),
          m_KitSettings(ReadKitSettings(*m_Manager))
    {
        SetGlobalManager(kPhysicsManagerSlot, m_Manager);
    }
    ~ScopedPhysicsManager()
    {
        WriteKitSettings(*m_Manager, m_KitSettings);
        SetGlobalManager(kPhysicsManagerSlot, m_Previous);
        DestroyObjectLocked(m_Manager);
    }
    ScopedPhysicsManager(const ScopedPhysicsManager&) = delete;
    ScopedPhysicsManager& operator=(const ScopedPhysicsManager&) = delete;

    PhysicsManager& operator*() const { return *m_Manager; }
    PhysicsManager* operator->() const { return m_Manager; }

private:
    struct KitSettings
    {
        Vector3f gravity;
        float bounceThreshold = 0.0f;
        float sleepVelocity = 0.0f;
        float sleepAngularVelocity = 0.0f;
        float maxAngularVelocity = 0.0f;
        float minPenetrationForPenalty = 0.0f;
    };

    static KitSettings ReadKitSettings(const PhysicsManager& manager)
    {
        KitSettings settings;
        if (const physicskit::Scene* scene = GetDynamicsScene())
        {
            const physicskit::Vec3 gravity = scene->getGravity();
            settings.gravity = Vector3f(gravity.x, gravity.y, gravity.z);
        }
        settings.bounceThreshold = manager.GetBounceThreshold();
        settings.sleepVelocity = manager.GetSleepVelocity();
        settings.sleepAngularVelocity = manager.GetSleepAngularVelocity();
        settings.maxAngularVelocity = manager.GetMaxAngularVelocity();
        settings.minPenetrationForPenalty = manager.GetMinPenetrationForPenalty();
        return settings;
    }
    static void WriteKitSettings(PhysicsManager& manager, const KitSettings& settings)
    {
        manager.SetGravity(settings.gravity);
        manager.SetBounceThreshold(settings.bounceThreshold);
        manager.SetSleepVelocity(settings.sleepVelocity);
        manager.SetSleepAngularVelocity(settings.sleepAngularVelocity);
        manager.SetMaxAngularVelocity(settings.maxAngularVelocity);
        manager.SetMinPenetrationForPenalty(settings.minPenetrationForPenalty);
    }

    Object* m_Previous;
    PhysicsManager* m_Manager;
    KitSettings m_KitSettings;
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
