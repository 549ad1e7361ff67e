// A ragdoll-like chain of 10 boxes joined by six-axis joints (linear motions
// locked, twist and both swings limited) swinging for 1,000 steps: through
// the kit, against the same constraints built as Bullet's six-axis spring
// constraints and stepped directly.

#include <benchmark/benchmark.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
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

// Times a chain of limbs with limited joints in two engines and pairs the results as a ratio. Both
// versions start as a straight horizontal row held at one end by a world anchor, with the same
// centres, masses and joint limits. swingRagdoll rebuilds the chain in each iteration, so the
// timed run starts from the same pose, and times the 1,000 steps, or 20 simulated seconds, without
// construction or teardown.
constexpr int kLimbs = 10;
constexpr int kSteps = 1000;
constexpr float kDt = 0.02f;
constexpr float kLimb = 0.4f;  // each box is 0.4 m long along x, joined at its ends
constexpr float kTwist = 0.5f;
constexpr float kSwing = 0.7f;

// Limb 0 is centred at x = 0.2 and limb 9 at 3.8, so limb i starts at x = i x 0.4 and neighbours
// meet end to end.
btVector3 limbCentre(int i) { return btVector3((float(i) + 0.5f) * kLimb, 10, 0); }

struct KitRagdoll {
    QuietOutput output;
    // Initialized with the address of output, so output must remain the earlier member; it then
    // also outlives the release in the destructor.
    physicskit::SDK* sdk = physicskit::CreatePhysicsSDK(physicskit::kSDKVersion, nullptr, &output);
    physicskit::Scene* scene = nullptr;

    KitRagdoll()
    {
        scene = sdk->createScene(physicskit::SceneDesc());
        scene->setGravity(physicskit::Vec3{0, -9.81f, 0});
        scene->setTiming(1.0f, 8, 1);
        physicskit::BoxShapeDesc box;
        box.dimensions = physicskit::Vec3{kLimb / 2, 0.1f, 0.1f};
        physicskit::BodyDesc body;
        body.mass = 1;
        physicskit::Actor* previous = nullptr;
        for (int i = 0; i < kLimbs; ++i) {
            physicskit::ActorDesc desc;
            const btVector3 c = limbCentre(i);
            desc.globalPose.t = physicskit::Vec3{c.x(), c.y(), c.z()};
            desc.body = &body;
            desc.shapes.push_back(&box);
            physicskit::Actor* limb = scene->createActor(desc);
            physicskit::D6JointDesc joint;
            joint.xMotion = joint.yMotion = joint.zMotion = physicskit::D6MotionLocked;
            joint.twistMotion = joint.swing1Motion = joint.swing2Motion = physicskit::D6MotionLimited;
            // The twist limit takes a signed low and high value, while each swing takes a single
            // value. The Bullet side spells the swings out as -kSwing to kSwing.
            joint.twistLimit.low.value = -kTwist;
            joint.twistLimit.high.value = kTwist;
            joint.swing1Limit.value = joint.swing2Limit.value = kSwing;
            joint.actor[0] = limb;
            joint.actor[1] = previous;
            joint.localAnchor[0] = physicskit::Vec3{-kLimb / 2, 0, 0};
            // Without a previous limb the joint attaches to the world and this anchor is a world
            // position. Both anchors name the same point at the start: for limb 1, 0.6 - 0.2 = 0.4
            // on its own side and 0.2 + 0.2 = 0.4 on limb 0.
            joint.localAnchor[1] = previous ? physicskit::Vec3{kLimb / 2, 0, 0} : physicskit::Vec3{0, 10, 0};
            scene->createJoint(joint);
            previous = limb;
        }
    }
    ~KitRagdoll() { sdk->release(); }
    void step()
    {
        scene->simulate(kDt);
        scene->flushStream();
        scene->fetchResults(physicskit::RigidBodyFinished, true);
    }
};

struct BulletRagdoll {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape box{btVector3(kLimb / 2, 0.1f, 0.1f)};
    // Limbs are held by pointer so that the references kept by the joints and the world stay valid
    // as the vector grows. The joints are declared later and so are freed first.
    std::vector<std::unique_ptr<btRigidBody>> limbs;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;

    BulletRagdoll()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        btVector3 inertia;
        box.calculateLocalInertia(1, inertia);
        // The joint frame's z is the twist axis (along the chain), as the kit's.
        const btQuaternion frame(btVector3(0, 1, 0), SIMD_HALF_PI);
        // The quarter turn about y carries the frame's z onto world x, the direction of the chain.
        // The same rotation is used on both bodies of a joint, and the limbs start unrotated, so
        // the relative angles begin at zero, in the middle of their limits.
        for (int i = 0; i < kLimbs; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(limbCentre(i));
            // Bullet defaults to no damping, so the kit's default is set by hand to make both
            // chains lose energy alike.
            info.m_angularDamping = 0.05f;
            limbs.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(limbs.back().get());
            const btTransform inLimb(frame, btVector3(-kLimb / 2, 0, 0));
            // The new limb is already in the vector, so its predecessor is at size() - 2. For the
            // first limb the fixed body stands in for the world, and the anchor in inOther is then
            // a world position.
            btRigidBody& other = i == 0 ? btTypedConstraint::getFixedBody() : *limbs[limbs.size() - 2];
            const btTransform inOther(frame, i == 0 ? btVector3(0, 10, 0) : btVector3(kLimb / 2, 0, 0));
            joints.push_back(std::make_unique<btGeneric6DofSpring2Constraint>(*limbs.back(), other, inLimb, inOther));
            btGeneric6DofSpring2Constraint& joint = *joints.back();
            // Axes 0 to 2 are the linear ones. Equal low and high limits lock an axis, which holds
            // the two anchors together.
            for (int axis = 0; axis < 3; ++axis)
                joint.setLimit(axis, 0, 0);
            joint.setLimit(3, -kSwing, kSwing);
            joint.setLimit(4, -kSwing, kSwing);
            // Axes 3 to 5 are rotations about the frame's x, y and z. Since z lies along the
            // chain, axis 5 is the twist and the other two are the swings; another frame rotation
            // would mix up these limits.
            joint.setLimit(5, -kTwist, kTwist);
            // The flag disables collision between the joined limbs, whose ends touch at the joint.
            world.addConstraint(&joint, true);
        }
    }
    ~BulletRagdoll()
    {
        // Removing a joint touches both of its bodies, so the joints leave the world before the
        // limbs do.
        for (auto& joint : joints)
            world.removeConstraint(joint.get());
        for (auto& limb : limbs)
            world.removeRigidBody(limb.get());
    }
    // Zero substeps makes each call one step of exactly kDt, so both sides advance equally.
    void step() { world.stepSimulation(kDt, 0); }
};

template <class Ragdoll>
void swingRagdoll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto ragdoll = std::make_unique<Ragdoll>();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s)
            ragdoll->step();
        state.PauseTiming();
        // An explicit reset puts the destructor inside the paused stretch.
        ragdoll.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_KitSixAxisRagdoll(benchmark::State& state) { swingRagdoll<KitRagdoll>(state); }
void BM_BulletSixAxisRagdoll(benchmark::State& state) { swingRagdoll<BulletRagdoll>(state); }

// Registered during static initialization under the benchmark function names, so these strings
// must follow any rename.
const bool kPaired = RegisterBenchRatio("BM_KitSixAxisRagdoll", "BM_BulletSixAxisRagdoll");

}  // namespace

BENCHMARK(BM_KitSixAxisRagdoll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletSixAxisRagdoll)->Unit(benchmark::kMillisecond);
