/*
 * Shared fixture for the particle tests: it makes game objects, sets the random generators to
 * fixed seeds before each test, and afterwards restores the playing flag and destroys what was
 * made.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Misc/GameObjectUtility.h"

// Game objects made for one test, all gone after it; every legacy generator
// starts from its start-up seed so no test depends on another's draws.
class LegacyParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_WasPlaying = GetPlayingFlag();
        ParticleAnimator::GetRandom().SetSeed(2);
        EllipsoidParticleEmitter::GetRandom().SetSeed(3);
        MeshParticleEmitter::GetRandom().SetSeed(4);
        ParticleEmitter::GetRandom().SetSeed(5);
    }

    void TearDown() override
    {
        SetPlayingFlag(m_WasPlaying);
        // Objects are kept by ID, because a test or the code it runs may already have destroyed
        // one; the lookup then finds nothing and the entry is skipped.
        for (int instanceID : m_GameObjects)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
    }

    GameObject& MakeObject(std::initializer_list<const char*> componentNames)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("particles", true, 0, componentNames);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    // The component list must include T, as the result of the query is dereferenced without a
    // check.
    template <class T> T& Make(std::initializer_list<const char*> componentNames)
    {
        return *MakeObject(componentNames).QueryComponent<T>();
    }

private:
    bool m_WasPlaying = false;
    std::vector<int> m_GameObjects;
};
