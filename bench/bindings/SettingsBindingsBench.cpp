// A preference read from C# against the player's store read natively with
// the same key, and a quality-level field from C# against an empty internal
// call of the same shape, in the same run; the preference loop also against
// an empty internal call of its shape, for the call's own cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Frameworks/foundation/UserDefaults.h"
#include "PlatformDependent/iPhonePlayer/UserDefaultsPlayerPrefs.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

int EmptyPreference(MonoString*, int)
{
    return 0;
}

int EmptyLevelField()
{
    return 0;
}

// The player's store over user defaults in a folder of the run's own, "k"
// holding an integer. Nothing is saved, so the folder goes at once.
PlayerPrefsStore& Store()
{
    static UserDefaultsPlayerPrefs* store = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "quorva-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            std::abort();
        auto* defaults = new foundation::UserDefaults(folder + "/defaults.json");
        std::filesystem::remove(folder);
        auto* made = new UserDefaultsPlayerPrefs(*defaults);
        made->WriteInt("k", 3);
        SetPlayerPrefsStore(made);
        return made;
    }();
    return *store;
}

void InstallQualitySettings()
{
    auto* settings =
        static_cast<QualitySettings*>(CreateObjectOfClass<QualitySettings>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(settings);
    settings->Reset();
    SetGlobalManager(kQualitySettingsSlot, settings);
}

MonoClass* Loops()
{
    static MonoClass* loops = [] {
        MonoManager& manager = StartedMonoManager();
        Store();
        InstallQualitySettings();
        RegisterInternalCall<&EmptyPreference>("SettingsLoops::EmptyPreference");
        RegisterInternalCall<&EmptyLevelField>("SettingsLoops::EmptyLevelField");
        return manager.FindClassInAssemblies("SettingsLoops", "");
    }();
    return loops;
}

void BM_ManagedPlayerPrefsGetInt(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadPreference", kCallsPerLoop);
}
void BM_PlayerPrefsGetIntEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadEmptyPreference", kCallsPerLoop);
}
void BM_NativePlayerPrefsGetInt(benchmark::State& state)
{
    PlayerPrefsStore& store = Store();
    const std::string key = "k";
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
        {
            int value = 0;
            benchmark::DoNotOptimize(store.ReadInt(key, value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void BM_PixelLightCount(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadPixelLightCount", kCallsPerLoop);
}
void BM_PixelLightCountEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadEmptyLevelField", kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedPlayerPrefsGetInt);
BENCHMARK(BM_PlayerPrefsGetIntEmpty);
BENCHMARK(BM_NativePlayerPrefsGetInt);
BENCHMARK(BM_PixelLightCount);
BENCHMARK(BM_PixelLightCountEmpty);

const bool kPreferenceRatioRegistered =
    RegisterBenchRatio("BM_ManagedPlayerPrefsGetInt", "BM_NativePlayerPrefsGetInt");
const bool kEmptyPreferenceRatioRegistered =
    RegisterBenchRatio("BM_PlayerPrefsGetIntEmpty", "BM_NativePlayerPrefsGetInt");
const bool kPixelLightRatioRegistered = RegisterBenchRatio("BM_PixelLightCount", "BM_PixelLightCountEmpty");
