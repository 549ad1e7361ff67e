/*
 * Times loading a resource by path and reading a megabyte of downloaded bytes from C#, each
 * against native code doing the matching work. BenchScene installs a resource manager with one
 * entry and builds a managed WWW object whose first field points to a FinishedDownload, so no
 * network is involved. Extra loops time an empty load call and the creation of a new array, to
 * show how much of the managed cost those parts explain.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AssetSearchMatching.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Streams/WWW.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kLoadsPerLoop = 1000;
constexpr int kReadsPerLoop = 10;
// 1 << 20 is 1,048,576 bytes, so the 10 reads of one loop move 10,485,760 bytes.
constexpr int kDownloadSize = 1 << 20;

MonoObject* EmptyLoad(MonoString*, MonoReflectionType*)
{
    return nullptr;
}

// A finished download of a megabyte held in memory.
class FinishedDownload final : public WWW
{
public:
    // The bytes are filled in here and the vector is never resized, so the pointer from GetData
    // stays valid for the object's life.
    FinishedDownload() : WWW(false, 0), m_Data(kDownloadSize, 0x5a) {}
    const std::uint8_t* GetData() override { return m_Data.data(); }
    // Nothing is left to arrive, so the partial data and size are the complete ones.
    const std::uint8_t* GetPartialData() override { return m_Data.data(); }
    int GetSize() override { return static_cast<int>(m_Data.size()); }
    int GetPartialSize() override { return GetSize(); }
    double GetEstimatedTimeLeft() override { return 0.0; }
    void Cancel() override {}
    // The state queries have to agree with each other: done, ready, downloaded, progress 1 and a
    // null error. A caller that checks one of them before taking the bytes then never waits or
    // gives up.
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0F; }
    float GetUploadProgress() override { return 1.0F; }
    const char* GetError() override { return nullptr; }
    const std::string& GetUrl() const override { return m_Url; }
    bool IsReadyForAccess() override { return true; }
    bool IsDownloaded() override { return true; }
    int FinishWebStream() override { return 0; }
    int GetExpectedSize() override { return GetSize(); }
    void BlockUntilDone() override {}
    int GetType() const override { return kWWWTypePlatform; }

private:
    std::vector<std::uint8_t> m_Data;
    std::string m_Url = "http://127.0.0.1/megabyte";
};

struct Scene
{
    MonoClass* loops;
    MonoClass* objectClass;
    // The managed request keeps its download: both live for the run.
    MonoObject* www;
    // The same object that the field of www points to, kept here so that the native copy reads
    // exactly the bytes the managed loop reads.
    WWW* download;
};

// The resource container holds "Enemies/Orc", a loaded game object.
const Scene& BenchScene()
{
    static const Scene scene = [] {
        MonoManager& manager = StartedMonoManager();
        SetPlayingFlag(true);
        RegisterInternalCall<&EmptyLoad>("ResourceLoops::EmptyLoad");
        auto* resources = static_cast<ResourceManager*>(Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject,
                                                                        kCreateObjectDefault));
        // BM_NativeResourcesLoad finds the manager through GetResourceManager, so it has to be
        // installed in its slot here.
        SetGlobalManager(kResourceManagerSlot, resources);
        resources->AddResource("Enemies/Orc", &CreateGameObjectWithHideFlags("Orc", true, 0, {"Transform"}));
        MonoObject* www = mono_object_new(mono_domain_get(), GetCommonScriptingClass(kCommonWWW));
        // A pinned handle keeps the collector from freeing or moving the object while the scene
        // holds a raw pointer to it. The handle is never released, so this lasts until the process
        // ends.
        mono_gchandle_new(www, true);
        auto* download = new FinishedDownload();
        // Takes a reference on behalf of the pointer that is stored in the managed object next.
        download->Retain();
        *static_cast<WWW**>(FirstInstanceFieldAddress(www)) = download;
        return Scene{manager.FindClassInAssemblies("ResourceLoops", ""), GetCommonScriptingClass(kCommonObject), www,
                     download};
    }();
    return scene;
}

void BM_ManagedResourcesLoad(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "LoadOrc", kLoadsPerLoop);
}

// What the binding does for the same path, called natively: the range of the
// path, each entry judged against MirunEngine.Object, the dependencies of the
// hit and its wrapper.
void BM_NativeResourcesLoad(benchmark::State& state)
{
    // BenchScene must run before GetResourceManager on the next line, because it is what installs
    // the manager.
    MonoClass* objectClass = BenchScene().objectClass;
    ResourceManager& resources = *GetResourceManager();
    // Built once outside the timed loop, so constructing the string is not measured.
    const std::string path = "Enemies/Orc";
    for (auto _ : state)
    {
        for (int i = 0; i < kLoadsPerLoop; ++i)
        {
            const auto [begin, end] = resources.EqualRange(path);
            for (auto entry = begin; entry != end; ++entry)
            {
                // Zero means that the entry does not match the class, and the search moves on to
                // the next entry under the path. Dependencies are loaded for the entry's own ID,
                // while the wrapper is made for the ID of the hit.
                if (const int hitID = SearchHitID(entry->second.GetInstanceID(), objectClass))
                {
                    resources.LoadDependencies(entry->second.GetInstanceID());
                    benchmark::DoNotOptimize(WrapperOfID(hitID));
                    // The first match ends the search. The scene registers a single entry, so the
                    // inner loop makes one pass.
                    break;
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoadsPerLoop);
}

void BM_ResourcesLoadEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "LoadEmpty", kLoadsPerLoop);
}

void BM_ManagedDownloadBytes(benchmark::State& state)
{
    const Scene& scene = BenchScene();
    RunManagedCountLoop(state, scene.loops, "ReadBytes", kReadsPerLoop, {scene.www});
    // Set after the loop has run, when state.iterations() is final: 100 iterations give 100 * 10 *
    // 1,048,576 bytes.
    state.SetBytesProcessed(state.iterations() * kReadsPerLoop * kDownloadSize);
}

// Only the new array each read makes, for its own share.
void BM_ManagedNewMegabyte(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "NewMegabyte", kReadsPerLoop);
}

// The same bytes copied into a buffer made once.
void BM_CopyDownloadBytes(benchmark::State& state)
{
    WWW* download = BenchScene().download;
    std::vector<std::uint8_t> buffer(kDownloadSize);
    for (auto _ : state)
    {
        for (int i = 0; i < kReadsPerLoop; ++i)
        {
            std::memcpy(buffer.data(), download->GetData(), kDownloadSize);
            // Tells the compiler that memory may be read or changed here, so that repeated copies
            // of the same bytes are not merged.
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kReadsPerLoop);
    state.SetBytesProcessed(state.iterations() * kReadsPerLoop * kDownloadSize);
}
} // namespace

BENCHMARK(BM_ManagedResourcesLoad);
BENCHMARK(BM_NativeResourcesLoad);
BENCHMARK(BM_ResourcesLoadEmpty);
BENCHMARK(BM_ManagedDownloadBytes);
BENCHMARK(BM_ManagedNewMegabyte);
BENCHMARK(BM_CopyDownloadBytes);

const bool kResourcesLoadRatioRegistered = RegisterBenchRatio("BM_ManagedResourcesLoad", "BM_NativeResourcesLoad");
const bool kResourcesLoadEmptyRatioRegistered = RegisterBenchRatio("BM_ResourcesLoadEmpty", "BM_NativeResourcesLoad");
// Both download loops are paired with the plain copy. If the read took 3 times the copy and the
// new array alone 2 times, the array would explain two of those three parts.
const bool kDownloadBytesRatioRegistered = RegisterBenchRatio("BM_ManagedDownloadBytes", "BM_CopyDownloadBytes");
const bool kNewMegabyteRatioRegistered = RegisterBenchRatio("BM_ManagedNewMegabyte", "BM_CopyDownloadBytes");
