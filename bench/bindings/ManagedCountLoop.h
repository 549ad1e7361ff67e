#pragma once

#include <initializer_list>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Mono/MonoIncludes.h"

// Times loops' static method name(objects..., int count), one call per
// iteration, as count items: the C# side of a managed-against-native pair.
inline void RunManagedCountLoop(benchmark::State& state, MonoClass* loops, const char* name, int count,
                                std::initializer_list<MonoObject*> objects = {})
{
    std::vector<void*> arguments(objects.begin(), objects.end());
    arguments.push_back(&count);
    MonoMethod* method = mono_class_get_method_from_name(loops, name, static_cast<int>(arguments.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, arguments.data(), nullptr));
    state.SetItemsProcessed(state.iterations() * count);
}
