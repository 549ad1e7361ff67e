// CharacterController::Move for 100 characters walking over a stepped floor,
// against the least a move can cost: one Bullet convexSweepTest of the same
// capsule per character over the same floor.

#include <benchmark/benchmark.h>

#include "Runtime/Dynamics/CharacterController.h"
#include "bench/dynamics/PhysicsPiles.h"
#include "bench/support/BenchRatios.h"

namespace
{
using namespace physics_bench;

constexpr int kCharacters = 100;
constexpr int kSteps = 20;               // floor steps of 0.1 m, 2 m deep
constexpr float kStepDepth = 2.0f;
constexpr float kStepRise = 0.1f;
// Each move also presses 0.05 m downwards, which keeps the capsules against the floor. Unhindered,
// crossing one 2 m step takes 40 moves.
const btVector3 kMotion(0.05f, -0.05f, 0);
// Walkers that reach the top go back to the start, so every move walks the stairs.
constexpr float kTopX = 35.0f;

btVector3 StepCentre(int step)
{
    // Together with StepHalfExtents this puts every box's bottom at y = -1 and its top at step *
    // 0.1. Step 10 has its centre at y = 0 and a half height of 1, so it reaches from -1 to 1. The
    // floor runs from x = -1 to x = 39, beyond kTopX, so walkers are sent back before its end.
    return btVector3(float(step) * kStepDepth, float(step) * kStepRise * 0.5f - 0.5f, 0);
}

btVector3 StepHalfExtents(int step)
{
    return btVector3(kStepDepth * 0.5f, 0.5f + float(step) * kStepRise * 0.5f, 150);
}

btVector3 CharacterStart(int i)
{
    // Neighbours stand 1.5 m apart in z, which leaves 0.5 m between capsules of radius 0.5. The
    // row runs from z = -75 to 73.5, well within the floor's half width of 150.
    return btVector3(-1.0f, 1.1f, float(i) * 1.5f - 75);
}

struct EngineWalkers
{
    // Holds the floor boxes as well as the walkers, so the destructor can remove everything.
    // characters holds only the walkers, in CharacterStart order.
    std::vector<GameObject*> objects;
    std::vector<CharacterController*> characters;

    EngineWalkers()
    {
        for (int step = 0; step < kSteps; ++step)
        {
            GameObject& floor = CreateGameObject("step", {"Transform", "BoxCollider"});
            // SetSize is given full edge lengths, hence the doubled half extents.
            const btVector3 size = StepHalfExtents(step) * 2;
            floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(size.x(), size.y(), size.z()));
            const btVector3 centre = StepCentre(step);
            floor.QueryComponent<Transform>()->SetPosition(Vector3f(centre.x(), centre.y(), centre.z()));
            objects.push_back(&floor);
        }
        for (int i = 0; i < kCharacters; ++i)
        {
            GameObject& walker = CreateGameObject("walker", {"Transform", "CharacterController"});
            const btVector3 start = CharacterStart(i);
            walker.QueryComponent<Transform>()->SetPosition(Vector3f(start.x(), start.y(), start.z()));
            auto* character = walker.QueryComponent<CharacterController>();
            character->SetRadius(0.5f);
            objects.push_back(&walker);
            characters.push_back(character);
        }
    }
    ~EngineWalkers()
    {
        for (GameObject* object : objects)
            DestroyObjectImmediately(object);
    }
    void Walk()
    {
        for (std::size_t i = 0; i < characters.size(); ++i)
        {
            CharacterController& character = *characters[i];
            benchmark::DoNotOptimize(character.Move(Vector3f(kMotion.x(), kMotion.y(), kMotion.z())));
            Transform& transform = *character.GetGameObject()->QueryComponent<Transform>();
            if (transform.GetPosition().x > kTopX)
            {
                const btVector3 start = CharacterStart(static_cast<int>(i));
                transform.SetPosition(Vector3f(start.x(), start.y(), start.z()));
            }
        }
    }
};

// The member order matters: the world is built from the configuration, dispatcher and broadphase,
// so these are declared before it and destroyed after it.
struct BulletSweeps
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> floor;
    // Bullet's capsule height leaves out the round ends, so this one is 2 m tall in all. Started
    // at y = 1.1, its lowest point is 0.1 above the first step.
    btCapsuleShape capsule{0.5f, 1.0f};
    std::vector<btVector3> positions;

    BulletSweeps()
    {
        for (int step = 0; step < kSteps; ++step)
        {
            shapes.push_back(std::make_unique<btBoxShape>(StepHalfExtents(step)));
            floor.push_back(std::make_unique<btCollisionObject>());
            floor.back()->setCollisionShape(shapes.back().get());
            floor.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), StepCentre(step)));
            world.addCollisionObject(floor.back().get());
        }
        for (int i = 0; i < kCharacters; ++i)
            positions.push_back(CharacterStart(i));
        world.updateAabbs();
    }
    ~BulletSweeps()
    {
        // The objects are destroyed before the world because they are declared after it, so they
        // must be taken out of it first.
        for (auto& object : floor)
            world.removeCollisionObject(object.get());
    }
    void Walk()
    {
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            btVector3& position = positions[i];
            const btTransform from(btQuaternion::getIdentity(), position);
            const btTransform to(btQuaternion::getIdentity(), position + kMotion);
            // Made anew for each sweep, because the callback keeps the closest fraction found so
            // far and would carry it into the next one.
            btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
            world.convexSweepTest(&capsule, from, to, callback);
            // Moves up to the first contact. A hit at fraction 0.4 advances 0.02 m and sinks 0.02
            // m; without a hit the full motion is applied. No sliding or stepping follows.
            position += kMotion * (callback.hasHit() ? callback.m_closestHitFraction : 1.0f);
            if (position.x() > kTopX)
                position = CharacterStart(static_cast<int>(i));
        }
    }
};

// Walkers needs a default constructor and a Walk method that moves all kCharacters once. The
// engine has to be running before the walkers are built, and building them is not timed.
template <class Walkers> void WalkCharacters(benchmark::State& state)
{
    StartEngineWithPhysics();
    Walkers walkers;
    for (auto _ : state)
        walkers.Walk();
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void BM_CharacterControllerMove(benchmark::State& state) { WalkCharacters<EngineWalkers>(state); }
void BM_BulletCapsuleSweep(benchmark::State& state) { WalkCharacters<BulletSweeps>(state); }

const bool kPaired = RegisterBenchRatio("BM_CharacterControllerMove", "BM_BulletCapsuleSweep");
} // namespace

BENCHMARK(BM_CharacterControllerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletCapsuleSweep)->Unit(benchmark::kMicrosecond);
