#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Animation;

// Advances the Animation components that may play: those that animate
// physics once per fixed step, the others once per frame. A component is in
// at most one of the two lists, and only while it may play.
class AnimationManager final : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 71;
    static constexpr const char* kClassName = "AnimationManager";
    static constexpr bool kIsAbstract = false;

    using Components = IntrusiveList<Animation>;

    AnimationManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    // The lists unlink their components as they go.
    ~AnimationManager() override = default;

    int GetClassID() const override { return kClassID; }
    // The physics list inside a fixed step, else the regular list; a
    // component that leaves the list meanwhile is skipped, one that joins it
    // waits for the next update.
    void Update() override;

    Components& GetRegularList() { return m_Regular; }
    Components& GetPhysicsList() { return m_Physics; }

private:
    Components m_Regular;
    Components m_Physics;
};

// The manager in its global slot; null before start-up made it.
AnimationManager* GetAnimationManager();
