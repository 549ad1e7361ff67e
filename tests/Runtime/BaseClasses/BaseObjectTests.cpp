/*
 * Checks how objects get instance IDs, join and leave the map of loaded objects, and are found
 * again through IDs and references. Object::Produce creates and normally registers an object;
 * lookups go to the map first, and references with positive IDs can fall back to the installed
 * loader. Runtime objects take negative IDs, and the tests choose positive ones for objects that
 * would come from a file. The map and the ID counter are shared by the whole process, so tests
 * destroy what they create and compare IDs relative to each other, except where a fresh process is
 * used.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

namespace
{
// Records what the object model asks of the loader; objects it "loads" are
// handed in by the test.
class RecordingLoader : public PersistentObjectLoader
{
public:
    // Installs itself for its own lifetime, so a test has a loader from this declaration to the
    // end of its scope and the next test starts with none.
    RecordingLoader() { SetPersistentObjectLoader(this); }
    ~RecordingLoader() override { SetPersistentObjectLoader(nullptr); }

    Object* LoadObjectOnMainThread(int instanceID) override
    {
        loads.push_back(instanceID);
        // Returned whatever ID is asked for, and not registered under that ID, so a repeated
        // request reaches the loader again.
        return loadable;
    }
    Object* LoadObjectOnLoadingThread(int instanceID) override { return LoadObjectOnMainThread(instanceID); }
    bool IsObjectAvailable(int) override { return false; }
    void MakeObjectUnpersistent(int instanceID, int mode) override { unpersisted.emplace_back(instanceID, mode); }
    // Fixed answers that a test can recognise: a file ID of 3 or an instance ID of 42 can only
    // have come through the loader.
    FileIdentifier InstanceIDToLocalIdentifier(int) override { return {3, 4}; }
    int LocalIdentifierToInstanceID(int, int) override { return 42; }

    std::vector<int> loads;
    std::vector<std::pair<int, int>> unpersisted;
    Object* loadable = nullptr;
};

TEST(BaseObjectDeathTest, RuntimeInstanceIDsCountDownAndSkipTheReservedRange)
{
    // A fresh process: engine start-up made the default shader (-12), so
    // these are the next runtime objects of the run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test program anew for the child, so IDs used by other tests
    // don't shift the expected ones. IDs go down in steps of 2: -14, -16, -18. The first
    // reservation jumps to -10002; the second changes nothing, so the next ID is simply -10004.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 3; ++i)
                std::fprintf(stderr, "%d ", NewTestObject<EditorExtension>()->GetInstanceID());
            ReserveRuntimeInstanceIDs();
            std::fprintf(stderr, "%d ", NewTestObject<EditorExtension>()->GetInstanceID());
            ReserveRuntimeInstanceIDs();
            std::fprintf(stderr, "%d", NewTestObject<EditorExtension>()->GetInstanceID());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^-14 -16 -18 -10002 -10004$");
}

TEST(BaseObject, ProduceRegistersObjectsByCreationMode)
{
    // An instance ID of 0 asks for a new runtime ID, which is negative.
    Object* fresh = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(fresh, nullptr);
    EXPECT_LT(fresh->GetInstanceID(), 0);
    EXPECT_EQ(fresh->GetClassID(), EditorExtension::kClassID);
    EXPECT_EQ(fresh->GetMemoryLabel(), kMemBaseObject);
    EXPECT_EQ(LookUpLoadedObject(fresh->GetInstanceID()), fresh);

    Object* loaded = Object::Produce(TestDerivedObject::kClassID, 1000, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(LookUpLoadedObject(1000), loaded);
    // A second object under a taken ID is still created and returned, but the map keeps the first.
    Object* sameID = Object::Produce(TestDerivedObject::kClassID, 1000, kMemBaseObject, kCreateObjectDefaultNoLock);
    EXPECT_EQ(LookUpLoadedObject(1000), loaded) << "a present ID keeps its first object";
    // Creation off the main thread leaves the object out of the map, although it has its ID;
    // RegisterObjectInstanceID adds it as a separate step.
    Object* onLoadingThread =
        Object::Produce(TestDerivedObject::kClassID, 1002, kMemBaseObject, kCreateObjectFromNonMainThread);
    EXPECT_EQ(onLoadingThread->GetInstanceID(), 1002);
    EXPECT_EQ(LookUpLoadedObjectLocked(1002), nullptr);

    // Destroying the duplicate must not unregister the object the map holds.
    DestroyObjectLocked(sameID);
    EXPECT_EQ(LookUpLoadedObject(1000), loaded);

    const int freshID = fresh->GetInstanceID();
    for (Object* object : {fresh, loaded, onLoadingThread})
        DestroyObjectLocked(object);
    EXPECT_EQ(LookUpLoadedObject(freshID), nullptr);
    EXPECT_EQ(LookUpLoadedObject(1000), nullptr);
}

TEST(BaseObject, ProduceOfAbstractOrUnknownClassYieldsNoneAndTakesNoID)
{
    Object* before = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // GameManager and 0 are abstract, 7 is an unused ID, and -1 and 500 name no class either.
    const int classIDs[] = {GameManager::kClassID, 0, 7, -1, 500};
    for (int classID : classIDs)
        EXPECT_EQ(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault), nullptr) << classID;
    Object* after = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // IDs step by 2, so a gap of exactly 2 shows that none of the failed calls used one up.
    EXPECT_EQ(after->GetInstanceID(), before->GetInstanceID() - 2);
    DestroyObjectLocked(before);
    DestroyObjectLocked(after);
}

TEST(BaseObject, FindObjectsOfTypeCountsListsAndSorts)
{
    // Created out of ID order on purpose, so that the sorted results below can't come from
    // creation order.
    Object* objects[] = {
        Object::Produce(TestDerivedObject::kClassID, 2004, kMemBaseObject, kCreateObjectDefault),
        Object::Produce(TestBaseObject::kClassID, 2000, kMemBaseObject, kCreateObjectDefault),
        Object::Produce(TestDerivedObject::kClassID, 2002, kMemBaseObject, kCreateObjectDefault),
    };
    // A null list asks for the count alone.
    EXPECT_EQ(FindObjectIDsOfType(TestDerivedObject::kClassID, nullptr, true), 2);

    std::vector<int> ids;
    // Searching for the base class also finds the two derived objects: 3 in all, sorted to 2000,
    // 2002, 2004.
    EXPECT_EQ(FindObjectIDsOfType(TestBaseObject::kClassID, &ids, true), 3);
    EXPECT_EQ(ids, (std::vector<int>{2000, 2002, 2004}));

    std::vector<Object*> found;
    EXPECT_EQ(FindObjectsOfType(TestDerivedObject::kClassID, &found, true), 2);
    EXPECT_EQ(found, (std::vector<Object*>{objects[2], objects[0]}));

    for (Object* object : objects)
        DestroyObjectLocked(object);
    EXPECT_EQ(FindObjectsOfType(TestBaseObject::kClassID, nullptr, false), 0);
}

TEST(BaseObject, FlagsKeepToTheirBits)
{
    EditorExtension* object = NewTestObject<EditorExtension>();
    // Both values are wider than their fields. The excess bits must be dropped rather than spill
    // into neighbouring flags: 0x1AB keeps its low byte, 0xAB, and the hide flags keep only
    // kDontSave.
    object->SetHideFlags(0xF4);
    object->SetUnusedAssetMark(0x1AB);
    object->SetIsPersistent(true);
    EXPECT_EQ(object->GetHideFlags(), kDontSave);
    EXPECT_EQ(object->GetUnusedAssetMark(), 0xAB);
    EXPECT_TRUE(object->IsPersistent());

    // Clears the hide flags but must leave the mark beside them alone.
    object->ClearCopiedLinks();
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_EQ(object->GetUnusedAssetMark(), 0xAB);
    EXPECT_EQ(object->GetClassName(), "EditorExtension");
    EXPECT_EQ(DynamicCast<EditorExtension>(object), object);
    EXPECT_EQ(DynamicCast<GameManager>(object), nullptr);
    EXPECT_EQ(DynamicCast<EditorExtension>(nullptr), nullptr);
    object->SetIsPersistent(false);
    DestroyObjectLocked(object);
}

TEST(BaseObject, ReferencesResolveThroughTheMapAndTheLoader)
{
    RecordingLoader loader;
    TestDerivedObject* object = NewTestObject<TestDerivedObject>();
    const int id = object->GetInstanceID();

    PPtr<TestDerivedObject> reference(object);
    EXPECT_EQ(reference.GetInstanceID(), id);
    EXPECT_EQ(reference.Resolve(), object);

    ImmediatePtr<TestDerivedObject> immediate;
    immediate.SetInstanceID(id);
    // Setting an ID only stores it. Resolve swaps it for the object, after which GetInstanceID
    // must still give the same number.
    EXPECT_FALSE(immediate.IsResolved());
    EXPECT_EQ(immediate.GetInstanceID(), id);
    EXPECT_EQ(immediate.Resolve(), object);
    EXPECT_TRUE(immediate.IsResolved());
    EXPECT_EQ(immediate.GetInstanceID(), id);

    DestroyObjectLocked(object);
    // The reference holds an ID, not a pointer, so it finds nothing once the object has left the
    // map.
    EXPECT_EQ(reference.Resolve(), nullptr) << "a destroyed runtime object";
    EXPECT_TRUE(loader.loads.empty()) << "negative IDs never reach the loader";

    ImmediatePtr<TestDerivedObject> none;
    none.SetInstanceID(0);
    EXPECT_EQ(none.Resolve(), nullptr);
    // An ID of 0 resolves to null and counts as resolved; IsResolved therefore doesn't promise an
    // object.
    EXPECT_TRUE(none.IsResolved());
    EXPECT_EQ(none.GetInstanceID(), 0);

    EXPECT_EQ(LoadObjectByInstanceID(0), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(-12), nullptr);
    EXPECT_TRUE(loader.loads.empty());

    TestDerivedObject* fromFile = NewTestObject<TestDerivedObject>();
    // From here on the loader has an object to give, so a null result means that it wasn't asked.
    loader.loadable = fromFile;
    EXPECT_EQ(PPtr<TestDerivedObject>().Resolve(), nullptr);
    PPtr<TestDerivedObject> persistent;
    persistent.SetInstanceID(5000);
    EXPECT_EQ(persistent.Resolve(), fromFile);
    EXPECT_EQ(InstanceIDToObjectOrLoad(5000), fromFile);
    // fromFile sits in the map under its own negative ID, not under 5000, so both lookups miss and
    // ask the loader. The empty reference before them left no entry.
    EXPECT_EQ(loader.loads, (std::vector<int>{5000, 5000}));
    DestroyObjectLocked(fromFile);
}

TEST(BaseObject, ReferencesToAnObjectOfAnotherClassResolveToNone)
{
    // A corrupt file can name any object where a component or transform is
    // expected; following it must never treat the object as that class.
    TestBaseObject* base = NewTestObject<TestBaseObject>();
    PPtr<TestDerivedObject> reference;
    reference.SetInstanceID(base->GetInstanceID());
    // The map does find the object under this ID; the class check turns the result into null.
    EXPECT_EQ(reference.Resolve(), nullptr);

    ImmediatePtr<TestDerivedObject> immediate;
    immediate.SetInstanceID(base->GetInstanceID());
    EXPECT_EQ(immediate.Resolve(), nullptr);

    PPtr<TestBaseObject> matching;
    matching.SetInstanceID(base->GetInstanceID());
    EXPECT_EQ(matching.Resolve(), base);
    DestroyObjectLocked(base);
}

TEST(BaseObject, FileIdentifiersConvertThroughTheLoader)
{
    // Has to come before the loader is constructed, since it checks the answer with none
    // installed.
    EXPECT_EQ(FileIdentifierToInstanceID(1, 7), 0) << "no loader";
    RecordingLoader loader;
    // A second argument of 0 means no object and gives 0 instead of the loader's 42. The first
    // argument may be 0, as the next call shows.
    EXPECT_EQ(FileIdentifierToInstanceID(1, 0), 0);
    EXPECT_EQ(FileIdentifierToInstanceID(0, 7), 42);
    // ID 0 is answered without the loader, which would have given a path ID of 4.
    EXPECT_EQ(InstanceIDToFileIdentifier(0).pathID, 0);
    EXPECT_EQ(InstanceIDToFileIdentifier(8).fileID, 3);
}

TEST(BaseObject, DestroyingAndUnloadingTellTheLoaderToForget)
{
    RecordingLoader loader;
    EditorExtension* persistent = NewTestObject<EditorExtension>();
    persistent->SetIsPersistent(true);
    // Read now, because the object is gone by the time the records are compared.
    const int persistentID = persistent->GetInstanceID();
    DestroySingleObject(persistent);

    EditorExtension* unloaded = NewTestObject<EditorExtension>();
    const int unloadedID = unloaded->GetInstanceID();
    UnloadObject(unloadedID);
    EXPECT_EQ(LookUpLoadedObject(unloadedID), nullptr);

    // Neither persistent nor unloaded, so it must leave no record. Destroying a persistent object
    // records mode 1, and unloading records mode 0 even for an object that isn't persistent.
    DestroySingleObject(NewTestObject<EditorExtension>());
    EXPECT_EQ(loader.unpersisted, (std::vector<std::pair<int, int>>{{persistentID, 1}, {unloadedID, 0}}));
}

TEST(BaseObject, ClearLoadedInstanceIDsZeroesOnlyLoadedOnes)
{
    EditorExtension* object = NewTestObject<EditorExtension>();
    int ids[] = {object->GetInstanceID(), 6000, 0};
    // The loaded ID becomes 0, while 6000, which isn't in the map, is kept.
    ClearLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 6000);
    EXPECT_TRUE(IsObjectAvailable(object->GetInstanceID()));
    EXPECT_FALSE(IsObjectAvailable(6000));
    DestroyObjectLocked(object);
}

// Objects read on the loading thread join the map under the lock while the
// main thread keeps resolving references without it.
TEST(BaseObject, MainThreadLookupsStaySoundWhileTheLoadingThreadRegisters)
{
    // These are registered before the thread starts, so a lookup that misses one of them can only
    // be caused by the registrations running beside it.
    std::vector<Object*> resident;
    for (int i = 0; i < 8; ++i)
        resident.push_back(NewTestObject<EditorExtension>());

    constexpr int kLoaded = 4000;
    // Sized up front, so the thread writes to existing slots and never grows the vector. The main
    // thread reads them only after the join.
    std::vector<Object*> loaded(kLoaded);
    std::atomic<bool> loadingDone{false};
    std::thread loadingThread([&] {
        for (int i = 0; i < kLoaded; ++i)
        {
            // IDs run from 100000 to 100000 + 2 * 3999 = 107998. That many insertions give the map
            // ample occasion to grow while it is being read.
            loaded[i] = Object::Produce(EditorExtension::kClassID, 100000 + 2 * i, kMemBaseObject,
                                        kCreateObjectFromNonMainThread);
            RegisterObjectInstanceID(loaded[i]);
        }
        loadingDone.store(true);
    });

    int misses = 0;
    while (!loadingDone.load())
    {
        // Misses are counted and checked once after the join, which keeps this loop tight and
        // doesn't leave the test while the thread still runs.
        for (Object* object : resident)
            misses += LookUpLoadedObject(object->GetInstanceID()) != object;
    }
    loadingThread.join();
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(LookUpLoadedObject(100000 + 2 * (kLoaded - 1)), loaded.back());

    for (Object* object : loaded)
        DestroyObjectLocked(object);
    for (Object* object : resident)
        DestroyObjectLocked(object);
}
} // namespace
