/*
 * Routes animation state calls through one global pointer that starts at a fallback without states
 * and is never null, so callers can use the returned reference unchecked.
 */
#include "Runtime/GameCode/AnimationStateAccess.h"

namespace
{
class NoStates final : public AnimationStateAccess
{
public:
    void BuildStatesIfNeeded(Component&) override {}
    int GetStateCount(const Component&) const override { return 0; }
    bool GetStateEnabled(const Component&, int) const override { return false; }
    void SetStateEnabled(Component&, int, bool) override {}
    float GetStateWeight(const Component&, int) const override { return 0.0f; }
    void SetStateWeight(Component&, int, float) override {}
    float GetStateTime(const Component&, int) const override { return 0.0f; }
    void SetStateTime(Component&, int, float) override {}
};

NoStates gNoStates;
AnimationStateAccess* gAnimationStateAccess = &gNoStates;
} // namespace

void SetAnimationStateAccess(AnimationStateAccess* access)
{
    // Only the pointer is kept, without ownership: an implementation must be replaced, or reset
    // with null, before it is destroyed.
    gAnimationStateAccess = access != nullptr ? access : &gNoStates;
}

AnimationStateAccess& GetAnimationStateAccess()
{
    return *gAnimationStateAccess;
}
