#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/BaseClasses/PersistentObjectLoader.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/RemapperPool.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Threads/Mutex.h"

// The logical name of the engine's built-in resource file; the player maps it
// to the file in its application folder.
inline constexpr const char* kDefaultResourcesPath = "library/mirun default resources";

class AwakeQueue;
class Object;
class SerializedFile;

// Owns the open serialized files and ties their objects to instance IDs.
// Each file has a serialized file index; for each file two tables translate
// between the file IDs written in it and serialized file indices, and the
// remapper maps (index, path ID) to instance IDs. Object references read from
// or written to a file are converted relative to the file on top of the
// active-file stack.
//
// Objects are loaded on demand on the main thread, or in batches on the
// loading thread; those wait on the threaded-object list until the main
// thread integrates them (registers them and calls FinishLoad).
//
// Locks, where several are held, are taken in the order manager mutex,
// integration mutex, object-registry lock; and manager mutex, loaded-path
// mutex. No object code (FinishLoad) runs while the integration mutex is
// held, because it may load another object and so wait for the manager mutex
// that a loading-thread batch holds while it waits for the integration mutex.
class PersistentManager : public PersistentObjectLoader
{
public:
    // Counts the objects a load handles and reports done * scale / total.
    struct LoadProgress
    {
        float* output = nullptr;
        float scale = 1.0F;
        int total = 0;
        int done = 0;

        void Step();
    };

    explicit PersistentManager(int maximumCachedBlocks);
    ~PersistentManager() override;

    virtual int IndexOfExternalReference(const ExternalReference& reference, bool create) = 0;
    virtual int IndexOfPathName(const std::string& pathName, bool create) = 0;
    virtual std::string PathNameOfIndex(int serializedFileIndex) const = 0;
    virtual ExternalReference ExternalReferenceOfIndex(int serializedFileIndex) const = 0;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // Files.
    bool IsFileLoaded(const std::string& pathName);
    bool IsInLoadedPathSet(const std::string& pathName);
    // Fails when a stream is open under the name already.
    bool LoadStreamFromFile(const std::string& pathName, const std::string& realPath, std::uint32_t options,
                            std::uint32_t sourceOffset);
    // The blocks are the caller's and must outlive the stream. A stream open
    // under the name is closed once the new one opened; when the new one
    // fails, the old one stays.
    bool LoadStreamFromMemory(const std::string& pathName, std::uint8_t** memoryBlocks, std::uint32_t sourceOffset,
                              std::size_t length);
    // A kept stream survives UnloadUnusedStreams. Replaces an open stream like
    // LoadStreamFromMemory.
    bool LoadKeptStream(const std::string& pathName, const std::string& realPath);
    // The open stream, else opens it from its resolved path; none for -1.
    SerializedFile* GetStream(int serializedFileIndex);
    SerializedFile* GetSerializedFileOfPath(const std::string& pathName);
    // Remapper entries stay, so instance IDs keep their meaning and the
    // objects can be read again later.
    void UnloadStream(const std::string& pathName);
    // Closes every stream that is neither memory-backed nor kept.
    void UnloadUnusedStreams();
    // An empty replacement removes the path's pair; an existing pair stays.
    void SetPathRemap(const std::string& pathName, const std::string& replacement);
    std::string ResolvePath(const std::string& pathName);

    // Instance IDs and references.
    int GetInstanceIDFromPathAndFileID(const std::string& pathName, std::int32_t pathID);
    // References of the file being read: (0, n) is object n of that file,
    // (k, n) object n of its k-th external file. Path ID 0 is no object, and
    // so is any reference converted while no file is being read.
    int LocalIdentifierToInstanceID(int fileID, int pathID) override;
    // For the file being written; a file not yet referenced becomes a new
    // external reference of it.
    FileIdentifier InstanceIDToLocalIdentifier(int instanceID) override;
    // Empty when no file knows the ID.
    std::string GetPathNameOfInstanceID(int instanceID);
    void CollectLoadedInstanceIDs(const std::string& pathName, std::set<int>& instanceIDs);
    // False when the path has no index.
    bool ForgetInstanceIDsOfFile(const std::string& pathName);
    void MakeObjectUnpersistent(int instanceID, int mode) override;
    // After the global managers are loaded: file IDs continue above 10000 and
    // runtime IDs below -10000.
    void RaiseInstanceIDCounters();
    bool IsObjectAvailable(int instanceID) override;
    // -1 when the file cannot be opened or does not hold the object.
    int GetClassIDOfObject(const std::string& pathName, std::int32_t pathID);

    // Loading.
    Object* LoadObjectOnMainThread(int instanceID) override;
    Object* LoadObjectOnLoadingThread(int instanceID) override { return LoadObject(instanceID); }
    // Any thread but the main thread; the object waits for integration.
    Object* LoadObject(int instanceID);
    // Loading thread: reads the objects not loaded or waiting yet.
    void LoadObjects(const int* instanceIDs, int count, LoadProgress* progress);
    // Loading thread: reads the listed objects of one file, or all its live
    // objects for count -1 (pathIDs and instanceIDs are then not used).
    // instanceIDs receives each object's ID, or 0 for one that was loaded or
    // waiting already. Returns 1 when the file cannot be opened, else 0.
    int LoadFileObjects(const std::string& pathName, const std::int32_t* pathIDs, int* instanceIDs, int count,
                        bool preallocate, LoadProgress* progress);
    // Reads the object's stored data again into the same object.
    bool ReloadFromDisk(Object* object);

    // Integration of thread-loaded objects, on the main thread.
    bool HasThreadedObjects();
    // Loading thread: lets the main thread integrate and waits until it has.
    void AllowIntegrationAndWait();
    // One time slice; returns at once unless integration is allowed and the
    // integration mutex is free. The first done object is always integrated.
    void IntegrateThreadedObjects(double budgetSeconds);
    Object* IntegratePendingObject(int instanceID);
    // Registers every object whose loading-thread work is complete and queues
    // it; objects still being read stay on the list.
    void ExtractThreadedObjects(AwakeQueue& queue);
    void AwakeExtractedObjects(AwakeQueue& queue);
    void IntegrateAllThreadedObjects();

    Remapper& GetRemapper() { return m_Remapper; }
    int GetMaximumCachedBlocks() const { return m_MaximumCachedBlocks; }
    SerializedFile* GetOpenStream(int serializedFileIndex) const;

protected:
    // For IndexOfPathName when it hands out a new index: an empty stream slot
    // and two empty translation tables.
    void AddSerializedFileSlot();
    // Puts an opened file in its slot (closing one there) and learns its
    // external references.
    void AdoptStream(int serializedFileIndex, std::unique_ptr<SerializedFile> file);
    // Closes the file and forgets its translation tables; its remapper entries
    // stay, so its objects keep their instance IDs.
    void CloseStream(int serializedFileIndex);
    // Reads one object with its file on top of the active-file stack, so the
    // references inside it are converted relative to that file.
    void ReadObjectOfFile(int serializedFileIndex, std::int32_t pathID, int instanceID, ObjectCreationMode mode,
                          bool persistent, Object*& object);
    // Makes the file the one references are converted relative to, until
    // the matching pop.
    void PushActiveFile(int serializedFileIndex);
    void PopActiveFile();
    // The switch AllowIntegrationAndWait turns on and off around its wait.
    void AllowIntegration(bool allowed);

private:
    using FileIDTable = std::map<int, int>;

    struct ThreadedObject
    {
        int instanceID = 0;
        Object* object = nullptr;
        bool threadAwakeDone = false;
    };
    using ThreadedObjectList = std::list<ThreadedObject, RemapperPoolAllocator<ThreadedObject>>;

    struct NoCaseLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    void RegisterExternalReferences(int serializedFileIndex, const SerializedFile& file);
    int GetActiveFile() const { return m_ActiveFiles.empty() ? -1 : m_ActiveFiles.back(); }
    bool OpenExplicitStream(const std::string& pathName, std::unique_ptr<SerializedFile> file, bool opened);
    void AddToLoadedPathSet(const std::string& pathName);

    // Integration mutex held by the caller for the list searches.
    ThreadedObjectList::iterator FindThreadedObject(int instanceID);
    bool IsPendingNoLock(int instanceID);
    // Replaces by 0 the IDs that are loaded or wait on the list already.
    void ClearLoadedOrPendingInstanceIDs(int* instanceIDs, int count);
    // Reads one object on the loading thread with its file active and queues
    // it; the caller holds the manager mutex.
    Object* ReadThreadedObject(int serializedFileIndex, std::int32_t pathID, int instanceID, bool persistent);
    // Releases the integration mutex, which the caller took, before the
    // object finishes.
    Object* IntegrateAndUnlock(ThreadedObjectList::iterator entry);

    std::vector<std::unique_ptr<SerializedFile>> m_Streams;
    // Per file: serialized file index -> file ID, and back.
    std::vector<FileIDTable> m_GlobalToLocal;
    std::vector<FileIDTable> m_LocalToGlobal;
    Remapper m_Remapper;
    std::map<std::string, std::string, NoCaseLess> m_PathRemap;
    int m_MaximumCachedBlocks;
    std::deque<int> m_ActiveFiles;
    std::set<std::string> m_LoadedPaths;

    RemapperPool m_ThreadedObjectPool;
    ThreadedObjectList m_ThreadedObjects;
    bool m_IntegrationAllowed = false;
    std::set<int> m_LoadingSet;

    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_LoadedPathMutex;
};

// The one manager of the process; null before it is made and after it goes.
PersistentManager* GetPersistentManager();
