// The physics kit against Bullet called directly: the same 1,000 boxes
// dropped onto a static plane box, stepped with one fixed step per call, and
// the same closest-hit rays into the settled pile. The Bullet bodies get the
// kit's body defaults (sleep velocities 0.15 and 0.14, angular damping 0.05,
// asleep after 0.4 s at rest) and the kit's default material the friction
// Bullet's defaults combine to, so both sides simulate the same pile.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Material.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"

namespace {

// Measures stepping and ray casting over the same pile of boxes in two engines. boxPosition and
// rayEnds give both sides identical input. stepPile constructs a pile in each iteration and times
// its 300 steps as it falls and settles. The ray benchmarks instead build one pile, step it 300
// times before the timed loop and then leave it still, so each pass casts the same 10,000 rays
// into the same scene.
constexpr int kSide = 10;
constexpr int kSteps = 300;
constexpr float kDt = 0.02f;
constexpr int kRays = 10000;
constexpr float kCombinedFriction = 0.25f;  // Bullet: 0.5 x 0.5

// The index splits into x, z and layer, ten boxes each way, and the integer divisions must happen
// before the casts. Box 234 is in column 4, row 3, layer 2, at x = 4 x 1.1 - 5 = -0.6, y = 1 + 2 x
// 1.1 = 3.2, z = 3 x 1.1 - 5 = -1.7. Boxes are 0.5 wide, so they start 0.6 apart without touching.
btVector3 boxPosition(int i) { return btVector3(float(i % kSide) * 1.1f - 5, 1.0f + float(i / (kSide * kSide)) * 1.1f, float((i / kSide) % kSide) * 1.1f - 5); }

// Ray i: straight down from above the pile, spread over its footprint.
void rayEnds(int i, btVector3& from, btVector3& to)
{
    // A grid of 100 x 100 rays, which is why kRays is 10,000. Ray 250 starts at x = 50 x 0.11 -
    // 5.5 = 0 and z = 2 x 0.11 - 5.5 = -5.28.
    from = btVector3(float(i % 100) * 0.11f - 5.5f, 30, float(i / 100) * 0.11f - 5.5f);
    to = from + btVector3(0, -60, 0);
}

// Drops the kit's messages so that no printing is timed.
class SilentOutput : public physicskit::UserOutputStream {
public:
    void reportError(physicskit::ErrorCode, const char*, const char*, int) override {}
    int reportAssertViolation(const char*, const char*, int) override { return 0; }
    void print(const char*) override {}
};

struct KitPile {
    SilentOutput output;
    // Needs output to be declared above it, as the SDK is handed its address.
    physicskit::SDK* sdk = physicskit::CreatePhysicsSDK(physicskit::kSDKVersion, nullptr, &output);
    physicskit::Scene* scene = nullptr;

    KitPile()
    {
        scene = sdk->createScene(physicskit::SceneDesc());
        scene->setGravity(physicskit::Vec3{0, -9.81f, 0});
        scene->setTiming(1.0f, 8, 1);
        // The boxes are put in group 1 below while the ground's group is left unset. The two calls
        // cover group 1 against group 0 and against itself.
        scene->setActorGroupPairFlags(1, 0, 6);
        scene->setActorGroupPairFlags(1, 1, 6);
        physicskit::MaterialDesc material;
        material.dynamicFriction = material.staticFriction = kCombinedFriction;
        // The shape descriptors below name no material, so the friction is set on the material at
        // index 0, before any actor is created.
        scene->getMaterialFromIndex(0)->loadFromDesc(material);
        physicskit::BoxShapeDesc plane;
        plane.dimensions = physicskit::Vec3{50, 0.5f, 50};
        physicskit::ActorDesc ground;
        // The slab is 0.5 in half height, so centring it at -0.5 puts its top at y = 0. It gets no
        // body descriptor, which leaves it static.
        ground.globalPose.t = physicskit::Vec3{0, -0.5f, 0};
        ground.shapes.push_back(&plane);
        scene->createActor(ground);
        physicskit::BoxShapeDesc box;
        box.dimensions = physicskit::Vec3{0.25f, 0.25f, 0.25f};
        physicskit::BodyDesc body;
        body.mass = 1;
        for (int i = 0; i < kSide * kSide * kSide; ++i) {
            physicskit::ActorDesc desc;
            const btVector3 p = boxPosition(i);
            desc.globalPose.t = physicskit::Vec3{p.x(), p.y(), p.z()};
            desc.body = &body;
            desc.group = 1;
            desc.shapes.push_back(&box);
            scene->createActor(desc);
        }
    }
    ~KitPile() { sdk->release(); }
    void step()
    {
        scene->simulate(kDt);
        scene->flushStream();
        scene->fetchResults(physicskit::RigidBodyFinished, true);
    }
};

struct BulletPile {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape plane{btVector3(50, 0.5f, 50)};
    btBoxShape box{btVector3(0.25f, 0.25f, 0.25f)};
    // Declared after the shapes and the world, so the bodies are freed before the shapes they
    // point to.
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BulletPile()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        add(0, plane, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kSide * kSide * kSide; ++i)
            add(1, box, boxPosition(i));
    }
    ~BulletPile()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void add(float mass, btCollisionShape& shape, const btVector3& position)
    {
        btVector3 inertia(0, 0, 0);
        // Mass 0 marks a static body in Bullet, and its inertia has to stay zero.
        if (mass > 0)
            shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        // With no motion state given, the body takes its starting position from here.
        info.m_startWorldTransform.setOrigin(position);
        info.m_angularDamping = 0.05f;
        info.m_linearSleepingThreshold = 0.15f;
        info.m_angularSleepingThreshold = 0.14f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setDeactivationTime(gDeactivationTime - 0.4f);
        world.addRigidBody(bodies.back().get());
    }
    // Zero substeps gives one step of exactly kDt, without Bullet's accumulator.
    void step() { world.stepSimulation(kDt, 0); }
};

template <class Pile>
void stepPile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto pile = std::make_unique<Pile>();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s)
            pile->step();
        state.PauseTiming();
        // The pile is destroyed while the clock is stopped, as freeing a thousand bodies is not
        // part of a step.
        pile.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_KitStepping(benchmark::State& state) { stepPile<KitPile>(state); }
void BM_BulletStepping(benchmark::State& state) { stepPile<BulletPile>(state); }

void BM_KitRaycastClosest(benchmark::State& state)
{
    KitPile pile;
    for (int s = 0; s < kSteps; ++s)
        pile.step();
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            btVector3 from, to;
            rayEnds(i, from, to);
            physicskit::RaycastHit hit;
            const physicskit::Ray ray{physicskit::Vec3{from.x(), from.y(), from.z()}, physicskit::Vec3{0, -1, 0}};
            // The kit takes a direction and a length where Bullet takes an end point. Length 60
            // along -y from y = 30 ends at y = -30, the same as rayEnds, so the two must change
            // together.
            hits += pile.scene->raycastClosestShape(ray, physicskit::AllShapes, hit, 0xffffffffu, 60.0f) != nullptr;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_BulletRaycastClosest(benchmark::State& state)
{
    BulletPile pile;
    for (int s = 0; s < kSteps; ++s)
        pile.step();
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            btVector3 from, to;
            rayEnds(i, from, to);
            // Must be new for each ray: it remembers the closest fraction found so far, and a
            // reused one would discard hits farther along the next ray.
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            pile.world.rayTest(from, to, result);
            hits += result.hasHit();
        }
    }
    // Using the total here stops the compiler from treating the hit counts as dead code.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}

}  // namespace

// The count is fixed because one iteration already holds 300 steps of a thousand boxes; three make
// 900 timed steps.
BENCHMARK(BM_KitStepping)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulletStepping)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KitRaycastClosest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletRaycastClosest)->Unit(benchmark::kMillisecond);
