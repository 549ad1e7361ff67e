/*
 * Times one simulated frame of a walking crowd through the engine's crowd manager and, beside it,
 * the crowd's own update alone, so that their ratio shows what the engine adds. Both benchmarks
 * build an AgentScene, which puts its own time manager in the global slot, gives the shared grid
 * mesh to the global crowd manager and works off the path searches before the timed loop starts.
 * Since that state is global, one scene has to be torn down before the next is built.
 */
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "bench/navigation/BenchNavWorld.h"
#include "bench/support/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kAgentCount = 100;
constexpr int kFramesPerSecond = 30;
// At 30 frames per second this is 10 simulated seconds. The fixed count makes both benchmarks time
// the same stretch of the walk, where counts picked by the library could differ.
constexpr int kFrames = 300;

// 100 agents on their game objects, sent across the benchmark grid mesh,
// with every path search done before the timed frames.
class AgentScene
{
public:
    AgentScene()
    {
        // A function-local static, so the engine starts once per process although each benchmark
        // constructs its own scene.
        static const bool started = [] {
            InitializeEngineNoGraphics();
            InitializeEngineGraphics();
            return true;
        }();
        (void)started;
        SetPlayingFlag(true);
        m_Time = static_cast<TimeManager*>(CreateObjectOfClass<TimeManager>(kMemNavigation, kCreateObjectDefault));
        // Every frame lasts exactly 1/30 s.
        m_Time->SetCaptureFramerate(kFramesPerSecond);
        m_PreviousTime = GetGlobalManager(kTimeManagerSlot);
        SetGlobalManager(kTimeManagerSlot, m_Time);

        m_Mesh = static_cast<NavMesh*>(CreateObjectOfClass<NavMesh>(kMemNavigation, kCreateObjectDefault));
        const navbench::World& world = navbench::world();
        m_Mesh->SetMeshData(world.blob.data(), world.blob.size());
        m_Mesh->Create();
        GetCrowdManager()->Initialize(m_Mesh->GetInternalNavMesh(), nullptr);

        // Points come in pairs, start then destination. The limit counts accepted agents, so a
        // refused pair is made up for by the next one until 100 are accepted or the points run
        // out.
        for (std::size_t i = 0; m_Agents.size() < kAgentCount && i + 1 < world.points.size(); i += 2)
            AddAgent(world.points[i], world.points[i + 1]);
        // The cap keeps a search that stays pending from hanging the setup.
        for (int frame = 0; frame < 2000 && PathsPending(); ++frame)
            Frame();
    }
    ~AgentScene()
    {
        // Agents go first, while their crowd still has its mesh; then the crowd is reset, and only
        // then is the mesh destroyed.
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        GetCrowdManager()->Initialize(nullptr, nullptr);
        DestroySingleObject(m_Mesh);
        SetGlobalManager(kTimeManagerSlot, m_PreviousTime);
        DestroySingleObject(m_Time);
    }
    AgentScene(const AgentScene&) = delete;
    AgentScene& operator=(const AgentScene&) = delete;

    int WalkingAgents() const { return static_cast<int>(m_Agents.size()); }

    // The crowd manager's frame: the crowd moves, then each agent takes its
    // new position and writes its Transform.
    void Frame()
    {
        m_Time->Update();
        GetCrowdManager()->Update();
    }

private:
    void AddAgent(const std::array<float, 3>& from, const std::array<float, 3>& to)
    {
        GameObject& object = CreateGameObjectWithHideFlags("agent", false, 0, {"Transform", "NavMeshAgent"});
        object.QueryComponent<Transform>()->SetPosition(Vector3f(from[0], from[1], from[2]));
        object.Activate();
        // Recorded before the test below, so the destructor also destroys objects whose agent got
        // no crowd slot or destination.
        m_Objects.push_back(&object);
        NavMeshAgent* agent = object.QueryComponent<NavMeshAgent>();
        if (agent->GetCrowdSlot() != NavMeshAgent::kNoSlot && agent->SetDestination(Vector3f(to[0], to[1], to[2])))
            m_Agents.push_back(agent);
    }
    bool PathsPending() const
    {
        for (const NavMeshAgent* agent : m_Agents)
            if (agent->IsPathPending())
                return true;
        return false;
    }

    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    NavMesh* m_Mesh = nullptr;
    std::vector<GameObject*> m_Objects;
    std::vector<NavMeshAgent*> m_Agents;
};

void BM_CrowdManagerUpdateWithAgents(benchmark::State& state)
{
    AgentScene scene;
    for (auto _ : state)
        scene.Frame();
    state.counters["agents"] = scene.WalkingAgents();
}
BENCHMARK(BM_CrowdManagerUpdateWithAgents)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The baseline: the same agents, only the crowd's own update.
void BM_CrowdManagerUpdateWithAgents_CrowdBaseline(benchmark::State& state)
{
    AgentScene scene;
    dtCrowd& crowd = *GetCrowdManager()->GetCrowd();
    MirunContext context;
    // The time manager is not ticked here, so the 1/30 s step is passed in directly.
    for (auto _ : state)
        crowd.update(1.0f / kFramesPerSecond, nullptr, &context);
}
BENCHMARK(BM_CrowdManagerUpdateWithAgents_CrowdBaseline)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Initialising this constant runs the registration at program start. The names are plain strings,
// so renaming a benchmark function means changing them here by hand.
const bool kRatiosRegistered =
    RegisterBenchRatio("BM_CrowdManagerUpdateWithAgents", "BM_CrowdManagerUpdateWithAgents_CrowdBaseline");
} // namespace
