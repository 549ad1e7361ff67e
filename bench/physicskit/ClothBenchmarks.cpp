// A 32 x 32 cloth (1,024 vertices) falling for 300 steps: through the kit's
// cloth, against the same mesh as a soft body in a soft-rigid world stepped
// directly in Bullet with the same settings.

#include <benchmark/benchmark.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "External/physicskit/Cloth.h"
#include "External/physicskit/Cooking.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "bench/physicskit/QuietOutput.h"
#include "bench/support/BenchRatios.h"
#include "tests/External/physicskit/KitStreams.h"

namespace {

// Times the same falling cloth in two engines and pairs the results as a ratio. fallCloth builds
// one grid, then in each iteration constructs a cloth from it, steps it 300 times (6 simulated
// seconds) and destroys it, with construction and destruction kept off the clock. Any type with a
// constructor taking the grid and a step() fits the template. Neither cloth is pinned or given
// anything to land on, so the figures cover a free fall.
constexpr int kSide = 32;
constexpr int kSteps = 300;
constexpr float kDt = 0.02f;
constexpr float kSpacing = 0.1f;

struct Grid {
    std::vector<float> points;
    std::vector<std::uint16_t> triangles;
    Grid()
    {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                points.insert(points.end(), {float(x) * kSpacing, 10.0f, float(z) * kSpacing});
        for (int z = 0; z + 1 < kSide; ++z)
            for (int x = 0; x + 1 < kSide; ++x) {
                // Vertices are numbered row by row, so the one below lies kSide further on. The
                // first cell has corner 0 and below 32 and yields triangles 0, 32, 1 and 1, 32,
                // 33, which share the diagonal 1-32. The highest index, 1023, fits easily in 16
                // bits.
                const auto corner = static_cast<std::uint16_t>(z * kSide + x);
                const auto below = static_cast<std::uint16_t>(corner + kSide);
                triangles.insert(triangles.end(), {corner, below, static_cast<std::uint16_t>(corner + 1),
                                                   static_cast<std::uint16_t>(corner + 1), below, static_cast<std::uint16_t>(below + 1)});
            }
    }
    float area() const { return float((kSide - 1) * (kSide - 1)) * kSpacing * kSpacing; }
};

struct KitCloth {
    QuietOutput output;
    // Takes the address of output, which therefore has to stay declared above it: it is
    // constructed first and destroyed after the destructor body has released the SDK.
    physicskit::SDK* sdk = physicskit::CreatePhysicsSDK(physicskit::kSDKVersion, nullptr, &output);
    physicskit::Scene* scene = nullptr;
    // The cloth descriptor carries the addresses of this buffer and of written out of the
    // constructor, so both are members and the buffer gets its full size up front.
    std::vector<physicskit::Vec3> positions = std::vector<physicskit::Vec3>(kSide * kSide);
    std::uint32_t written = 0;

    explicit KitCloth(const Grid& grid)
    {
        scene = sdk->createScene(physicskit::SceneDesc());
        scene->setGravity(physicskit::Vec3{0, -9.81f, 0});
        scene->setTiming(1.0f, 8, 1);
        physicskit::ClothMeshDesc mesh;
        mesh.numVertices = kSide * kSide;
        mesh.numTriangles = static_cast<std::uint32_t>(grid.triangles.size() / 3);
        mesh.points = grid.points.data();
        mesh.triangles = grid.triangles.data();
        // Three 16-bit indices make 6 bytes, so this has to change together with the index flag
        // below.
        mesh.triangleStrideBytes = 6;
        mesh.flags = physicskit::MeshFlag16BitIndices;
        physicskit::test::ByteStream stream;
        physicskit::CookClothMesh(mesh, stream);
        physicskit::ClothDesc desc;
        desc.clothMesh = sdk->createClothMesh(stream);
        desc.flags = physicskit::ClothFlagGravity | physicskit::ClothFlagBending | physicskit::ClothFlagDamping;
        desc.meshData.positions = positions.data();
        desc.meshData.maxVertices = kSide * kSide;
        desc.meshData.numVertices = &written;
        scene->createCloth(desc);
    }
    ~KitCloth() { sdk->release(); }
    void step()
    {
        scene->simulate(kDt);
        scene->flushStream();
        scene->fetchResults(physicskit::RigidBodyFinished, true);
    }
};

struct BulletCloth {
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four members above, so they must be declared before it and
    // outlive it. The body comes after because it points into the world's soft body info.
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::unique_ptr<btSoftBody> body;

    explicit BulletCloth(const Grid& grid)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        btSoftBodyWorldInfo& info = world.getWorldInfo();
        // Soft bodies take their gravity from this info and not from the world's setGravity, so it
        // has to be set here as well.
        info.m_gravity = btVector3(0, -9.81f, 0);
        info.air_density = 0;
        info.m_sparsesdf.Initialize();
        std::vector<btVector3> nodes;
        for (std::size_t i = 0; i < grid.points.size(); i += 3)
            nodes.emplace_back(grid.points[i], grid.points[i + 1], grid.points[i + 2]);
        body = std::make_unique<btSoftBody>(&info, static_cast<int>(nodes.size()), nodes.data(), nullptr);
        for (std::size_t t = 0; t < grid.triangles.size(); t += 3) {
            const int a = grid.triangles[t], b = grid.triangles[t + 1], c = grid.triangles[t + 2];
            body->appendFace(a, b, c);
            // The last argument skips a link that already exists in either direction. Neighbouring
            // triangles share edges, so without it the 5,766 requests would all become links
            // instead of 2,945 distinct ones, and the shared edges would be solved twice.
            body->appendLink(a, b, nullptr, true);
            body->appendLink(b, c, nullptr, true);
            body->appendLink(c, a, nullptr, true);
        }
        // Works from the links already present, joining nodes two links apart, so it has to follow
        // the loop above.
        body->generateBendingConstraints(2, body->appendMaterial());
        // The mass equals the area, 31 x 31 x 0.1 x 0.1 = 9.61, and is shared out by the faces
        // around each node, so the faces must exist by now. A corner node with one triangle ends
        // up lighter than an inner one with six.
        body->setTotalMass(grid.area(), true);
        body->m_cfg.piterations = 4;
        body->m_cfg.kDP = 0.5f;
        body->m_cfg.kDF = 0.5f;
        body->getCollisionShape()->setMargin(0.01f);
        world.addSoftBody(body.get());
    }
    ~BulletCloth() { world.removeSoftBody(body.get()); }
    // Zero substeps makes Bullet advance by exactly kDt in one step, with no accumulator and no
    // fixed 1/60 s step.
    void step() { world.stepSimulation(kDt, 0); }
};

template <class Cloth>
void fallCloth(benchmark::State& state)
{
    const Grid grid;
    for (auto _ : state) {
        state.PauseTiming();
        auto cloth = std::make_unique<Cloth>(grid);
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s)
            cloth->step();
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped; left to the end of the scope, the teardown
        // would run after ResumeTiming.
        cloth.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_KitClothStep(benchmark::State& state) { fallCloth<KitCloth>(state); }
void BM_BulletSoftBodyClothStep(benchmark::State& state) { fallCloth<BulletCloth>(state); }

const bool kPaired = RegisterBenchRatio("BM_KitClothStep", "BM_BulletSoftBodyClothStep");

}  // namespace

BENCHMARK(BM_KitClothStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletSoftBodyClothStep)->Unit(benchmark::kMillisecond);
