#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/BaseClasses/GlobalManagerTable.h"

AnimationManager* GetAnimationManager()
{
    return static_cast<AnimationManager*>(GetGlobalManager(kAnimationManagerSlot));
}
