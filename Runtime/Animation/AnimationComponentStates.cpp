/*
 * Lets network views read and write the animation states of a component by index, through the
 * AnimationStateAccess interface. Each call casts the component to Animation and looks the state
 * up with StateAt, whose null result becomes a neutral answer or an ignored write. One static
 * object serves all components and holds no data of its own; the two functions at the end register
 * it and take it back.
 */
#include "Runtime/Animation/AnimationComponentStates.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/GameCode/AnimationStateAccess.h"

namespace
{
// Network views hand over components of the animation class only. A state
// the component no longer has reads as disabled, weightless and at time 0,
// and takes no value.
const AnimationState* StateAt(const Component& animation, int state)
{
    // The cast is unchecked, so the component must really be an Animation. Negative and too large
    // indices both give null.
    const Animation::States& states = static_cast<const Animation&>(animation).GetStates();
    return state >= 0 && state < static_cast<int>(states.size()) ? states[state] : nullptr;
}

AnimationState* StateAt(Component& animation, int state)
{
    // The cast to const selects the overload above; without it the function would call itself
    // without end. Casting the result back is legitimate because the component came in as
    // non-const.
    return const_cast<AnimationState*>(StateAt(static_cast<const Component&>(animation), state));
}

class AnimationComponentStates final : public AnimationStateAccess
{
public:
    void BuildStatesIfNeeded(Component& animation) override
    {
        // None of the other members calls this, so a caller that needs an up-to-date list must do
        // so before counting or indexing.
        static_cast<Animation&>(animation).BuildStatesIfNeeded();
    }
    int GetStateCount(const Component& animation) const override
    {
        return static_cast<int>(static_cast<const Animation&>(animation).GetStates().size());
    }
    bool GetStateEnabled(const Component& animation, int state) const override
    {
        const AnimationState* found = StateAt(animation, state);
        return found != nullptr && found->GetEnabled();
    }
    void SetStateEnabled(Component& animation, int state, bool enabled) override
    {
        if (AnimationState* found = StateAt(animation, state))
            found->SetEnabled(enabled);
    }
    float GetStateWeight(const Component& animation, int state) const override
    {
        const AnimationState* found = StateAt(animation, state);
        return found != nullptr ? found->GetWeight() : 0.0f;
    }
    void SetStateWeight(Component& animation, int state, float weight) override
    {
        if (AnimationState* found = StateAt(animation, state))
            found->SetWeight(weight);
    }
    float GetStateTime(const Component& animation, int state) const override
    {
        const AnimationState* found = StateAt(animation, state);
        // Converted to float because that is what the interface returns.
        return found != nullptr ? static_cast<float>(found->GetTime()) : 0.0f;
    }
    void SetStateTime(Component& animation, int state, float time) override
    {
        if (AnimationState* found = StateAt(animation, state))
            found->SetTime(time);
    }
};

AnimationComponentStates gAnimationComponentStates;
} // namespace

void InstallAnimationComponentStates()
{
    SetAnimationStateAccess(&gAnimationComponentStates);
}

void RemoveAnimationComponentStates()
{
    // Clears the registration only if it is still this object, so an access installed later by
    // someone else survives.
    if (&GetAnimationStateAccess() == &gAnimationComponentStates)
        SetAnimationStateAccess(nullptr);
}
