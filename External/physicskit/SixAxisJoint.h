#pragma once

class btGeneric6DofSpring2Constraint;

namespace physicskit {

struct D6JointDesc;

// Motions, limits and limit softness of a six-axis joint onto its Bullet
// constraint; dt is the coming step (0 outside a step).
void configureSixAxisLimits(btGeneric6DofSpring2Constraint& constraint, const D6JointDesc& desc, float dt);
// Applies the drives' forces and torques for the coming step to both bodies.
void applySixAxisDrives(btGeneric6DofSpring2Constraint& constraint, const D6JointDesc& desc);

}  // namespace physicskit
