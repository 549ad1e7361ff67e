#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Threads/JobScheduler.h"

// Active systems on game objects of their own, driven frame by frame through
// the update with a scheduler that runs every job at once. A new system is
// quiet: no shape, no emission, gravity 0, start speed 0.
class ParticleUpdateTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int instanceID : m_GameObjects)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
    }

    GameObject& MakeObject(std::initializer_list<const char*> components)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("particles", true, 0, components);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    ParticleSystem& MakeSystem()
    {
        ParticleSystem& system = *MakeObject({"Transform", "ParticleSystem"}).QueryComponent<ParticleSystem>();
        system.GetShapeModule().SetEnabled(false);
        system.GetEmissionModule().SetEnabled(false);
        system.SetStartSpeed(0.0f);
        return system;
    }

    static Transform& TransformOf(ParticleSystem& system)
    {
        return *system.GetGameObject()->QueryComponent<Transform>();
    }

    // Particles at rest with the given positions, velocities and lifetimes
    // (start lifetime 1, size 1); the system plays without emitting.
    static void GiveParticles(ParticleSystem& system, const std::vector<Vector3f>& positions,
                              const Vector3f& velocity, float lifetime)
    {
        std::vector<ParticleSystemParticle> records(positions.size(), ParticleSystemParticle{});
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            records[i].position = positions[i];
            records[i].velocity = velocity;
            records[i].lifetime = lifetime;
            records[i].startLifetime = 1.0f;
            records[i].size = 1.0f;
            records[i].color = ColorRGBA32(255, 255, 255, 255);
        }
        system.SetParticles(records.data(), records.size());
        system.Emit(0);
    }

    void Frame(float dt) { ParticleSystem::UpdateAll(dt, &m_Jobs); }

    JobScheduler m_Jobs{0};

private:
    std::vector<int> m_GameObjects;
};
