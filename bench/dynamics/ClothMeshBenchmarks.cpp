// InteractiveCloth::ProcessMeshData bringing 4,000 render vertices up to date
// from the simulated ones, against the least that can cost: a plain indexed
// copy of the same positions and normals through the same kind of map.

#include <benchmark/benchmark.h>

#include <vector>

#include "External/physicskit/Scene.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "bench/dynamics/PhysicsPiles.h"
#include "bench/support/BenchRatios.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"

namespace
{
using namespace physics_bench;

constexpr int kMeshID = 1;
// 40 x 25 quads with their own four corners each: 4,000 render vertices
// welded to 41 x 26 simulated ones; each quad maps its own texture square.
constexpr int kQuadsX = 40;
constexpr int kQuadsZ = 25;
constexpr int kRenderVertices = kQuadsX * kQuadsZ * 4;

// Simulated vertices are numbered row by row, 41 to a row. The last one is CornerOf(40, 25) = 25 *
// 41 + 40 = 1,065.
int CornerOf(int x, int z) { return z * (kQuadsX + 1) + x; }

// The simulated vertex each render vertex shows, quad by quad.
std::vector<std::uint32_t> RenderToSimulation()
{
    std::vector<std::uint32_t> map;
    for (int z = 0; z < kQuadsZ; ++z)
        for (int x = 0; x < kQuadsX; ++x)
            for (int corner = 0; corner < 4; ++corner)
                map.push_back(static_cast<std::uint32_t>(CornerOf(x + (corner & 1), z + (corner >> 1))));
    return map;
}

void AddSeamedGrid(FakePhysicsMeshes& meshes)
{
    FakePhysicsMeshes::Mesh& mesh = meshes.meshes[kMeshID];
    for (int z = 0; z < kQuadsZ; ++z)
        for (int x = 0; x < kQuadsX; ++x)
        {
            // Taken before this quad's corners are appended, so it is the index of the first of
            // them.
            const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                // Adjoining quads compute a shared corner from the same integers, so the positions
                // are identical and can be welded. The texture coordinates differ there, which is
                // what keeps the render vertices apart.
                mesh.vertices.push_back(Vector3f(float(x + (corner & 1)) * 0.1f, 0, float(z + (corner >> 1)) * 0.1f));
                mesh.texCoords[0].push_back(Vector2f(float(corner & 1), float(corner >> 1)));
            }
            // Both triangles are wound so that their edge cross product points along +y, in
            // agreement with the normals below.
            mesh.indices.insert(mesh.indices.end(), {first, first + 2, first + 1, first + 1, first + 2, first + 3});
        }
    mesh.normals.assign(mesh.vertices.size(), Vector3f(0, 1, 0));
}

void BM_ClothProcessMeshData(benchmark::State& state)
{
    StartEngineWithPhysics();
    FakePhysicsMeshes meshes;
    AddSeamedGrid(meshes);
    GameObject& object = CreateGameObject("cloth", {"Transform", "InteractiveCloth"});
    auto* cloth = object.QueryComponent<InteractiveCloth>();
    cloth->SetMesh(kMeshID);
    // One step is simulated and waited for before timing starts, so every iteration processes the
    // same simulation result.
    GetDynamicsScene()->simulate(kStep);
    GetDynamicsScene()->fetchResults(physicskit::RigidBodyFinished, true);
    // A smaller count would mean the cloth draws fewer vertices than the baseline copies, and the
    // ratio would compare unequal work. After SkipWithError the timed loop does not run, but the
    // clean-up below still does.
    if (cloth->GetDrawnVertices().size() < kRenderVertices)
        state.SkipWithError("the cloth does not draw from a render layout");
    for (auto _ : state)
    {
        cloth->ProcessMeshData();
        benchmark::DoNotOptimize(cloth->GetDrawnVertices().data());
        // Makes the compiler treat the written vertices as read, so no iteration's writes can be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRenderVertices);
    DestroyObjectImmediately(&object);
}

void BM_IndexedRenderCopy(benchmark::State& state)
{
    const std::vector<std::uint32_t> map = RenderToSimulation();
    // 41 x 26 = 1,066 entries, one for each index the map can hold. The values are arbitrary, as
    // only the copying is timed.
    const std::vector<Vector3f> simulatedVertices((kQuadsX + 1) * (kQuadsZ + 1), Vector3f(1, 2, 3));
    const std::vector<Vector3f> simulatedNormals(simulatedVertices.size(), Vector3f(0, 1, 0));
    // Sized in advance, so the loop does nothing but indexed loads and stores.
    std::vector<Vector3f> vertices(kRenderVertices);
    std::vector<Vector3f> normals(kRenderVertices);
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < map.size(); ++i)
        {
            vertices[i] = simulatedVertices[map[i]];
            normals[i] = simulatedNormals[map[i]];
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRenderVertices);
}

const bool kPaired = RegisterBenchRatio("BM_ClothProcessMeshData", "BM_IndexedRenderCopy");
} // namespace

BENCHMARK(BM_ClothProcessMeshData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexedRenderCopy)->Unit(benchmark::kMicrosecond);
