#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"

// Clips, components and a manager for the animation tests, on a clock the
// test moves; everything made is destroyed afterwards. Base is the fixture
// underneath (the scripting host's, for tests that run handler scripts).
template <class Base> class AnimationTestOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        AnimationClip::SetClipModifiedHook(&AnimationState::OnClipModified);
        m_PreviousManager = GetGlobalManager(kAnimationManagerSlot);
        m_Manager = NewTestObject<AnimationManager>();
        SetGlobalManager(kAnimationManagerSlot, m_Manager);
        m_WasPlaying = GetPlayingFlag();
        SetPlayingFlag(true);
    }
    void TearDown() override
    {
        for (int instanceID : m_GameObjects)
            DestroyObjectImmediately(ResolveObjectReference(instanceID));
        for (int instanceID : m_Objects)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectLocked(object);
        SetGlobalManager(kAnimationManagerSlot, m_PreviousManager);
        DestroyObjectLocked(m_Manager);
        SetPlayingFlag(m_WasPlaying);
        Base::TearDown();
    }

    // A clip whose range is [start, end], set by a float curve, with events
    // (time, function) in the order given.
    AnimationClip& Clip(const char* name, float end, std::initializer_list<std::pair<float, const char*>> events = {},
                        float start = 0.0f)
    {
        auto* clip = NewTestObject<AnimationClip>();
        m_Objects.push_back(clip->GetInstanceID());
        clip->SetName(name);
        clip->FinishLoad(0);
        std::vector<Keyframe> keys {Keyframe(start, 0.0f), Keyframe(end, 1.0f)};
        AnimationCurve curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        clip->SetCurve("", 23, 0, "m_Enabled", &curve);
        for (const auto& [time, function] : events)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = function;
            clip->AddEvent(event);
        }
        return *clip;
    }
    GameObject& MakeGameObject(bool active = true)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("Hero", active, 0, {"Transform"});
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    // A component on an active game object, playing the clips given.
    Animation& Component(std::initializer_list<AnimationClip*> clips, GameObject* gameObject = nullptr)
    {
        GameObject& owner = gameObject != nullptr ? *gameObject : MakeGameObject();
        std::string error;
        auto* animation = static_cast<Animation*>(AddComponent(owner, Animation::kClassID, nullptr, &error));
        EXPECT_EQ(error, "");
        for (AnimationClip* clip : clips)
            animation->AddClip(*clip, clip->GetName());
        return *animation;
    }
    // A state of a component of its own, for tests of the state alone.
    AnimationState& State(AnimationClip& clip, int wrapMode)
    {
        Animation& animation = Component({&clip});
        animation.SetWrapMode(wrapMode);
        AnimationState& state = *animation.GetState(clip.GetName());
        state.SetEnabled(true);
        m_StateOwner = &animation;
        return state;
    }
    // Advances state by seconds as the manager would.
    bool Advance(AnimationState& state, double seconds)
    {
        m_Time.time += seconds;
        return state.UpdateAnimation(m_Time.time, *m_StateOwner);
    }
    bool InRegularList(Animation& animation) { return Contains(m_Manager->GetRegularList(), animation); }
    bool InPhysicsList(Animation& animation) { return Contains(m_Manager->GetPhysicsList(), animation); }

    FakeTimeManager m_Time;
    AnimationManager* m_Manager = nullptr;
    Animation* m_StateOwner = nullptr;

private:
    static bool Contains(const AnimationManager::Components& list, Animation& animation)
    {
        for (const auto* node = list.front(); node != nullptr && node != list.end(); node = node->GetNext())
            if (node->GetData() == &animation)
                return true;
        return false;
    }

    Object* m_PreviousManager = nullptr;
    bool m_WasPlaying = false;
    std::vector<int> m_GameObjects;
    std::vector<int> m_Objects;
};

using AnimationTest = AnimationTestOn<testing::Test>;
