/*
 * Checks the manager that turns a path name and a path ID into an instance ID, reads the stored
 * object and brings it into the running program. Most tests write small files of LoadProbe
 * objects, register them with the manager and load them in one of two ways. Resolving a reference
 * reads and finishes the object at once, while LoadFileObjects leaves objects waiting until an
 * integration call registers and wakes them. Probes record how they were finished, and two global
 * hooks let a test stop a loading thread at a chosen moment. The fixture releases the manager and
 * all remaining probes afterwards.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/AwakeQueue.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// Hooks the tests set to act at the moments the loader calls into objects.
std::function<void(class LoadProbe&)> gOnThreadAwake;
std::function<void(class LoadProbe&)> gOnFinishLoad;

// Probes are made on loading threads as well as on the main thread, so the set is touched only
// under this mutex.
std::mutex gLiveProbesMutex;
std::set<class LoadProbe*> gLiveProbes;

// A stored value and a reference; it knows every probe alive, so a test can
// release whatever its loads made.
class LoadProbe : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 215;
    static constexpr const char* kClassName = "LoadProbe";
    static constexpr bool kIsAbstract = false;

    LoadProbe(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode)
    {
        std::lock_guard<std::mutex> lock(gLiveProbesMutex);
        gLiveProbes.insert(this);
    }
    ~LoadProbe() override
    {
        std::lock_guard<std::mutex> lock(gLiveProbesMutex);
        gLiveProbes.erase(this);
    }
    int GetClassID() const override { return kClassID; }
    void ThreadAwake() override
    {
        if (gOnThreadAwake)
            gOnThreadAwake(*this);
    }
    void FinishLoad(int awakeMode) override
    {
        Super::FinishLoad(awakeMode);
        // The mode is recorded before the hook runs, as the hook may load further objects from
        // here.
        m_FinishLoadModes.push_back(awakeMode);
        if (gOnFinishLoad)
            gOnFinishLoad(*this);
    }
    DECLARE_OBJECT_SERIALIZE()

    int m_Value = 0;
    PPtr<Object> m_Other;
    // One entry per FinishLoad call, telling a direct load from a threaded one. It is not
    // transferred, so a reload leaves the earlier entries in place.
    std::vector<int> m_FinishLoadModes;
};

// The order of the fields is the stored layout: ProbeWriter lays down the value and then the file
// ID and path ID of the reference. A change here needs the same change there.
template <class TransferFunction> void LoadProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Other, "m_Other");
}
IMPLEMENT_OBJECT_SERIALIZE(LoadProbe)

const int kLoadProbeRegistered = AddTestClass<LoadProbe>();

// The loader with its integration switch in reach, so a test can integrate
// without a loading thread waiting for it.
class LoadingTestManager : public PathNamePersistentManager
{
public:
    LoadingTestManager() : PathNamePersistentManager(2) {}
    using PersistentManager::AllowIntegration;
};

// One object to be stored. An otherFileID of 0 points into the same file and 1 at the first
// external path, so {1, 10, 1, 5} is object 1 with value 10, referring to object 5 of that
// external file.
struct StoredProbe
{
    std::int32_t pathID = 0;
    int value = 0;
    int otherFileID = 0;
    int otherPathID = 0;
};

// A file image split into the reader's memory blocks.
class ProbeMemoryImage
{
public:
    // The block pointer aims into the vector's own buffer. Moving an image keeps that buffer, but
    // a copy would still point at the buffer of its source.
    explicit ProbeMemoryImage(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) { m_Blocks.push_back(m_Bytes.data()); }
    std::uint8_t** Blocks() { return m_Blocks.data(); }
    std::size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<std::uint8_t> m_Bytes;
    std::vector<std::uint8_t*> m_Blocks;
};

// Receives a pointer to a std::function that lives on the test's stack, so the test must wait for
// the thread to exit before it returns.
void* RunOnLoadingThread(void* function)
{
    (*static_cast<std::function<void()>*>(function))();
    return nullptr;
}

class PersistentManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The hooks go first because they capture locals of the finished test, which no longer
        // exist.
        gOnThreadAwake = nullptr;
        gOnFinishLoad = nullptr;
        m_Manager.reset();
        std::set<LoadProbe*> remaining;
        {
            std::lock_guard<std::mutex> lock(gLiveProbesMutex);
            // The set is copied because each probe's destructor locks the same mutex and erases
            // itself. Destroying probes under the lock would deadlock, and looping over the live
            // set would invalidate the iterator.
            remaining = gLiveProbes;
        }
        for (LoadProbe* probe : remaining)
            DestroySingleObject(probe);
    }

    static SerializedFileWriter ProbeWriter(const std::vector<StoredProbe>& probes,
                                            const std::vector<std::string>& externalPaths)
    {
        SerializedFileWriter writer;
        // External references are numbered in the order they are added, so the first path gets
        // file ID 1.
        for (const std::string& externalPath : externalPaths)
        {
            ExternalReference reference;
            reference.pathName = externalPath;
            writer.AddExternalReference(reference);
        }
        for (const StoredProbe& probe : probes)
        {
            writer.AddObjectBytes(probe.pathID, LoadProbe::kClassID,
                                  LittleEndianInts({probe.value, probe.otherFileID, probe.otherPathID}));
        }
        return writer;
    }

    // Writes the file and lets the manager find it under the path name.
    std::string AddFile(const std::string& pathName, const std::vector<StoredProbe>& probes,
                        const std::vector<std::string>& externalPaths = {})
    {
        // The name on disk differs from the path name, so the manager reaches the file through the
        // remap below.
        const std::string realPath = m_Folder.file(pathName + ".assets");
        EXPECT_TRUE(ProbeWriter(probes, externalPaths).WriteToFile(realPath));
        m_Manager->SetPathRemap(pathName, realPath);
        return realPath;
    }

    static ProbeMemoryImage ProbeImage(const std::vector<StoredProbe>& probes)
    {
        return ProbeMemoryImage(ProbeWriter(probes, {}).Write());
    }

    // Loads on the calling thread: it asks for the instance ID and resolves it, which reads the
    // object and finishes it before returning.
    LoadProbe* Load(const std::string& pathName, std::int32_t pathID)
    {
        return DynamicCast<LoadProbe>(ResolveObjectReference(m_Manager->GetInstanceIDFromPathAndFileID(pathName, pathID)));
    }

    // Looks only among registered objects and starts no load, so null means that the object has
    // not been integrated.
    static LoadProbe* Loaded(int instanceID) { return DynamicCast<LoadProbe>(LookUpLoadedObject(instanceID)); }

    quorva::test::TemporaryDirectory m_Folder;
    std::unique_ptr<LoadingTestManager> m_Manager = std::make_unique<LoadingTestManager>();
};

TEST_F(PersistentManagerTest, InstanceIDsFollowTheOrderOfFirstRequests)
{
    // IDs are handed out without any file being present. They go up in steps of two, and a path in
    // other letter case gets the ID it already has.
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("Level", 1), 2);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("Shared", 1), 4);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("LEVEL", 1), 2);
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("Level", 3), 6);

    // The raise leaves a gap of 10000 after the last ID, so 6 is followed by 10002. Objects made
    // at runtime count downwards and must clear the same gap.
    m_Manager->RaiseInstanceIDCounters();
    EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("Level", 4), 10002);
    LoadProbe* runtimeObject = NewTestObject<LoadProbe>();
    EXPECT_LE(runtimeObject->GetInstanceID(), -10002);
}

TEST_F(PersistentManagerTest, PreallocatedFileComputesItsIDsAndRecordsNone)
{
    AddFile("Level", {{1, 10}, {2, 20}, {7, 70, 0, 2}});
    Remapper& remapper = m_Manager->GetRemapper();
    // From a highest ID of 20, the ID of a path ID p is 22 + 2 * p: 1 gives 24, 2 gives 26 and 7
    // gives 36. The highest ID then moves to 36, which reserves the whole range, gaps included.
    remapper.SetHighestInstanceID(20);

    const std::int32_t pathIDs[] = {1, 2, 7};
    int instanceIDs[3] = {};
    ASSERT_EQ(m_Manager->LoadFileObjects("Level", pathIDs, instanceIDs, 3, true, nullptr), 0);
    EXPECT_EQ(std::vector<int>(instanceIDs, instanceIDs + 3), (std::vector<int>{24, 26, 36}));
    EXPECT_EQ(remapper.GetHighestInstanceID(), 36);
    SerializedObjectIdentifier identifier;
    // The ID follows from the path ID alone, so the remapper holds no entry for it.
    EXPECT_FALSE(remapper.Lookup(24, identifier));

    m_Manager->IntegrateAllThreadedObjects();
    LoadProbe* last = Loaded(36);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_Value, 70);
    EXPECT_FALSE(last->IsPersistent());
    // A reference within the file is computed by the same rule, so path ID 2 gives the ID its
    // object was loaded under.
    EXPECT_EQ(last->m_Other.GetInstanceID(), 26);
}

TEST_F(PersistentManagerTest, PreallocatedFileRecordsReferencesBeyondItsRange)
{
    AddFile("Level", {{1, 10, 0, 50}});
    Remapper& remapper = m_Manager->GetRemapper();
    const std::int32_t pathID = 1;
    ASSERT_EQ(m_Manager->LoadFileObjects("Level", &pathID, nullptr, 1, true, nullptr), 0);
    m_Manager->IntegrateAllThreadedObjects();

    // Computed, path ID 50 would give 2 + 2 * 50, an ID the counter hands
    // out later to another object.
    LoadProbe* probe = Loaded(4);
    ASSERT_NE(probe, nullptr);
    const int beyond = probe->m_Other.GetInstanceID();
    // Path ID 1 took 4 and closed the range, so the reference gets the counter's next ID and a
    // recorded entry.
    EXPECT_EQ(beyond, 6);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.Lookup(beyond, identifier));
    EXPECT_EQ(identifier.pathID, 50);
}

TEST_F(PersistentManagerTest, PreallocationFallsBackToTheRemapperWhenPathIDsDoNotFit)
{
    const struct
    {
        // Each pair breaks the computed range in its own way. -3 would fall below its start, 2 *
        // 0x40000000 is one more than a signed 32-bit ID can hold, and INT_MAX overflows when
        // doubled.
        const char* pathName;
        std::vector<std::int32_t> pathIDs;
    } cases[] = {
        {"NegativePathID", {-3, 1}},
        {"RangePast32Bits", {1, 0x40000000}},
        {"LargestPathID", {1, INT_MAX}},
    };
    Remapper& remapper = m_Manager->GetRemapper();
    remapper.SetHighestInstanceID(20);
    for (const auto& c : cases)
    {
        std::vector<StoredProbe> probes;
        for (std::int32_t pathID : c.pathIDs)
            probes.push_back({pathID, static_cast<int>(pathID % 1000)});
        AddFile(c.pathName, probes);
        const int highestBefore = remapper.GetHighestInstanceID();
        std::vector<int> instanceIDs(c.pathIDs.size());
        ASSERT_EQ(m_Manager->LoadFileObjects(c.pathName, c.pathIDs.data(), instanceIDs.data(),
                                             static_cast<int>(c.pathIDs.size()), true, nullptr),
                  0);
        m_Manager->IntegrateAllThreadedObjects();

        // The remapper spends one step of two per object, 4 for each pair here, whatever the path
        // IDs are.
        EXPECT_EQ(remapper.GetHighestInstanceID(), highestBefore + 2 * static_cast<int>(c.pathIDs.size()))
            << c.pathName;
        for (std::size_t j = 0; j < c.pathIDs.size(); ++j)
        {
            SerializedObjectIdentifier identifier;
            ASSERT_TRUE(remapper.Lookup(instanceIDs[j], identifier)) << c.pathName;
            EXPECT_EQ(identifier.pathID, c.pathIDs[j]) << c.pathName;
            LoadProbe* probe = Loaded(instanceIDs[j]);
            ASSERT_NE(probe, nullptr) << c.pathName;
            EXPECT_EQ(probe->m_Value, c.pathIDs[j] % 1000) << c.pathName;
            // Recorded objects count as persistent, unlike those of a preallocated file.
            EXPECT_TRUE(probe->IsPersistent()) << c.pathName;
        }
    }
}

TEST_F(PersistentManagerTest, MainThreadLoadFollowsReferencesIntoOtherFiles)
{
    AddFile("Shared", {{5, 50}});
    // The level names the shared file in other letter case.
    AddFile("Level", {{1, 10, 1, 5}}, {"shared"});

    LoadProbe* probe = Load("Level", 1);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->m_Value, 10);
    EXPECT_TRUE(probe->IsPersistent());
    EXPECT_EQ(probe->m_FinishLoadModes, std::vector<int>{kDidLoadFromDisk});
    EXPECT_EQ(Loaded(probe->GetInstanceID()), probe);

    // Reading the level only notes the reference. The shared file is opened by Resolve, so this
    // must be checked before it.
    EXPECT_FALSE(m_Manager->IsFileLoaded("Shared"));
    auto* other = DynamicCast<LoadProbe>(probe->m_Other.Resolve());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_Value, 50);
    EXPECT_TRUE(m_Manager->IsFileLoaded("Shared"));
    EXPECT_EQ(other->GetInstanceID(), m_Manager->GetInstanceIDFromPathAndFileID("SHARED", 5));
}

TEST_F(PersistentManagerTest, WaitingObjectIsIntegratedInsteadOfReadAgain)
{
    const std::string realPath = AddFile("Level", {{1, 10}});
    const int instanceID = m_Manager->GetInstanceIDFromPathAndFileID("Level", 1);
    // LoadObject reads the object but leaves it waiting. It counts as available, though a lookup
    // of registered objects does not find it yet.
    Object* threaded = m_Manager->LoadObject(instanceID);
    ASSERT_NE(threaded, nullptr);
    EXPECT_EQ(LookUpLoadedObject(instanceID), nullptr);
    EXPECT_TRUE(m_Manager->IsObjectAvailable(instanceID));

    // With the file gone, only the waiting object can answer.
    m_Manager->UnloadStream("Level");
    std::filesystem::remove(realPath);
    EXPECT_EQ(ResolveObjectReference(instanceID), threaded);
    // The threaded mode, recorded once, shows that the waiting object was finished rather than
    // loaded directly.
    EXPECT_EQ(static_cast<LoadProbe*>(threaded)->m_FinishLoadModes, std::vector<int>{kDidLoadThreaded});
    EXPECT_FALSE(m_Manager->HasThreadedObjects());
}

TEST_F(PersistentManagerTest, IntegrationRunsInTimeSlices)
{
    AddFile("Level", {{1, 10}, {2, 20}, {3, 30}});
    // A file that cannot be found returns 1, and success returns 0. Null arrays with a count of -1
    // ask for all objects in the file.
    EXPECT_EQ(m_Manager->LoadFileObjects("Missing", nullptr, nullptr, -1, false, nullptr), 1);

    float reported = -1.0F;
    PersistentManager::LoadProgress progress{&reported, 0.5F, 0, 0};
    ASSERT_EQ(m_Manager->LoadFileObjects("Level", nullptr, nullptr, -1, false, &progress), 0);
    // The load fills in the total itself. After the last object the report is 3 / 3 * 0.5 = 0.5.
    EXPECT_EQ(progress.total, 3);
    EXPECT_FLOAT_EQ(reported, 0.5F);
    // The failed load used up no IDs, so the three objects start at 2.
    const int ids[] = {2, 4, 6};

    // Even a large time budget does nothing until integration is allowed.
    m_Manager->IntegrateThreadedObjects(1000.0);
    EXPECT_EQ(Loaded(ids[0]), nullptr) << "integrated without being allowed";

    m_Manager->AllowIntegration(true);
    // A budget of zero still integrates one object per call, so waiting objects cannot be starved
    // by a tight frame.
    m_Manager->IntegrateThreadedObjects(0.0);
    EXPECT_NE(Loaded(ids[0]), nullptr);
    EXPECT_EQ(Loaded(ids[1]), nullptr);
    m_Manager->IntegrateThreadedObjects(0.0);
    EXPECT_NE(Loaded(ids[1]), nullptr);
    EXPECT_EQ(Loaded(ids[2]), nullptr);
    m_Manager->IntegrateThreadedObjects(1000.0);
    ASSERT_NE(Loaded(ids[2]), nullptr);
    EXPECT_FALSE(m_Manager->HasThreadedObjects());
    EXPECT_EQ(Loaded(ids[2])->m_FinishLoadModes, std::vector<int>{kDidLoadThreaded});
}

TEST_F(PersistentManagerTest, LoadProgressReportsDoneOverTotal)
{
    // The report is done / total * scale, as in 2 / 4 * 0.5 = 0.25. An empty total reports 1
    // whatever the scale and leaves done at 0, and steps past the total leave done at the total.
    const struct
    {
        int total;
        float scale;
        int steps;
        int done;
        float reported;
    } cases[] = {
        {0, 0.5F, 1, 0, 1.0F},
        {4, 0.5F, 2, 2, 0.25F},
        {2, 1.0F, 5, 2, 1.0F},
    };
    for (const auto& c : cases)
    {
        // No case expects -1, so a step that reports nothing is noticed.
        float reported = -1.0F;
        PersistentManager::LoadProgress progress{&reported, c.scale, c.total, 0};
        for (int i = 0; i < c.steps; ++i)
            progress.Step();
        EXPECT_EQ(progress.done, c.done) << c.total << " " << c.steps;
        EXPECT_FLOAT_EQ(reported, c.reported) << c.total << " " << c.steps;
    }
}

TEST_F(PersistentManagerTest, ObjectStillBeingThreadAwokenHoldsBackIntegration)
{
    AddFile("Level", {{1, 10}, {2, 20}});
    // The first semaphore tells the test that the loader is inside ThreadAwake, and the second
    // keeps it there until the test has tried each way of integrating.
    Semaphore insideThreadAwake;
    Semaphore finishThreadAwake;
    gOnThreadAwake = [&](LoadProbe& probe) {
        // Only the first object blocks; the second passes straight through.
        if (probe.m_Value == 10)
        {
            insideThreadAwake.Signal();
            finishThreadAwake.WaitForSignal();
        }
    };
    std::function<void()> load = [&] { m_Manager->LoadFileObjects("Level", nullptr, nullptr, -1, false, nullptr); };
    Thread loadingThread;
    loadingThread.Run(&RunOnLoadingThread, &load);
    insideThreadAwake.WaitForSignal();

    m_Manager->AllowIntegration(true);
    {
        LogCapture log;
        // Integration by time slice meets the unfinished object at the front, logs the stall and
        // returns instead of waiting.
        m_Manager->IntegrateThreadedObjects(1000.0);
        EXPECT_TRUE(log.Contains("Stalling Integration because ThreadAwake for object is not completed"));
    }
    {
        LogCapture log;
        // Asking for this one object by ID is an error while it is unfinished, and it yields null.
        EXPECT_EQ(m_Manager->IntegratePendingObject(2), nullptr);
        EXPECT_TRUE(
            log.Contains("Internal thread activation error. Activating object that has not been fully thread loaded."));
    }
    // A half-made object must not be registered or woken.
    m_Manager->IntegrateAllThreadedObjects();
    EXPECT_EQ(LookUpLoadedObject(2), nullptr);
    EXPECT_TRUE(m_Manager->HasThreadedObjects());

    // The thread has to be released and waited for before the last integration, as only then are
    // both objects complete and queued.
    finishThreadAwake.Signal();
    loadingThread.WaitForExit();
    m_Manager->IntegrateAllThreadedObjects();
    ASSERT_NE(Loaded(2), nullptr);
    ASSERT_NE(Loaded(4), nullptr);
    EXPECT_EQ(Loaded(2)->m_FinishLoadModes, std::vector<int>{kDidLoadThreaded});
}

TEST_F(PersistentManagerTest, AwakingExtractedObjectsLetsALoadingThreadFinishItsBatch)
{
    AddFile("Third", {{1, 300}});
    // The reference of this object into the third file is what its FinishLoad hook will resolve.
    AddFile("First", {{1, 100, 1, 1}}, {"Third"});
    AddFile("Second", {{1, 200}, {2, 201}});
    ASSERT_EQ(m_Manager->LoadFileObjects("First", nullptr, nullptr, -1, false, nullptr), 0);
    AwakeQueue queue;
    // The waiting object moves into the local queue, so it can be woken later by a separate call.
    m_Manager->ExtractThreadedObjects(queue);

    // The loading thread holds the manager mutex for its batch and stops
    // there; the main thread then wakes an object that needs another object
    // loaded, which waits for that batch. The batch must still be able to
    // queue its next object.
    Semaphore loaderInBatch;
    Semaphore mainAwakening;
    gOnThreadAwake = [&](LoadProbe& probe) {
        if (probe.m_Value == 200)
        {
            loaderInBatch.Signal();
            mainAwakening.WaitForSignal();
        }
    };
    Object* referenced = nullptr;
    gOnFinishLoad = [&](LoadProbe& probe) {
        if (probe.m_Value == 100)
        {
            // The signal must come before Resolve. Resolve waits for the loader's batch, and the
            // loader waits for this signal, so the other order would leave both threads stuck.
            mainAwakening.Signal();
            referenced = probe.m_Other.Resolve();
        }
    };
    std::function<void()> load = [&] { m_Manager->LoadFileObjects("Second", nullptr, nullptr, -1, false, nullptr); };
    Thread loadingThread;
    loadingThread.Run(&RunOnLoadingThread, &load);
    // Waking starts only when the loader is surely inside its batch; otherwise the two threads
    // might never overlap.
    loaderInBatch.WaitForSignal();

    m_Manager->AwakeExtractedObjects(queue);
    loadingThread.WaitForExit();
    ASSERT_NE(DynamicCast<LoadProbe>(referenced), nullptr);
    EXPECT_EQ(static_cast<LoadProbe*>(referenced)->m_Value, 300);

    // The objects of the second file were queued while the main thread was busy waking, and none
    // of them may be lost.
    m_Manager->IntegrateAllThreadedObjects();
    const int secondIDs[] = {m_Manager->GetInstanceIDFromPathAndFileID("Second", 1),
                             m_Manager->GetInstanceIDFromPathAndFileID("Second", 2)};
    for (int instanceID : secondIDs)
        EXPECT_NE(Loaded(instanceID), nullptr) << instanceID;
}

TEST_F(PersistentManagerTest, UnloadingUnusedStreamsKeepsMemoryBackedAndKeptFiles)
{
    AddFile("Disk", {{1, 10}});
    const std::string keptPath = AddFile("Kept", {{1, 20}});
    ProbeMemoryImage memory = ProbeImage({{1, 30}});
    // Loading an object opens its file as an ordinary stream, the only kind the cleanup may close.
    LoadProbe* probe = Load("Disk", 1);
    ASSERT_NE(probe, nullptr);
    const int instanceID = probe->GetInstanceID();
    ASSERT_TRUE(m_Manager->LoadKeptStream("Kept", keptPath));
    ASSERT_TRUE(m_Manager->LoadStreamFromMemory("Memory", memory.Blocks(), 0, memory.Size()));
    // Only streams opened explicitly enter the path set; one opened on demand does not.
    EXPECT_TRUE(m_Manager->IsInLoadedPathSet("Kept"));
    EXPECT_TRUE(m_Manager->IsInLoadedPathSet("Memory"));
    EXPECT_FALSE(m_Manager->IsInLoadedPathSet("Disk"));

    // The summary goes to standard output, so the capture has to surround the call. Of three open
    // files one is closed, which leaves two.
    testing::internal::CaptureStdout();
    m_Manager->UnloadUnusedStreams();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unloading 1 Unused Serialized files (Serialized files now loaded: 2 / Dirty serialized files: 0)\n");
    EXPECT_FALSE(m_Manager->IsFileLoaded("Disk"));
    EXPECT_TRUE(m_Manager->IsFileLoaded("Kept"));
    EXPECT_TRUE(m_Manager->IsFileLoaded("Memory"));

    // Released without being forgotten: the next request reads it again.
    DestroyObjectLocked(probe);
    LoadProbe* reloaded = DynamicCast<LoadProbe>(ResolveObjectReference(instanceID));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->m_Value, 10);
    EXPECT_TRUE(m_Manager->IsFileLoaded("Disk"));

    // Being kept guards a stream against the cleanup only. An explicit unload closes it and takes
    // it out of the path set.
    m_Manager->UnloadStream("Kept");
    EXPECT_FALSE(m_Manager->IsFileLoaded("Kept"));
    EXPECT_FALSE(m_Manager->IsInLoadedPathSet("Kept"));
}

TEST_F(PersistentManagerTest, OpeningOverAnOpenStreamReplacesItOnlyOnSuccess)
{
    const std::string diskPath = AddFile("Disk", {{1, 1}});
    ProbeMemoryImage second = ProbeImage({{1, 2}});
    // An image that cannot be opened as a serialized file, to make a replacement fail.
    ProbeMemoryImage broken(std::vector<std::uint8_t>(8, 0));
    const int instanceID = m_Manager->GetInstanceIDFromPathAndFileID("Memory", 1);
    // Reads the value through whichever stream is open now. The probe is destroyed each time, or
    // the next call would find it still loaded and never touch the stream. The value is copied out
    // before that, and -1 stands for a failed load.
    auto valueNow = [&] {
        auto* probe = DynamicCast<LoadProbe>(ResolveObjectReference(instanceID));
        const int value = probe != nullptr ? probe->m_Value : -1;
        DestroyObjectLocked(probe);
        return value;
    };

    ProbeMemoryImage first = ProbeImage({{1, 1}});
    ASSERT_TRUE(m_Manager->LoadStreamFromMemory("Memory", first.Blocks(), 0, first.Size()));
    ASSERT_TRUE(m_Manager->LoadStreamFromMemory("Memory", second.Blocks(), 0, second.Size()));
    EXPECT_EQ(valueNow(), 2);
    {
        LogCapture log;
        EXPECT_FALSE(m_Manager->LoadStreamFromMemory("Memory", broken.Blocks(), 0, broken.Size()));
    }
    // The failed image must leave the second one open and readable.
    EXPECT_EQ(valueNow(), 2);
    // This call refuses to open over an open stream, while LoadKeptStream below logs a message and
    // replaces it. The value then changes from 2 to the 1 stored on disk.
    EXPECT_FALSE(m_Manager->LoadStreamFromFile("Memory", diskPath, 0, 0));
    {
        LogCapture log;
        EXPECT_TRUE(m_Manager->LoadKeptStream("Memory", diskPath));
        EXPECT_TRUE(log.Contains("Tryng to load a stream which is already loaded."));
    }
    EXPECT_EQ(valueNow(), 1);
}

TEST_F(PersistentManagerTest, MakingAnObjectUnpersistentForgetsItAndMayMarkItDestroyed)
{
    // Mode 0 drops only the link between the object and its ID, so the file can supply the object
    // again. Mode 1 also marks the stored object as destroyed, so a new ID for it finds nothing
    // available.
    const struct
    {
        const char* pathName;
        int mode;
        bool availableAgain;
    } cases[] = {
        {"ForgetOnly", 0, true},
        {"Destroyed", 1, false},
    };
    for (const auto& c : cases)
    {
        AddFile(c.pathName, {{1, 10}});
        LoadProbe* probe = Load(c.pathName, 1);
        ASSERT_NE(probe, nullptr) << c.pathName;
        const int instanceID = probe->GetInstanceID();
        m_Manager->MakeObjectUnpersistent(instanceID, c.mode);
        EXPECT_FALSE(probe->IsPersistent()) << c.pathName;
        EXPECT_EQ(m_Manager->GetPathNameOfInstanceID(instanceID), "") << c.pathName;
        // The old pair is forgotten, so the same path and path ID count as a first request and get
        // a fresh ID.
        const int newID = m_Manager->GetInstanceIDFromPathAndFileID(c.pathName, 1);
        EXPECT_NE(newID, instanceID) << c.pathName;
        EXPECT_EQ(m_Manager->IsObjectAvailable(newID), c.availableAgain) << c.pathName;
    }
}

TEST_F(PersistentManagerTest, ReloadFromDiskOverwritesTheObjectInPlace)
{
    AddFile("Level", {{1, 10}});
    LoadProbe* probe = Load("Level", 1);
    ASSERT_NE(probe, nullptr);
    probe->m_Value = 99;
    // The stored 10 replaces the edited 99 in the same object, so pointers to it stay valid, and
    // FinishLoad runs a second time.
    EXPECT_TRUE(m_Manager->ReloadFromDisk(probe));
    EXPECT_EQ(probe->m_Value, 10);
    EXPECT_EQ(probe->m_FinishLoadModes, (std::vector<int>{kDidLoadFromDisk, kDidLoadFromDisk}));

    LogCapture log;
    // An object made at runtime has no place in any file to be read from.
    EXPECT_FALSE(m_Manager->ReloadFromDisk(NewTestObject<LoadProbe>()));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
    const int missingID = m_Manager->GetInstanceIDFromPathAndFileID("Missing", 1);
    // Made by hand under an ID that the remapper knows, but whose file does not exist. This passes
    // the first check of the reload and fails at the second.
    Object* stranded = Object::Produce(LoadProbe::kClassID, missingID, kMemBaseObject, kCreateObjectDefault);
    EXPECT_FALSE(m_Manager->ReloadFromDisk(stranded));
    EXPECT_TRUE(log.Contains("Trying to reload asset but can't find object on disk"));
}

TEST_F(PersistentManagerTest, FileQueries)
{
    AddFile("Level", {{1, 10}, {2, 20}});
    EXPECT_EQ(m_Manager->GetClassIDOfObject("Level", 1), LoadProbe::kClassID);
    // An unknown path ID and an unknown file give the same answer, -1.
    EXPECT_EQ(m_Manager->GetClassIDOfObject("Level", 9), -1);
    EXPECT_EQ(m_Manager->GetClassIDOfObject("Nowhere", 1), -1);

    const int loadedID = Load("Level", 1)->GetInstanceID();
    const int notLoadedID = m_Manager->GetInstanceIDFromPathAndFileID("Level", 2);
    std::set<int> loaded;
    // Matches the file in any letter case and adds only objects that are loaded, so the second
    // object stays out. The unknown file adds nothing and leaves the set as it was.
    m_Manager->CollectLoadedInstanceIDs("level", loaded);
    m_Manager->CollectLoadedInstanceIDs("Unknown", loaded);
    EXPECT_EQ(loaded, std::set<int>{loadedID});
    EXPECT_TRUE(m_Manager->IsObjectAvailable(notLoadedID));
    EXPECT_EQ(m_Manager->GetPathNameOfInstanceID(loadedID), "Level");

    EXPECT_FALSE(m_Manager->ForgetInstanceIDsOfFile("Unknown"));
    EXPECT_TRUE(m_Manager->ForgetInstanceIDsOfFile("Level"));
    EXPECT_EQ(m_Manager->GetPathNameOfInstanceID(loadedID), "");
    // The object is still in the file, but its ID no longer leads there.
    EXPECT_FALSE(m_Manager->IsObjectAvailable(notLoadedID));
}

TEST_F(PersistentManagerTest, PathRemapIgnoresLetterCaseAndKeepsTheFirstPair)
{
    m_Manager->SetPathRemap("Library/A", "/first/a");
    // The same path in other letter case counts as already mapped, so this pair is ignored.
    m_Manager->SetPathRemap("library/a", "/second/a");
    EXPECT_EQ(m_Manager->ResolvePath("LIBRARY/A"), "/first/a");
    m_Manager->SetPathRemap("library/A", "");
    EXPECT_EQ(m_Manager->ResolvePath("Library/A"), PathToAbsolutePath("Library/A"));
}

TEST(RemapperPool, TakesItsBlockSizeFromTheFirstNodeAndServesLargerOnes)
{
    RemapperPool pool;
    // The first request fixes the block size, which must be at least 40 bytes. The later request
    // for 200 must still get memory of its full size.
    void* node = pool.Allocate(40);
    EXPECT_GE(pool.GetBlockSize(), 40u);
    void* larger = pool.Allocate(200);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(larger, nullptr);
    // Writing all 200 bytes touches the whole allocation, so a block that is too small can show up
    // under a memory checker.
    std::memset(larger, 0xAB, 200);
    pool.Deallocate(larger, 200);
    pool.Deallocate(node, 40);

    // The map nodes are larger than the pair they hold: three links and a colour.
    Remapper remapper;
    // The IDs go up by two from 2, so the thousandth path ID gets 2000, which is looked up at the
    // end. That many nodes also make the pool allocate bubbles.
    for (int pathID = 1; pathID <= 1000; ++pathID)
        remapper.GetOrCreateInstanceID(0, pathID);
    EXPECT_GE(remapper.GetNodePool().GetBlockSize(),
              sizeof(std::pair<const SerializedObjectIdentifier, int>) + 3 * sizeof(void*));
    EXPECT_GT(remapper.GetNodePool().GetBubbleCount(), 0u);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.Lookup(2000, identifier));
    EXPECT_EQ(identifier.pathID, 1000);
}
} // namespace
