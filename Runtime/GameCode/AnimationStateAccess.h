#pragma once

class Component;

// What network views ask of an animation component (class 111): its states
// in the component's order, each with its enabled flag, weight and time. The
// animation system installs its implementation; until then a component has
// no states.
class AnimationStateAccess
{
public:
    virtual ~AnimationStateAccess() = default;
    virtual void BuildStatesIfNeeded(Component& animation) = 0;
    virtual int GetStateCount(const Component& animation) const = 0;
    virtual bool GetStateEnabled(const Component& animation, int state) const = 0;
    virtual void SetStateEnabled(Component& animation, int state, bool enabled) = 0;
    virtual float GetStateWeight(const Component& animation, int state) const = 0;
    virtual void SetStateWeight(Component& animation, int state, float weight) = 0;
    virtual float GetStateTime(const Component& animation, int state) const = 0;
    virtual void SetStateTime(Component& animation, int state, float time) = 0;
};

// Null restores the default of components without states.
void SetAnimationStateAccess(AnimationStateAccess* access);
AnimationStateAccess& GetAnimationStateAccess();
