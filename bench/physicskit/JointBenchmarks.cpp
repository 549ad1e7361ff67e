// A chain of 50 boxes hanging from the world by hinges, swinging for 500
// steps: through the kit's revolute joints, against the same chain of
// btHingeConstraints stepped directly in Bullet.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Joint.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "bench/physicskit/QuietOutput.h"
#include "bench/support/BenchRatios.h"

namespace {

// Times a hinged chain in two engines and pairs the results as a ratio. Both chains start
// stretched out horizontally from a world anchor at height 10, take their positions from
// linkCentre and swing down under gravity. swingChain constructs a new chain in each iteration, so
// the timed steps start from the same pose, and it keeps building and teardown off the clock. The
// 500 steps cover 10 simulated seconds.
constexpr int kLinks = 50;
constexpr int kSwingSteps = 500;
constexpr float kDt = 0.02f;
constexpr float kLink = 0.5f;  // each box is 0.5 m long along x, hinged at its ends about z

// Centres lie one link length apart, at x = 0.25, 0.75 and so on up to 24.75, so the boxes meet
// end to end and link 0 begins at x = 0.
btVector3 linkCentre(int i) { return btVector3((float(i) + 0.5f) * kLink, 10, 0); }

struct KitChain {
    QuietOutput output;
    physicskit::SDK* sdk = physicskit::CreatePhysicsSDK(physicskit::kSDKVersion, nullptr, &output);
    physicskit::Scene* scene = nullptr;

    KitChain()
    {
        scene = sdk->createScene(physicskit::SceneDesc());
        scene->setGravity(physicskit::Vec3{0, -9.81f, 0});
        scene->setTiming(1.0f, 8, 1);
        physicskit::BoxShapeDesc box;
        box.dimensions = physicskit::Vec3{kLink / 2, 0.1f, 0.1f};
        physicskit::BodyDesc body;
        body.mass = 1;
        physicskit::Actor* previous = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            physicskit::ActorDesc desc;
            const btVector3 c = linkCentre(i);
            desc.globalPose.t = physicskit::Vec3{c.x(), c.y(), c.z()};
            // The body and box descriptors are shared by pointer across the links, which works
            // because both outlive the loop.
            desc.body = &body;
            desc.shapes.push_back(&box);
            physicskit::Actor* link = scene->createActor(desc);
            physicskit::RevoluteJointDesc hinge;
            hinge.actor[0] = link;
            hinge.actor[1] = previous;
            hinge.localAnchor[0] = physicskit::Vec3{-kLink / 2, 0, 0};
            // The first link has no previous actor and hangs from the world, so its second anchor
            // is a world position. The two anchors of a joint coincide at the start: link 0 has
            // 0.25 - 0.25 = 0, and link 1 has 0.75 - 0.25 = 0.5, the far end of link 0. A mismatch
            // would make the solver yank the chain together in the first steps.
            hinge.localAnchor[1] = previous ? physicskit::Vec3{kLink / 2, 0, 0} : physicskit::Vec3{0, 10, 0};
            scene->createJoint(hinge);
            previous = link;
        }
    }
    ~KitChain() { sdk->release(); }
    void step()
    {
        scene->simulate(kDt);
        scene->flushStream();
        scene->fetchResults(physicskit::RigidBodyFinished, true);
    }
};

struct BulletChain {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape box{btVector3(kLink / 2, 0.1f, 0.1f)};
    // Holding the bodies by pointer keeps their addresses fixed while the vector grows, as the
    // world and the hinges refer to them.
    std::vector<std::unique_ptr<btRigidBody>> links;
    std::vector<std::unique_ptr<btHingeConstraint>> hinges;

    BulletChain()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        btVector3 inertia;
        // Computed once, since the links share one shape and a mass of 1.
        box.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kLinks; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(linkCentre(i));
            // Bullet's own default is no damping; this value matches the kit's body default.
            info.m_angularDamping = 0.05f;
            links.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(links.back().get());
            const btTransform inLink(btQuaternion::getIdentity(), btVector3(-kLink / 2, 0, 0));
            if (i == 0) {
                const btTransform inWorld(btQuaternion::getIdentity(), btVector3(0, 10, 0));
                // The fixed body sits at the origin, so this frame is in world coordinates. A
                // btHingeConstraint turns about the z axis of its frames, which the identity
                // rotation leaves along world z.
                hinges.push_back(std::make_unique<btHingeConstraint>(*links.back(), btTypedConstraint::getFixedBody(), inLink, inWorld));
            } else {
                const btTransform inPrevious(btQuaternion::getIdentity(), btVector3(kLink / 2, 0, 0));
                // The current link is already in the vector, so the previous one is at size() - 2.
                hinges.push_back(std::make_unique<btHingeConstraint>(*links.back(), *links[links.size() - 2], inLink, inPrevious));
            }
            // The flag turns off collision between the two joined bodies, whose touching ends
            // would otherwise produce contacts that work against the hinge.
            world.addConstraint(hinges.back().get(), true);
        }
    }
    ~BulletChain()
    {
        // Hinges go first because removing one also updates the two bodies it joins, which must
        // still be alive.
        for (auto& hinge : hinges)
            world.removeConstraint(hinge.get());
        for (auto& link : links)
            world.removeRigidBody(link.get());
    }
    // With zero substeps Bullet takes one step of exactly kDt per call.
    void step() { world.stepSimulation(kDt, 0); }
};

template <class Chain>
void swingChain(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto chain = std::make_unique<Chain>();
        state.ResumeTiming();
        for (int s = 0; s < kSwingSteps; ++s)
            chain->step();
        state.PauseTiming();
        // Resetting here keeps the teardown out of the timed part.
        chain.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSwingSteps);
}

void BM_KitHingeChain(benchmark::State& state) { swingChain<KitChain>(state); }
void BM_BulletHingeChain(benchmark::State& state) { swingChain<BulletChain>(state); }

// The names must match the functions registered with BENCHMARK below, so a rename has to be made
// in both places.
const bool kPaired = RegisterBenchRatio("BM_KitHingeChain", "BM_BulletHingeChain");

}  // namespace

BENCHMARK(BM_KitHingeChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletHingeChain)->Unit(benchmark::kMillisecond);
