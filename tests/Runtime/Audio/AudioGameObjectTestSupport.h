#pragma once

#include <initializer_list>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"

// A started manager and the game objects a test makes beside it, destroyed
// with the fixture before the manager.
class AudioGameObjectTestBase : public AudioClipTestBase
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        AudioClipTestBase::TearDown();
    }

    GameObject& Make(const char* name, std::initializer_list<const char*> components)
    {
        GameObject& gameObject = CreateGameObject(name, components);
        m_GameObjects.push_back(&gameObject);
        return gameObject;
    }

    std::vector<GameObject*> m_GameObjects;
};
