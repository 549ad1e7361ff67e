// A 4 kg box on four wheels (radius 0.5, travel 0.2, spring 1000, damper
// 100) driven by motor torque over level ground for 1,000 steps: through the
// kit's wheel shapes, against Bullet's ray-cast vehicle with the same four
// wheels stepped directly.

#include <benchmark/benchmark.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/WheelShape.h"
#include "bench/physicskit/QuietOutput.h"
#include "bench/support/BenchRatios.h"

namespace {

constexpr int kSteps = 1000;
// With kSteps this makes one run 1,000 x 0.02 = 20 simulated seconds for either car.
constexpr float kDt = 0.02f;
constexpr float kRadius = 0.5f;
constexpr float kTravel = 0.2f;
constexpr float kTorque = 2.0f;
const btVector3 kHalfExtents(1, 0.25f, 1.5f);
// Suspension anchors relative to the chassis centre. The chassis starts at y = 0.9, so they sit at
// 0.9 - 0.2 = 0.7, which is exactly kTravel + kRadius: at full extension the wheels just reach the
// ground's top at y = 0.
const btVector3 kWheelPlaces[4] = {{-1, -0.2f, -1.5f}, {-1, -0.2f, 1.5f}, {1, -0.2f, -1.5f}, {1, -0.2f, 1.5f}};

struct KitCar {
    // Must be declared before sdk, whose initialiser passes its address on. It is also destroyed
    // after the destructor body, so it still exists while the SDK is released.
    QuietOutput output;
    physicskit::SDK* sdk = physicskit::CreatePhysicsSDK(physicskit::kSDKVersion, nullptr, &output);
    physicskit::Scene* scene = nullptr;
    std::vector<physicskit::WheelShape*> wheels;

    KitCar()
    {
        scene = sdk->createScene(physicskit::SceneDesc());
        scene->setGravity(physicskit::Vec3{0, -9.81f, 0});
        scene->setTiming(1.0f, 8, 1);
        physicskit::BoxShapeDesc ground;
        ground.dimensions = physicskit::Vec3{500, 1, 500};
        physicskit::ActorDesc groundDesc;
        groundDesc.globalPose.t = physicskit::Vec3{0, -1, 0};
        // The descriptor stores the address of the local ground shape, which therefore has to stay
        // alive until createActor has run.
        groundDesc.shapes.push_back(&ground);
        scene->createActor(groundDesc);

        physicskit::BoxShapeDesc box;
        box.dimensions = physicskit::Vec3{kHalfExtents.x(), kHalfExtents.y(), kHalfExtents.z()};
        physicskit::BodyDesc body;
        body.mass = 4;
        physicskit::ActorDesc desc;
        desc.globalPose.t = physicskit::Vec3{0, 0.9f, 0};
        desc.body = &body;
        desc.shapes.push_back(&box);
        physicskit::Actor* car = scene->createActor(desc);
        for (const btVector3& place : kWheelPlaces) {
            physicskit::WheelShapeDesc wheel;
            wheel.localPose.t = physicskit::Vec3{place.x(), place.y(), place.z()};
            wheel.radius = kRadius;
            wheel.suspensionTravel = kTravel;
            wheel.suspension = physicskit::SpringDesc{1000, 100, 0};
            wheel.longitudalTireForceFunction = wheel.lateralTireForceFunction =
                physicskit::TireFunctionDesc{1, 20000, 2, 10000, 1};
            wheel.motorTorque = kTorque;
            wheels.push_back(static_cast<physicskit::WheelShape*>(car->createShape(wheel)));
        }
        // Comes after the wheel shapes have been added, and repeats the 4 given as the body's
        // mass.
        car->updateMassFromShapes(0, 4);
    }
    ~KitCar() { sdk->release(); }
    void step()
    {
        scene->simulate(kDt);
        scene->flushStream();
        scene->fetchResults(physicskit::RigidBodyFinished, true);
    }
};

// Member order matters: the world is built from the addresses of the four objects above it and is
// destroyed before them. The bodies and the vehicle are declared after the world, so they are
// freed while it still exists.
struct BulletCar {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(500, 1, 500)};
    btBoxShape box{kHalfExtents};
    std::unique_ptr<btRigidBody> ground;
    std::unique_ptr<btRigidBody> chassis;
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;

    BulletCar()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Zero mass makes a Bullet body static, so no inertia is passed.
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &groundShape);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -1, 0));
        ground = std::make_unique<btRigidBody>(groundInfo);
        world.addRigidBody(ground.get());
        btVector3 inertia;
        // Fills inertia from the full 2 x 0.5 x 3 box: about (3.08, 4.33, 1.42) for 4 kg.
        box.calculateLocalInertia(4, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(4, nullptr, &box, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(0, 0.9f, 0));
        chassis = std::make_unique<btRigidBody>(info);
        // Keeps Bullet from putting the chassis to sleep, which would make later steps cheaper
        // than earlier ones.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());
        tuning.m_suspensionStiffness = 1000.0f / 4.0f;  // Bullet scales the spring by the chassis mass
        tuning.m_suspensionDamping = 100.0f / 4.0f;
        // Bullet takes this limit in centimetres: 0.2 becomes 20.
        tuning.m_maxSuspensionTravelCm = kTravel * 100;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), &raycaster);
        // Right is x, up is y and forward is z.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const btVector3& place : kWheelPlaces)
            vehicle->addWheel(place, btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning, place.z() > 0);
        // Bullet wants a force at the contact rather than a torque: 2 / 0.5 = 4 N per wheel. The
        // wheel keeps the value between steps, so setting it once is enough.
        for (int i = 0; i < 4; ++i)
            vehicle->applyEngineForce(kTorque / kRadius, i);
        world.addVehicle(vehicle.get());
    }
    ~BulletCar()
    {
        // The world holds plain pointers, so everything is taken out of it before the unique_ptr
        // members free the objects.
        world.removeVehicle(vehicle.get());
        world.removeRigidBody(chassis.get());
        world.removeRigidBody(ground.get());
    }
    // Zero substeps makes Bullet advance by exactly kDt in one step. Otherwise it would advance in
    // fixed steps, by default 1/60 s, and no longer match the kit's step.
    void step() { world.stepSimulation(kDt, 0); }
};

// Each iteration drives a newly built car, so every run starts from the same state. Building and
// destroying it happen with the clock paused.
template <class Car>
void driveCar(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto car = std::make_unique<Car>();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s)
            car->step();
        state.PauseTiming();
        // Destroyed by hand here because leaving it to the end of the scope would put the teardown
        // after ResumeTiming.
        car.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_KitWheelCar(benchmark::State& state) { driveCar<KitCar>(state); }
void BM_BulletRaycastVehicle(benchmark::State& state) { driveCar<BulletCar>(state); }

const bool kPaired = RegisterBenchRatio("BM_KitWheelCar", "BM_BulletRaycastVehicle");

}  // namespace

BENCHMARK(BM_KitWheelCar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletRaycastVehicle)->Unit(benchmark::kMillisecond);
