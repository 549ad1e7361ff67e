#pragma once

#include <memory>

class btSoftBodyRigidBodyCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btSoftRigidDynamicsWorld;

namespace physicskit {

// Bullet's world with the kit's filters installed: the near callback drops
// pairs of actors with collisions off, the compound child callbacks apply
// the shape groups and ignored shape pairs, and the contact-added callback
// combines materials and tags each point with its two shapes. It is a
// soft-rigid world so that cloths share the scene with the rigid actors.
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    btDiscreteDynamicsWorld& world() const;
    btSoftRigidDynamicsWorld& softWorld() const { return *m_World; }

private:
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btSoftRigidDynamicsWorld> m_World;
};

}  // namespace physicskit
