// A 1,000-entry user info (text and Int32 values) converted from a script's
// Hashtable to the platform's dictionary and back, against the least the
// round trip has to do: the same managed string creations, boxings and
// Hashtable.Add calls made from C++, plus a copy of the same dictionary.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Frameworks/foundation/Value.h"
#include "PlatformDependent/iPhonePlayer/UserInfoConversion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kEntries = 1000;

// Even entries hold text and odd ones hold integers, 500 of each: i = 0 gives "key0" with
// "value0", i = 1 gives "key1" with the integer 1.
foundation::Dictionary MakeUserInfo()
{
    foundation::Dictionary info;
    for (int i = 0; i < kEntries; ++i)
    {
        std::string key = "key" + std::to_string(i);
        if (i % 2 == 0)
            info.set(std::move(key), foundation::Value(std::string("value") + std::to_string(i)));
        else
            info.set(std::move(key), foundation::Value(i));
    }
    return info;
}

// mono_object_new only allocates the object. The Hashtable is usable once mono_runtime_object_init
// has run its parameterless constructor, so both calls are needed before any Add.
MonoObject* NewHashtable()
{
    MonoClass* klass = FindClassInCorlib("System.Collections", "Hashtable");
    MonoObject* table = mono_object_new(mono_domain_get(), klass);
    mono_runtime_object_init(table);
    return table;
}

void BM_UserInfoRoundTrip(benchmark::State& state)
{
    // The runtime has to be running before the first Hashtable is made. Starting it and building
    // the script's table happen before the loop and are not timed.
    StartedMonoManager();
    MonoObject* script = ConvertPlatformDictionaryToHashtable(MakeUserInfo());
    for (auto _ : state)
    {
        foundation::Dictionary platform = ConvertManagedDictionaryToPlatform(script);
        benchmark::DoNotOptimize(ConvertPlatformDictionaryToHashtable(platform));
    }
    // An entry counts once per round trip although it is converted in both directions, which
    // matches how the baseline counts its entries.
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_UserInfoManagedCallsAndCopy(benchmark::State& state)
{
    StartedMonoManager();
    const foundation::Dictionary info = MakeUserInfo();
    // Looked up once, by name and parameter count, so that the loop pays for the Add calls but not
    // for finding the method.
    MonoMethod* add = mono_class_get_method_from_name(FindClassInCorlib("System.Collections", "Hashtable"), "Add", 2);
    for (auto _ : state)
    {
        // Stands for the platform dictionary that the round trip builds. DoNotOptimize keeps the
        // otherwise unused copy from being dropped.
        foundation::Dictionary copy = info;
        benchmark::DoNotOptimize(copy);
        MonoObject* table = NewHashtable();
        for (const auto& [key, value] : info)
        {
            MonoObject* managedValue = nullptr;
            if (const std::string* text = value.string())
                managedValue = reinterpret_cast<MonoObject*>(StdStringToManaged(*text));
            else
            {
                std::int32_t number = static_cast<std::int32_t>(value.integerValue());
                managedValue = mono_value_box(mono_domain_get(), mono_get_int32_class(), &number);
            }
            // Mono takes reference-type arguments as the object pointers themselves. Hashtable.Add
            // declares both parameters as object, which is why the integer had to be boxed above.
            void* arguments[] = {StdStringToManaged(key), managedValue};
            mono_runtime_invoke(add, table, arguments, nullptr);
        }
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(BM_UserInfoRoundTrip);
BENCHMARK(BM_UserInfoManagedCallsAndCopy);
const bool kRegistered = RegisterBenchRatio("BM_UserInfoRoundTrip", "BM_UserInfoManagedCallsAndCopy");
} // namespace
