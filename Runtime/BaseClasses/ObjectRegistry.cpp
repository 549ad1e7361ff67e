/*
 * Keeps the map from instance IDs to live objects, hands out negative IDs for runtime objects and
 * turns IDs into objects. A lookup tries the map first; the resolving functions then turn to the
 * persistent loader, if one is installed. Registration, removal and the ID counter work under one
 * recursive lock, while the main thread may look up without it. Each removal moves the
 * unregistration count on, so that code which kept a pointer can tell when to look it up again.
 */
#include "Runtime/BaseClasses/ObjectRegistry.h"

#include <algorithm>
#include <atomic>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ObjectUnregistrationCount.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr int kFirstRuntimeInstanceIDCounter = -10;
constexpr int kReservedRuntimeInstanceIDCounter = -10000;

// Never destroyed: objects may still be released by static destructors at exit.
Mutex& ObjectRegistryMutex()
{
    static Mutex* mutex = new Mutex;
    return *mutex;
}

InstanceIDMap* gInstanceIDMap = nullptr;
int gRuntimeInstanceIDCounter = kFirstRuntimeInstanceIDCounter;

template <class Collect> int CollectObjectsOfType(int classID, Collect collect)
{
    // Before the map exists, and after it is destroyed, a search finds 0 objects. The collect
    // callback runs inside the walk, so it must not add or remove map entries; both callers only
    // append to their own list.
    if (gInstanceIDMap == nullptr)
        return 0;
    int count = 0;
    gInstanceIDMap->ForEach([&](int instanceID, Object* object) {
        if (object->IsDerivedFromClassID(classID))
        {
            ++count;
            collect(instanceID, object);
        }
    });
    return count;
}
} // namespace

// Read without the lock by the main thread.
std::atomic<std::uint64_t> gObjectUnregistrationCount{0};

void LockObjectRegistry()
{
    ObjectRegistryMutex().Lock();
}

void UnlockObjectRegistry()
{
    ObjectRegistryMutex().Unlock();
}

void CreateInstanceIDMap(std::uint32_t sizeHint)
{
    ObjectRegistryLock lock;
    // A second call keeps the existing map and ignores its size hint.
    if (gInstanceIDMap == nullptr)
        gInstanceIDMap = new InstanceIDMap(sizeHint);
}

void DestroyInstanceIDMap()
{
    ObjectRegistryLock lock;
    delete gInstanceIDMap;
    gInstanceIDMap = nullptr;
    // The entries vanish together without passing through the unregister function, so the count is
    // moved here to make every kept pointer stale.
    gObjectUnregistrationCount.fetch_add(1, std::memory_order_relaxed);
}

int TakeRuntimeInstanceIDNoLock()
{
    // The step comes before the return: a counter at -10 gives -12, then -14.
    gRuntimeInstanceIDCounter -= 2;
    return gRuntimeInstanceIDCounter;
}

void ReserveRuntimeInstanceIDs()
{
    ObjectRegistryLock lock;
    // The minimum only ever moves the counter down: -14 becomes -10000, but -10500 stays, so IDs
    // already given out are not handed out twice.
    gRuntimeInstanceIDCounter = std::min(gRuntimeInstanceIDCounter, kReservedRuntimeInstanceIDCounter);
}

void RegisterObjectInstanceID(Object* object)
{
    ObjectRegistryLock lock;
    RegisterObjectInstanceIDNoLock(object);
}

void RegisterObjectInstanceIDNoLock(Object* object)
{
    if (gInstanceIDMap != nullptr && object != nullptr)
        gInstanceIDMap->Insert(object->GetInstanceID(), object);
}

void UnregisterObjectInstanceIDNoLock(Object* object)
{
    const int instanceID = object->GetInstanceID();
    // Insert keeps the first object of an ID, so a second object with the same ID may never have
    // entered the map. Comparing the pointer stops it from erasing the first one's entry.
    if (gInstanceIDMap != nullptr && instanceID != 0 && gInstanceIDMap->Find(instanceID) == object)
    {
        gInstanceIDMap->Erase(instanceID);
        gObjectUnregistrationCount.fetch_add(1, std::memory_order_relaxed);
    }
}

// Only the main thread looks objects up without the lock, so between two of
// its own lookups no reader can be walking a table that a rehash on the
// loading thread replaced.
Object* LookUpLoadedObject(int instanceID)
{
    InstanceIDMap* map = gInstanceIDMap;
    if (map == nullptr)
        return nullptr;
    // The cheap test comes first, so an ordinary lookup takes no lock. Another thread skips the
    // freeing even when it holds the lock, because the main thread might be reading a retired
    // table.
    if (map->HasRetiredTables() && Thread::CurrentThreadIsMainThread())
    {
        ObjectRegistryLock lock;
        map->FreeRetiredTables();
    }
    return map->Find(instanceID);
}

Object* LookUpLoadedObjectLocked(int instanceID)
{
    ObjectRegistryLock lock;
    return LookUpLoadedObject(instanceID);
}

bool IsObjectAlive(int instanceID, const Object* object)
{
    // Without the null test, a null object with an unknown ID would compare equal to the failed
    // lookup and count as alive.
    return object != nullptr && LookUpLoadedObject(instanceID) == object;
}

Object* LoadObjectByInstanceID(int instanceID)
{
    PersistentObjectLoader* loader = GetPersistentObjectLoader();
    // Runtime objects have negative IDs and live in no file, so only positive IDs reach the
    // loader.
    if (instanceID <= 0 || loader == nullptr)
        return nullptr;
    return loader->LoadObjectOnMainThread(instanceID);
}

Object* ResolveObjectReference(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = LookUpLoadedObject(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* InstanceIDToObjectOrLoad(int instanceID)
{
    if (Thread::CurrentThreadIsMainThread())
        return ResolveObjectReference(instanceID);
    // The lock is released again before the loader is called.
    if (Object* object = LookUpLoadedObjectLocked(instanceID))
        return object;
    PersistentObjectLoader* loader = GetPersistentObjectLoader();
    return instanceID != 0 && loader != nullptr ? loader->LoadObjectOnLoadingThread(instanceID) : nullptr;
}

bool IsObjectAvailable(int instanceID)
{
    if (LookUpLoadedObjectLocked(instanceID) != nullptr)
        return true;
    PersistentObjectLoader* loader = GetPersistentObjectLoader();
    return instanceID != 0 && loader != nullptr && loader->IsObjectAvailable(instanceID);
}

void ClearLoadedInstanceIDs(int* instanceIDs, int count)
{
    // One lock spans the whole array, which also permits the unlocked lookup on any thread.
    ObjectRegistryLock lock;
    for (int i = 0; i < count; ++i)
    {
        if (LookUpLoadedObject(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

FileIdentifier InstanceIDToFileIdentifier(int instanceID)
{
    PersistentObjectLoader* loader = GetPersistentObjectLoader();
    if (instanceID == 0 || loader == nullptr)
        return FileIdentifier{};
    return loader->InstanceIDToLocalIdentifier(instanceID);
}

int FileIdentifierToInstanceID(int fileID, int pathID)
{
    PersistentObjectLoader* loader = GetPersistentObjectLoader();
    if (pathID == 0 || loader == nullptr)
        return 0;
    return loader->LocalIdentifierToInstanceID(fileID, pathID);
}

int FindObjectIDsOfType(int classID, std::vector<int>* instanceIDs, bool sorted)
{
    // Only the appended part is sorted: a list that came with 3 entries keeps positions 0 to 2 as
    // they were.
    const std::size_t firstNew = instanceIDs != nullptr ? instanceIDs->size() : 0;
    const int count = CollectObjectsOfType(classID, [&](int instanceID, Object*) {
        if (instanceIDs != nullptr)
            instanceIDs->push_back(instanceID);
    });
    if (sorted && instanceIDs != nullptr)
        std::sort(instanceIDs->begin() + firstNew, instanceIDs->end());
    return count;
}

int FindObjectsOfType(int classID, std::vector<Object*>* objects, bool sorted)
{
    const std::size_t firstNew = objects != nullptr ? objects->size() : 0;
    const int count = CollectObjectsOfType(classID, [&](int, Object* object) {
        if (objects != nullptr)
            objects->push_back(object);
    });
    if (sorted && objects != nullptr)
    {
        // Sorting by ID gives an order that doesn't depend on where the objects lie in memory.
        std::sort(objects->begin() + firstNew, objects->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    }
    return count;
}
