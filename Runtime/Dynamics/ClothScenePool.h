#pragma once

#include <cstddef>

namespace physicskit {
class Scene;
}

// Skinned cloth lives in a pool of kit scenes of its own, stepped once per
// rendered frame with a smoothed frame time (PhysicsManager::UpdateCloth)
// rather than in the fixed step.

// What a pooled kit cloth's user data points at: told after each step of its scene.
class ClothSimulationOwner
{
public:
    virtual ~ClothSimulationOwner() = default;
    virtual void PostClothSimulation() = 0;
};

// The first scene without cloth (a null slot is created on the way only when
// every scene before it has cloth), else the least loaded, the first on ties.
// Null while physics is unavailable.
physicskit::Scene* GetClothScene();
// The pool scene in a slot, null while the slot is empty.
physicskit::Scene* GetClothSceneInSlot(std::size_t slot);
// Slots of the cloth scene pool; each is null until a cloth asks for it.
std::size_t GetClothScenePoolSize();

// Kit start-up and rebuilds: every pool scene is released, then the pool
// gets one slot (one processor) or four per processor, at most 32, all empty.
void ReleaseClothScenes();
void SizeClothScenePool();
