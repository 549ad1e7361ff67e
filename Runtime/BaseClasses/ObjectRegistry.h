#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PersistentObjectLoader.h"

class Object;

// The object-registry lock guards every change of the instance-ID map and of
// the runtime instance-ID counter. Recursive: its holder may take it again.
void LockObjectRegistry();
void UnlockObjectRegistry();

class ObjectRegistryLock
{
public:
    ObjectRegistryLock() { LockObjectRegistry(); }
    ~ObjectRegistryLock() { UnlockObjectRegistry(); }
    ObjectRegistryLock(const ObjectRegistryLock&) = delete;
    ObjectRegistryLock& operator=(const ObjectRegistryLock&) = delete;
};

// The instance-ID map lives from class-registry start-up to class clean-up.
void CreateInstanceIDMap(std::uint32_t sizeHint);
void DestroyInstanceIDMap();

// Runtime objects get negative IDs counting down from -12 in steps of 2.
// The NoLock forms are for callers that hold the lock.
int TakeRuntimeInstanceIDNoLock();
// Moves the runtime counter past the IDs that start-up data may use; the next
// runtime ID is then at most -10002.
void ReserveRuntimeInstanceIDs();

// A present ID keeps the object it has.
void RegisterObjectInstanceID(Object* object);
void RegisterObjectInstanceIDNoLock(Object* object);
// Removes the object's entry if it is the one the map holds for its ID.
void UnregisterObjectInstanceIDNoLock(Object* object);

// Without the lock: for the main thread only, where it stays safe while a
// loading thread inserts. Other threads use the locked form.
Object* LookUpLoadedObject(int instanceID);
Object* LookUpLoadedObjectLocked(int instanceID);
// Whether the ID still leads to this object. Code that calls out to handlers
// remembers the ID first and asks after each call: a handler may have
// destroyed the object, whose pointer is then only compared, never read.
bool IsObjectAlive(int instanceID, const Object* object);

// None for an ID <= 0; otherwise the loader's main-thread load.
Object* LoadObjectByInstanceID(int instanceID);
// How a reference field finds its object: the loaded one, else a main-thread load.
Object* ResolveObjectReference(int instanceID);
// Reference resolution on the main thread; elsewhere the locked lookup and
// then the loader's load for other threads.
Object* InstanceIDToObjectOrLoad(int instanceID);
bool IsObjectAvailable(int instanceID);
// Replaces by 0 every ID of the array that names a loaded object.
void ClearLoadedInstanceIDs(int* instanceIDs, int count);

// (0, 0) for ID 0 or an ID that no file knows.
FileIdentifier InstanceIDToFileIdentifier(int instanceID);
// 0 when pathID is 0, whatever fileID holds.
int FileIdentifierToInstanceID(int fileID, int pathID);

// Counts the living objects derived from the class and, when a list is given,
// appends them (sorted by ascending instance ID when asked).
int FindObjectIDsOfType(int classID, std::vector<int>* instanceIDs, bool sorted);
int FindObjectsOfType(int classID, std::vector<Object*>* objects, bool sorted);
