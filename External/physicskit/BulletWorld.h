#pragma once

#include <memory>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace physicskit {

// Bullet's world with the kit's filters installed: the near callback drops
// pairs of actors with collisions off, the compound child callbacks apply
// the shape groups and ignored shape pairs, and the contact-added callback
// combines materials and tags each point with its two shapes.
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    btDiscreteDynamicsWorld& world() const { return *m_World; }

private:
    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
};

}  // namespace physicskit
