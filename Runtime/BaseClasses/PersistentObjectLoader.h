#pragma once

class Object;

// Where an object lives in serialized files, as a reference to it is written:
// fileID 0 is the file being read or written, n > 0 the n-th external file of
// that file; pathID 0 means no object.
struct FileIdentifier
{
    int fileID = 0;
    int pathID = 0;
};

// What the object model needs from the loader of serialized objects (the
// persistent manager). The loader installs itself when it is created; until
// then no object can be loaded and instance IDs map to no file.
class PersistentObjectLoader
{
public:
    virtual ~PersistentObjectLoader() = default;

    // Main thread: integrates the object if it waits after a background load,
    // else reads it from its file.
    virtual Object* LoadObjectOnMainThread(int instanceID) = 0;
    // Any other thread; the object is queued for integration.
    virtual Object* LoadObjectOnLoadingThread(int instanceID) = 0;
    virtual bool IsObjectAvailable(int instanceID) = 0;
    // Mode 0 forgets the mapping only; 1 and 2 also mark the object destroyed
    // in its file.
    virtual void MakeObjectUnpersistent(int instanceID, int mode) = 0;
    virtual FileIdentifier InstanceIDToLocalIdentifier(int instanceID) = 0;
    virtual int LocalIdentifierToInstanceID(int fileID, int pathID) = 0;
};

// Null removes the loader again.
void SetPersistentObjectLoader(PersistentObjectLoader* loader);
PersistentObjectLoader* GetPersistentObjectLoader();
