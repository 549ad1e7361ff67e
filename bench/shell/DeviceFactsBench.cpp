// The screen manager turning between portrait and landscape (size swap,
// window rectangle, three preference writes into the user defaults) against
// the same three user-defaults writes made directly; and the cached device
// facts (generation, language, unique identifier) against reading three
// stored values of the same types.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/foundation/Value.h"
#include "PlatformDependent/iPhonePlayer/ApplicationImpl.h"
#include "PlatformDependent/iPhonePlayer/DeviceIdentity.h"
#include "PlatformDependent/iPhonePlayer/LinkAddress.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/UserDefaultsPlayerPrefs.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "bench/support/BenchRatios.h"

namespace
{
// A defaults file of the benchmark's own, removed once the defaults wrote it at their end.
class BenchDefaults
{
public:
    explicit BenchDefaults(const char* name)
        : m_Path((std::filesystem::temp_directory_path() / name).string()), m_Defaults(m_Path)
    {
    }
    ~BenchDefaults()
    {
        // Member destructors run after this body, so without the reset the defaults would write
        // their file after the removal and leave it behind.
        m_Defaults.reset();
        // The error_code overload reports a failed removal here instead of throwing out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove(m_Path, ignored);
    }
    foundation::UserDefaults& Get() { return *m_Defaults; }

private:
    std::string m_Path;
    // Declared after m_Path because members are initialised in declaration order and the
    // constructor passes m_Path to it. The optional allows it to be destroyed early.
    std::optional<foundation::UserDefaults> m_Defaults;
};

void BM_SetScreenOrientationToggle(benchmark::State& state)
{
    // Declared first so that it outlives the preferences and the screen manager built after it.
    BenchDefaults defaults("quorva-bench-orientation.json");
    UserDefaultsPlayerPrefs preferences(defaults.Get());
    SetPlayerPrefsStore(&preferences);
    ScreenManagerIPhone screen;
    screen.SetResolution(640, 960, true, ScreenManagerIPhone::kRefreshRate);
    int orientation = 1;
    for (auto _ : state)
    {
        // Starting from 1, the passes set 3, 1, 3 and so on, so no pass repeats the orientation
        // set by the one before.
        orientation = orientation == 1 ? 3 : 1;
        screen.SetScreenOrientation(orientation);
        benchmark::DoNotOptimize(screen.GetWidth());
    }
    // The store is a local of this function, so the global pointer is cleared before it goes out
    // of scope.
    SetPlayerPrefsStore(nullptr);
    state.SetItemsProcessed(state.iterations());
}

void BM_ThreeUserDefaultsWrites(benchmark::State& state)
{
    BenchDefaults benchDefaults("quorva-bench-writes.json");
    foundation::UserDefaults& defaults = benchDefaults.Get();
    bool portrait = true;
    for (auto _ : state)
    {
        // The first pass writes 960 x 640 and the second 640 x 960, so width and height change on
        // every pass while the third value stays 1.
        portrait = !portrait;
        defaults.setObject("Screenmanager Resolution Width", foundation::Value(portrait ? 640 : 960));
        defaults.setObject("Screenmanager Resolution Height", foundation::Value(portrait ? 960 : 640));
        defaults.setObject("Screenmanager Is Fullscreen mode", foundation::Value(1));
    }
    state.SetItemsProcessed(state.iterations());
}

LinkAddressStatus ReadBenchLinkAddress(const std::string&, LinkAddress& address)
{
    // A fixed address keeps the result independent of the machine's network hardware.
    address = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    return LinkAddressStatus::kRead;
}

void BM_CachedDeviceFacts(benchmark::State& state)
{
    SetLinkAddressReader(&ReadBenchLinkAddress);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GetDeviceGeneration());
        benchmark::DoNotOptimize(ApplicationImpl::GetSystemLanguage());
        // The string is built and destroyed inside the loop, so that cost is counted, as it is for
        // the copy in the baseline.
        std::string identifier = GetDeviceUniqueIdentifier();
        benchmark::DoNotOptimize(identifier);
    }
    SetLinkAddressReader(nullptr);
    state.SetItemsProcessed(state.iterations());
}

void BM_ReadThreeStoredValues(benchmark::State& state)
{
    int generation = 11;
    int language = 10;
    std::string identifier = "64ef59ed159b1cfd56057da3b82a7677";
    // Makes the compiler treat the text as unknown. At 32 characters it exceeds the in-place
    // buffer of the common std::string implementations, so each copy below also allocates.
    benchmark::DoNotOptimize(identifier);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(generation);
        benchmark::DoNotOptimize(language);
        std::string copy = identifier;
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SetScreenOrientationToggle);
BENCHMARK(BM_ThreeUserDefaultsWrites);
// The fixed count gives both sides the same number of passes and spreads any first-call cost
// thinly: 1 ms of setup adds 1 ns per pass.
BENCHMARK(BM_CachedDeviceFacts)->Iterations(1000000);
BENCHMARK(BM_ReadThreeStoredValues)->Iterations(1000000);
// The second pair is registered only when the first call returns true.
const bool kRegistered = RegisterBenchRatio("BM_SetScreenOrientationToggle", "BM_ThreeUserDefaultsWrites") &&
                         RegisterBenchRatio("BM_CachedDeviceFacts", "BM_ReadThreeStoredValues");
} // namespace
