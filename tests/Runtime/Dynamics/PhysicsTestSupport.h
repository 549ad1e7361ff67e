#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "External/physicskit/KitMath.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// The kit's settings that outlive a physics manager: the SDK's parameters and
// the dynamics scene's gravity and group collision flags. A test that changes
// them through its manager would otherwise hand them to every later test.
// Without a kit (a failed start) there is nothing to keep.
class KitSettingsSnapshot
{
public:
    KitSettingsSnapshot() : m_Taken(GetDynamicsSDK() != nullptr)
    {
        if (!m_Taken)
            return;
        for (std::size_t i = 0; i < kParameters.size(); ++i)
            m_Parameters[i] = GetDynamicsSDK()->getParameter(kParameters[i]);
        const physicskit::Scene& scene = *GetDynamicsScene();
        m_Gravity = scene.getGravity();
        for (std::uint16_t i = 0; i < kGroups; ++i)
            for (std::uint16_t j = 0; j < kGroups; ++j)
                m_Collides.push_back(scene.getGroupCollisionFlag(i, j));
    }
    ~KitSettingsSnapshot()
    {
        if (!m_Taken || GetDynamicsSDK() == nullptr)
            return;
        for (std::size_t i = 0; i < kParameters.size(); ++i)
            GetDynamicsSDK()->setParameter(kParameters[i], m_Parameters[i]);
        physicskit::Scene& scene = *GetDynamicsScene();
        scene.setGravity(m_Gravity);
        std::size_t flag = 0;
        for (std::uint16_t i = 0; i < kGroups; ++i)
            for (std::uint16_t j = 0; j < kGroups; ++j)
                scene.setGroupCollisionFlag(i, j, m_Collides[flag++]);
    }
    KitSettingsSnapshot(const KitSettingsSnapshot&) = delete;
    KitSettingsSnapshot& operator=(const KitSettingsSnapshot&) = delete;

private:
    static constexpr std::uint16_t kGroups = 32;
    static constexpr std::array<std::uint32_t, 8> kParameters = {
        physicskit::ParamSkinWidth,         physicskit::ParamDefaultSleepLinVelSquared,
        physicskit::ParamDefaultSleepAngVelSquared, physicskit::ParamBounceThreshold,
        physicskit::ParamMaxAngularVelocity, physicskit::ParamContinuousCD,
        physicskit::ParamCCDEpsilon,        physicskit::ParamImprovedSpringSolver};

    bool m_Taken;
    std::array<float, kParameters.size()> m_Parameters{};
    physicskit::Vec3 m_Gravity{};
    std::vector<bool> m_Collides;
};

// A physics manager of the test's own, put in the global slot for as long as
// the test runs so that materials find it; the slot's previous manager and the
// kit's settings come back after.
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
    KitSettingsSnapshot m_KitSettings;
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
