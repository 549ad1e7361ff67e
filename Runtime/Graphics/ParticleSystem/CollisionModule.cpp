#include "Runtime/Graphics/ParticleSystem/CollisionModule.h"

#include <algorithm>

void CollisionModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 2.0f);
    bounce = std::clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
}
