#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Threads/JobScheduler.h"
#include "bench/support/BenchRatios.h"

// One particle system of 100,000 particles stepped once by UpdateList, with
// gravity and a velocity-over-lifetime curve in its polynomial form. The
// baseline is a plain loop over a copy of the same structure of arrays doing
// the same arithmetic (gravity, the polynomial per axis, integration,
// lifetime and the kill by swap), so the ratio is what the system's module
// passes, bookkeeping and bounds cost on top. Then eight systems of 20,000
// particles updated with jobs on four workers against the same update run
// inline, and, to show what the machine gives that split, the plain loop over
// copies of the same eight systems on four plain threads against it inline.
namespace
{
constexpr std::size_t kLargeSystem = 100000;
constexpr std::size_t kSmallSystem = 20000;
constexpr int kSystemCount = 8;
constexpr float kStep = 0.025f;
// Long enough that nothing dies during the runs, short enough that the age moves.
constexpr float kLifetime = 1e5f;

void MakeVelocityCurve(MinMaxCurve& curve, float middle)
{
    curve.GetMaxCurve().AddKey(KeyframeTpl<float>(0.5f, middle));
    curve.SetState(kMinMaxCurveCurve);
}

ParticleSystem& MakeSystem(std::size_t particles)
{
    static const bool engine = InitializeEngineNoGraphics();
    (void)engine;
    GameObject& gameObject = CreateGameObjectWithHideFlags("particles", true, 0, {"Transform", "ParticleSystem"});
    ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
    system.GetShapeModule().SetEnabled(false);
    system.GetEmissionModule().SetEnabled(false);
    system.GetInitialModule().SetMaxNumParticles(static_cast<int>(particles));
    system.SetGravityModifier(1.0f);
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.SetEnabled(true);
    MakeVelocityCurve(velocity.x, 2.0f);
    MakeVelocityCurve(velocity.y, -1.0f);
    MakeVelocityCurve(velocity.z, 0.5f);

    std::vector<ParticleSystemParticle> records(particles, ParticleSystemParticle{});
    for (std::size_t i = 0; i < particles; ++i)
    {
        ParticleSystemParticle& p = records[i];
        p.position = Vector3f(static_cast<float>(i % 97), 0.0f, static_cast<float>(i % 89));
        p.velocity = Vector3f(1.0f, 2.0f, 0.5f);
        p.size = 1.0f;
        p.startLifetime = kLifetime;
        p.lifetime = kLifetime - static_cast<float>(i % 1000);
        p.randomValue = static_cast<float>(i % 1024) / 1024.0f;
    }
    system.SetParticles(records.data(), records.size());
    system.Play(false);
    return system;
}

ParticleSystem& LargeSystem()
{
    static ParticleSystem& system = MakeSystem(kLargeSystem);
    return system;
}

void BM_ParticleSystemUpdateList(benchmark::State& state)
{
    ParticleSystem* system = &LargeSystem();
    for (auto _ : state)
    {
        ParticleSystem::UpdateList(&system, 1, kStep, false, nullptr);
        benchmark::DoNotOptimize(system->GetParticleBuffer().position.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(system->GetParticleCount()));
}

// The velocity curves and the gravity step the plain loop applies.
struct PlainStepInputs
{
    PolynomialCurve curves[3];
    Vector3f gravity;
};

PlainStepInputs MakePlainStepInputs(ParticleSystem& system)
{
    PlainStepInputs inputs;
    const VelocityModule& velocity = system.GetVelocityModule();
    inputs.curves[0].Build(velocity.x.GetMaxCurve(), velocity.x.GetScalar());
    inputs.curves[1].Build(velocity.y.GetMaxCurve(), velocity.y.GetScalar());
    inputs.curves[2].Build(velocity.z.GetMaxCurve(), velocity.z.GetScalar());
    inputs.gravity = system.GetInitialModule().GetGravity(system.GetReadOnlyState(), system.GetState()) * kStep;
    return inputs;
}

// The plain loop's step over one structure of arrays: lifetime and kill by
// swap, gravity, the three polynomials, integration.
void StepPlainSoA(ParticleSystemParticles& ps, const PlainStepInputs& inputs)
{
    const PolynomialCurve(&curves)[3] = inputs.curves;
    const Vector3f gravity = inputs.gravity;
    std::size_t count = ps.GetParticleCount();
    for (std::size_t i = 0; i < count;)
    {
        ps.lifetime[i] -= kStep;
        if (ps.lifetime[i] < 0.0f)
        {
            ps.CopyParticle(i, --count);
            continue;
        }
        const float age = (ps.startLifetime[i] - ps.lifetime[i]) / ps.startLifetime[i];
        ps.velocity[i] = ps.velocity[i] + gravity;
        ps.animatedVelocity[i] = Vector3f(curves[0].Evaluate(age), curves[1].Evaluate(age), curves[2].Evaluate(age));
        ps.position[i] = ps.position[i] + kStep * (ps.velocity[i] + ps.animatedVelocity[i]);
        ps.rotation[i] += kStep * ps.angularVelocity[i];
        ++i;
    }
    ps.ResizeParticles(count);
}

void BM_PlainSoAParticleStep(benchmark::State& state)
{
    ParticleSystem& system = LargeSystem();
    ParticleSystemParticles ps = system.GetParticleBuffer();
    const PlainStepInputs inputs = MakePlainStepInputs(system);
    for (auto _ : state)
    {
        StepPlainSoA(ps, inputs);
        benchmark::DoNotOptimize(ps.position.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ps.GetParticleCount()));
}

std::vector<ParticleSystem*>& SmallSystems()
{
    static std::vector<ParticleSystem*> systems = [] {
        std::vector<ParticleSystem*> made;
        for (int i = 0; i < kSystemCount; ++i)
            made.push_back(&MakeSystem(kSmallSystem));
        return made;
    }();
    return systems;
}

void UpdateSmallSystems(benchmark::State& state, JobScheduler& jobs)
{
    std::vector<ParticleSystem*>& systems = SmallSystems();
    for (auto _ : state)
    {
        ParticleSystem::UpdateList(systems.data(), systems.size(), kStep, false, &jobs);
        benchmark::DoNotOptimize(systems[0]->GetParticleBuffer().position.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSmallSystem * kSystemCount));
}

void BM_EightSystemsOnFourWorkers(benchmark::State& state)
{
    JobScheduler jobs(4);
    UpdateSmallSystems(state, jobs);
}

void BM_EightSystemsInline(benchmark::State& state)
{
    JobScheduler jobs(0);
    UpdateSmallSystems(state, jobs);
}

// Copies of the eight systems' particles for the plain loop.
std::vector<ParticleSystemParticles> SmallSystemCopies()
{
    std::vector<ParticleSystemParticles> copies;
    for (ParticleSystem* system : SmallSystems())
        copies.push_back(system->GetParticleBuffer());
    return copies;
}

// Four plain threads and the calling one take the copies from a shared
// counter, as the scheduler's workers and its waiting thread take jobs, but
// with nothing of the scheduler: one broadcast wakes the helpers for a round,
// nothing is allocated or locked. What this leaves of the inline time is what
// the machine gives eight such steps side by side.
class PlainStepCrew
{
public:
    PlainStepCrew(int helpers, std::vector<ParticleSystemParticles>& copies, const PlainStepInputs& inputs)
        : m_Copies(copies), m_Inputs(inputs)
    {
        for (int i = 0; i < helpers; ++i)
            m_Helpers.emplace_back([this] { Help(); });
    }

    ~PlainStepCrew()
    {
        m_Quit.store(true);
        m_Round.fetch_add(1);
        m_Round.notify_all();
        for (std::thread& helper : m_Helpers)
            helper.join();
    }

    PlainStepCrew(const PlainStepCrew&) = delete;
    PlainStepCrew& operator=(const PlainStepCrew&) = delete;

    void StepAll()
    {
        m_Next.store(0);
        m_Finished.store(0);
        m_Round.fetch_add(1);
        m_Round.notify_all();
        StepCopiesLeft();
        const int helpers = static_cast<int>(m_Helpers.size());
        for (int finished = m_Finished.load(); finished < helpers; finished = m_Finished.load())
            m_Finished.wait(finished);
    }

private:
    void StepCopiesLeft()
    {
        for (std::size_t i = m_Next.fetch_add(1); i < m_Copies.size(); i = m_Next.fetch_add(1))
            StepPlainSoA(m_Copies[i], m_Inputs);
    }

    void Help()
    {
        for (int seen = 0;;)
        {
            m_Round.wait(seen);
            seen = m_Round.load();
            if (m_Quit.load())
                return;
            StepCopiesLeft();
            m_Finished.fetch_add(1);
            m_Finished.notify_one();
        }
    }

    std::vector<ParticleSystemParticles>& m_Copies;
    const PlainStepInputs& m_Inputs;
    std::atomic<int> m_Round{0};
    std::atomic<std::size_t> m_Next{0};
    std::atomic<int> m_Finished{0};
    std::atomic<bool> m_Quit{false};
    std::vector<std::thread> m_Helpers;
};

void StepSmallSystemCopies(benchmark::State& state, int helpers)
{
    std::vector<ParticleSystemParticles> copies = SmallSystemCopies();
    const PlainStepInputs inputs = MakePlainStepInputs(*SmallSystems()[0]);
    PlainStepCrew crew(helpers, copies, inputs);
    for (auto _ : state)
    {
        crew.StepAll();
        benchmark::DoNotOptimize(copies[0].position.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSmallSystem * kSystemCount));
}

void BM_EightPlainStepsOnFourThreads(benchmark::State& state) { StepSmallSystemCopies(state, 4); }

void BM_EightPlainStepsInline(benchmark::State& state) { StepSmallSystemCopies(state, 0); }

const bool kPairedUpdate = RegisterBenchRatio("BM_ParticleSystemUpdateList", "BM_PlainSoAParticleStep");
const bool kPairedJobs = RegisterBenchRatio("BM_EightSystemsOnFourWorkers", "BM_EightSystemsInline");
const bool kPairedPlainThreads = RegisterBenchRatio("BM_EightPlainStepsOnFourThreads", "BM_EightPlainStepsInline");
} // namespace

BENCHMARK(BM_ParticleSystemUpdateList);
BENCHMARK(BM_PlainSoAParticleStep);
BENCHMARK(BM_EightSystemsOnFourWorkers)->UseRealTime();
BENCHMARK(BM_EightSystemsInline)->UseRealTime();
BENCHMARK(BM_EightPlainStepsOnFourThreads)->UseRealTime();
BENCHMARK(BM_EightPlainStepsInline)->UseRealTime();
