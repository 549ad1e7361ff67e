/*
 * Times calling one static managed method, Math.Abs on an int, through the engine's CallMethod and
 * through bare mono_runtime_invoke. Both benchmarks start Mono first, then find the method and box
 * the argument outside the timed loop, so only the call is measured. The registered ratio sets the
 * engine's call against the runtime's.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
MonoClass* MathClass()
{
    return mono_class_from_name(mono_get_corlib(), "System", "Math");
}

// System.Math.Abs(int): a one-parameter method every class library has.
MonoMethod* AbsOfInt32()
{
    // The iterator starts null and Mono advances it on each call. Abs is overloaded, so the name
    // alone is not enough: Abs(double) is passed over and the overload whose first parameter is
    // MONO_TYPE_I4 is returned.
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(MathClass(), &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), "Abs") != 0)
            continue;
        void* parameters = nullptr;
        MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &parameters);
        if (mono_type_get_type(parameter) == MONO_TYPE_I4)
            return method;
    }
    return nullptr;
}

MonoObject* BoxedArgument()
{
    int value = -7;
    return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
}

void BM_CallMethodBoxedInt32(benchmark::State& state)
{
    StartedMonoManager();
    MonoClass* math = MathClass();
    MonoMethod* method = AbsOfInt32();
    MonoObject* argument = BoxedArgument();
    for (auto _ : state)
        benchmark::DoNotOptimize(CallMethod(math, nullptr, method, argument, nullptr));
}

void BM_MonoRuntimeInvokeInt32(benchmark::State& state)
{
    StartedMonoManager();
    MonoMethod* method = AbsOfInt32();
    MonoObject* argument = BoxedArgument();
    // mono_runtime_invoke takes a value-type argument as a pointer to the raw value, so the box is
    // opened once here.
    void* params[] = {mono_object_unbox(argument)};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, params, &exception));
    }
}
} // namespace

BENCHMARK(BM_CallMethodBoxedInt32);
BENCHMARK(BM_MonoRuntimeInvokeInt32);

const bool kCallMethodRatioRegistered = RegisterBenchRatio("BM_CallMethodBoxedInt32", "BM_MonoRuntimeInvokeInt32");
