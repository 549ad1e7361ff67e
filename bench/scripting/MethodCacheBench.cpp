/*
 * Times getting the method for one message from a MonoScript by slot number, against asking Mono
 * for it by name. Both benchmarks use the class that ListenerClass finds, which also starts Mono,
 * and the slot is worked out once before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr const char* kMessageName = "OnJointBreak";

MonoClass* ListenerClass()
{
    return StartedMonoManager().FindClassInAssemblies("PlainBehaviour", "");
}

// Engine messages are numbered after the kScriptMessageSlotCount script slots, so the message at
// index 2 has slot kScriptMessageSlotCount + 2. The result is -1 when no message has the name.
int MessageSlot()
{
    const MessageHandler& messages = GetMessageHandler();
    for (int j = 0; j < messages.GetMessageCount(); ++j)
    {
        if (std::strcmp(messages.GetMessageIdentifier(j).messageName, kMessageName) == 0)
            return kScriptMessageSlotCount + j;
    }
    return -1;
}

// The method a message reaches, read from the script's cache.
void BM_MethodCacheMessageSlot(benchmark::State& state)
{
    MonoClass* listener = ListenerClass();
    auto* script = static_cast<MonoScript*>(CreateObjectOfClass<MonoScript>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(script);
    script->SetClass(listener);
    const int slot = MessageSlot();
    for (auto _ : state)
        benchmark::DoNotOptimize(script->GetMethod(slot));
    DestroyObjectLocked(script);
}

// The same method looked up by name on every call.
void BM_MonoClassGetMethodFromName(benchmark::State& state)
{
    MonoClass* listener = ListenerClass();
    // A parameter count of -1 makes Mono match on the name alone.
    for (auto _ : state)
        benchmark::DoNotOptimize(mono_class_get_method_from_name(listener, kMessageName, -1));
}
} // namespace

BENCHMARK(BM_MethodCacheMessageSlot);
BENCHMARK(BM_MonoClassGetMethodFromName);

const bool kMethodCacheRatioRegistered =
    RegisterBenchRatio("BM_MethodCacheMessageSlot", "BM_MonoClassGetMethodFromName");
