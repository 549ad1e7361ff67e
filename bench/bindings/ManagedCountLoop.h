#pragma once

#include <benchmark/benchmark.h>

#include "Runtime/Mono/MonoIncludes.h"

// Times loops' static method name(int count), one call per iteration, as
// count items: the C# side of a managed-against-native pair.
inline void RunManagedCountLoop(benchmark::State& state, MonoClass* loops, const char* name, int count)
{
    MonoMethod* method = mono_class_get_method_from_name(loops, name, 1);
    void* arguments[] = {&count};
    for (auto _ : state)
        benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, arguments, nullptr));
    state.SetItemsProcessed(state.iterations() * count);
}
