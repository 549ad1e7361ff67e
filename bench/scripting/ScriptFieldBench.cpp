/*
 * Times serializing the fields of 1000 script instances against the same fields declared in a
 * native struct. ScriptedObjects and NativeObjects build the two sets once, and WriteAll and
 * ReadAll run a caller's function over a memory stream. TransferScripted and TransferNative are
 * templates over the transfer type, so the same walk serves writing and reading. The read
 * benchmarks first write a buffer outside the timed loop and then read it back into the same
 * objects. A further benchmark stores only the managed strings.
 */
#include <benchmark/benchmark.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/ManagedRuntimeRegion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kObjectCount = 1000;

// The benchmark script's fields as a native class would declare them.
struct NativeFields
{
    int first = 1;
    int second = 2;
    int third = 3;
    float speed = 1.5f;
    float weight = 2.5f;
    bool active = true;
    Vector3f position;
    std::string label = "eightchr";

    // The order of these calls is the layout of the stream, and it serves both directions, so a
    // field moved here moves for the write and the read alike. The names and order should stay in
    // step with the script class, or the two sides no longer do the same work.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
        transfer.Transfer(third, "third");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(active, "active");
        // The bool before this takes less room than the numbers around it, so the stream is
        // aligned again before the vector.
        transfer.Align();
        transfer.Transfer(position, "position");
        transfer.Transfer(label, "label");
    }
};

const std::vector<MonoBehaviour*>& ScriptedObjects()
{
    static const std::vector<MonoBehaviour*> behaviours = [] {
        MonoClass* klass = StartedMonoManager().FindClassInAssemblies("BenchFields", "");
        auto* script = static_cast<MonoScript*>(CreateObjectOfClass<MonoScript>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(script);
        // The behaviours all share this one script, so its class is set before the first of them
        // receives it.
        script->SetClass(klass);
        std::vector<MonoBehaviour*> made;
        for (int i = 0; i < kObjectCount; ++i)
        {
            auto* behaviour =
                static_cast<MonoBehaviour*>(CreateObjectOfClass<MonoBehaviour>(kMemBaseObject, kCreateObjectDefault));
            Object::AllocateInstanceID(behaviour);
            behaviour->SetScript(script);
            made.push_back(behaviour);
        }
        return made;
    }();
    return behaviours;
}

std::vector<NativeFields>& NativeObjects()
{
    static std::vector<NativeFields> objects(kObjectCount);
    return objects;
}

// Runs the given function on a transfer that writes into a fresh buffer. Each call starts from an
// empty buffer, so the cost of growing it is part of both write benchmarks.
template <class EachObject> dynamic_array<std::uint8_t> WriteAll(EachObject&& each)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter cache(buffer);
    StreamedWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(cache);
    each(transfer);
    // The writer is a cached one, so it is finished after the last object and before the buffer is
    // handed back.
    transfer.GetCachedWriter().FinishWriting();
    return buffer;
}

// Each call makes a new reader that starts at offset 0 and covers the whole buffer, so the same
// bytes can be read again in every iteration. The function must transfer the same fields in the
// same order as the one that wrote them.
template <class EachObject> void ReadAll(dynamic_array<std::uint8_t>& bytes, EachObject&& each)
{
    MemoryCacheReader cache(bytes);
    StreamedReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    each(transfer);
    transfer.GetCachedReader().End();
}

template <class TransferFunction> void TransferScripted(TransferFunction& transfer)
{
    for (MonoBehaviour* behaviour : ScriptedObjects())
        TransferScriptInstance(transfer, behaviour->GetInstance(), behaviour->GetScriptClass());
}

template <class TransferFunction> void TransferNative(TransferFunction& transfer)
{
    for (NativeFields& object : NativeObjects())
        object.Transfer(transfer);
}

// Checks only the first behaviour, which stands for the rest because they share one script. On
// failure the benchmark is marked as skipped, and the caller must return before its timed loop.
bool HasInstances(benchmark::State& state)
{
    if (ScriptedObjects().front()->GetInstance() != nullptr)
        return true;
    state.SkipWithError("the benchmark script has no instance");
    return false;
}

void BM_ScriptFieldsWrite(benchmark::State& state)
{
    if (!HasInstances(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteAll([](StreamedWriteTransfer& transfer) { TransferScripted(transfer); }));
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_NativeFieldsWrite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteAll([](StreamedWriteTransfer& transfer) { TransferNative(transfer); }));
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_ScriptFieldsRead(benchmark::State& state)
{
    if (!HasInstances(state))
        return;
    // The bytes come from the script side itself, so the read meets exactly the layout that its
    // own field walk produced.
    dynamic_array<std::uint8_t> bytes =
        WriteAll([](StreamedWriteTransfer& transfer) { TransferScripted(transfer); });
    for (auto _ : state)
        ReadAll(bytes, [](StreamedReadTransfer& transfer) { TransferScripted(transfer); });
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_NativeFieldsRead(benchmark::State& state)
{
    dynamic_array<std::uint8_t> bytes = WriteAll([](StreamedWriteTransfer& transfer) { TransferNative(transfer); });
    for (auto _ : state)
        ReadAll(bytes, [](StreamedReadTransfer& transfer) { TransferNative(transfer); });
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
// What a read must do for the string field alone, the engine's walk left out:
// one runtime region, a new managed string of the stored text and its store
// through the write barrier, per behaviour. Its ratio to the native read is
// the floor any script-field read stays above.
void BM_ManagedStringFieldStores(benchmark::State& state)
{
    if (!HasInstances(state))
        return;
    // One lookup serves every behaviour, as they share a class. For a field of a class, Mono
    // counts the offset from the start of the object, header included, so it is added straight to
    // the instance's address.
    MonoClassField* label = mono_class_get_field_from_name(ScriptedObjects().front()->GetScriptClass(), "label");
    const std::uint32_t offset = mono_field_get_offset(label);
    const std::string text = NativeObjects().front().label;
    for (auto _ : state)
    {
        for (MonoBehaviour* behaviour : ScriptedObjects())
        {
            MonoObject* instance = behaviour->GetInstance();
            // The region is entered anew for each behaviour and lasts to the end of the loop body,
            // so it covers both the new string and its store.
            const ManagedRuntimeRegion region;
            mono_gc_wbarrier_set_field(instance, reinterpret_cast<std::uint8_t*>(instance) + offset,
                                       reinterpret_cast<MonoObject*>(
                                           NewManagedStringFromBytesInRegion(text.data(), text.size())));
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
} // namespace

BENCHMARK(BM_ScriptFieldsWrite);
BENCHMARK(BM_NativeFieldsWrite);
BENCHMARK(BM_ScriptFieldsRead);
BENCHMARK(BM_NativeFieldsRead);
BENCHMARK(BM_ManagedStringFieldStores);

const bool kWriteRatioRegistered = RegisterBenchRatio("BM_ScriptFieldsWrite", "BM_NativeFieldsWrite");
const bool kReadRatioRegistered = RegisterBenchRatio("BM_ScriptFieldsRead", "BM_NativeFieldsRead");
// This ratio has the same baseline as the read ratio above it, so the two numbers can be compared
// directly.
const bool kStringFloorRatioRegistered = RegisterBenchRatio("BM_ManagedStringFieldStores", "BM_NativeFieldsRead");
