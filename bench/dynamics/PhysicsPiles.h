/*
 * Builds one scene twice, through the engine and through plain Bullet, so that timings of the two
 * can be compared. BoxPosition places the boxes of both piles, so box i starts at the same point
 * in each. StartEngineWithPhysics has to run before an EnginePile is built or stepped, because it
 * installs the managers; a BulletPile carries its own world and needs no such call. Both piles
 * fill themselves in the constructor, advance by one fixed step in Step() and take their bodies
 * out again in the destructor, so one template can drive either.
 */
#pragma once

// The pile the physics benchmarks share: 1,000 bodies with 0.5 m box
// colliders in a 10 x 10 x 10 block above a static plane box, once as engine
// game objects and once as Bullet bodies with the engine's body defaults
// (sleep velocities 0.15 and 0.14, angular damping 0.05, asleep after 0.4 s
// at rest) and the friction the engine's default material gives a pair.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "bench/support/PlatformHeapAllocator.h"

namespace physics_bench
{
constexpr int kSide = 10;
constexpr int kBodies = kSide * kSide * kSide;
constexpr float kStep = 0.02f;
// Full edge length. The engine's SetSize takes it as it is, while btBoxShape takes half extents
// and gets 0.25.
constexpr float kBoxSize = 0.5f;
// The engine's default material has friction 0.6 and averages a pair; Bullet multiplies.
inline const float kBulletFriction = std::sqrt(0.6f);

inline btVector3 BoxPosition(int i)
{
    // The index is split into decimal digits: units give x, tens give z, hundreds give the layer.
    // Box 123 lands at x = 3 * 1.1 - 5 = -1.7, y = 1 + 1.1 = 2.1, z = 2 * 1.1 - 5 = -2.8. The 1.1
    // spacing leaves 0.6 between neighbours, so no boxes overlap at the start.
    return btVector3(float(i % kSide) * 1.1f - 5, 1.0f + float(i / (kSide * kSide)) * 1.1f,
                     float((i / kSide) % kSide) * 1.1f - 5);
}

inline void StartEngineWithPhysics()
{
    // A function-local static runs the set-up on the first call and skips it afterwards, so every
    // engine benchmark may call this. Classes are initialised before the managers are produced by
    // class ID.
    static const bool started = [] {
        InitializeEngineNoGraphics();
        InitializeAllClasses();
        InitializeMessageHandlers();
        auto* time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The same step length that BulletPile::Step passes to Bullet; the two must stay equal for
        // the piles to be comparable.
        time->SetFixedDeltaTime(kStep);
        SetGlobalManager(kTimeManagerSlot, time);
        SetGlobalManager(kPhysicsManagerSlot,
                         Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        return true;
    }();
    (void)started;
}

struct EnginePile
{
    std::vector<GameObject*> objects;

    EnginePile()
    {
        // The ground has no Rigidbody. With height 1 and its centre at -0.5, its top face lies at
        // y = 0, as in the Bullet pile.
        GameObject& ground = CreateGameObject("ground", {"Transform", "BoxCollider"});
        ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(100, 1, 100));
        ground.QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.5f, 0));
        objects.push_back(&ground);
        for (int i = 0; i < kBodies; ++i)
        {
            GameObject& box = CreateGameObject("box", {"Transform", "BoxCollider", "Rigidbody"});
            box.QueryComponent<BoxCollider>()->SetSize(Vector3f(kBoxSize, kBoxSize, kBoxSize));
            const btVector3 p = BoxPosition(i);
            box.QueryComponent<Transform>()->SetPosition(Vector3f(p.x(), p.y(), p.z()));
            objects.push_back(&box);
        }
    }
    ~EnginePile()
    {
        for (GameObject* object : objects)
            DestroyObjectImmediately(object);
    }
    void Step() { GetPhysicsManager()->FixedUpdate(); }
};

struct Pose
{
    btVector3 position;
    btQuaternion rotation;
};

struct BulletPile
{
    // Declaration order matters: the dispatcher takes the configuration's address and the world
    // takes the addresses of the four members above it, so those must be constructed first and
    // destroyed last.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape plane{btVector3(50, 0.5f, 50)};
    btBoxShape box{btVector3(kBoxSize / 2, kBoxSize / 2, kBoxSize / 2)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<Pose, PlatformHeapAllocator<Pose>> poses;

    BulletPile()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The plane goes in first and so takes bodies[0]; box i is bodies[i + 1], which Step
        // relies on.
        Add(0, plane, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kBodies; ++i)
            Add(1, box, BoxPosition(i));
        poses.resize(kBodies);
    }
    ~BulletPile()
    {
        // Members are destroyed in reverse order, bodies before world, so the world has to let go
        // of each body while it still exists.
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void Add(float mass, btCollisionShape& shape, const btVector3& position)
    {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a Bullet body static, and its inertia stays zero.
        if (mass > 0)
            shape.calculateLocalInertia(mass, inertia);
        // Without a motion state, the start pose comes from m_startWorldTransform and later poses
        // are read from the body itself.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        info.m_angularDamping = 0.05f;
        info.m_linearSleepingThreshold = 0.15f;
        info.m_angularSleepingThreshold = 0.14f;
        info.m_friction = kBulletFriction;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setDeactivationTime(gDeactivationTime - 0.4f);
        world.addRigidBody(bodies.back().get());
    }
    void Step()
    {
        // With 0 as the maximum number of substeps, Bullet advances once by exactly kStep instead
        // of accumulating time and interpolating.
        world.stepSimulation(kStep, 0);
        for (int i = 0; i < kBodies; ++i)
        {
            const btTransform& pose = bodies[static_cast<std::size_t>(i) + 1]->getWorldTransform();
            poses[static_cast<std::size_t>(i)] = {pose.getOrigin(), pose.getRotation()};
        }
        benchmark::DoNotOptimize(poses.data());
    }
};

} // namespace physics_bench
