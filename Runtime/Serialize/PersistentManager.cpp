/*
 * Reads objects out of serialized files and hands them over for integration. A path becomes an
 * index, GetStream opens the stream of that index on demand, and the remapper ties file index and
 * path ID to an instance ID. Threaded loads read an object under m_Mutex, with its file active so
 * that references resolve relative to it, and park it on m_ThreadedObjects; integration later
 * registers it and finishes its load. m_IntegrationMutex guards that list and the loading set, and
 * is taken after m_Mutex where both are held. Nested calls lock m_Mutex again, so it has to be
 * recursive.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/AwakeQueue.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/ResourceImageGroup.h"
#include "Runtime/Serialize/ResourceImageUsers.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;

constexpr std::size_t kStreamBlockSize = 7168;
constexpr int kRaisedInstanceIDCounter = 10000;
constexpr double kIntegrationPollSeconds = 0.1;
constexpr std::uint32_t kMemoryStreamOptions = SerializedFile::kAlwaysSetOption;
constexpr std::uint32_t kKeptStreamOptions = SerializedFile::kAlwaysSetOption;

void LogPersistentManagerError(const char* message, int line)
{
    LogConsoleMessage(message, 0, "Runtime/Serialize/PersistentManager", line, kLogError);
}

bool IsDefaultResourcesPath(const std::string& pathName)
{
    return CompareStringNoCase(pathName.c_str(), kDefaultResourcesPath) == 0;
}

// A preallocated range stands for path IDs 1 .. m. Any other path ID would
// compute an ID below the range, where earlier objects live, and a range
// beyond 32 bits would wrap onto them too; such files go through the remapper.
bool FindPreallocatableRange(const std::int32_t* pathIDs, int count, int highestInstanceID, int& lastInstanceID)
{
    // Starting from 0 lets an empty list pass, with a range that ends at the highest ID plus 2.
    std::int64_t largestPathID = 0;
    for (int j = 0; j < count; ++j)
    {
        if (pathIDs[j] < 1)
            return false;
        largestPathID = std::max<std::int64_t>(largestPathID, pathIDs[j]);
    }
    // Instance IDs advance in steps of two. With the highest ID at 100 and path IDs 1 and 3, the
    // range starts at 102 and ends at 102 + 2 * 3 = 108. The sum is done in 64 bits so that the
    // check against INT_MAX sees the true value and not an overflowed one.
    const std::int64_t last = std::int64_t{highestInstanceID} + 2 + 2 * largestPathID;
    if (last > INT_MAX)
        return false;
    lastInstanceID = static_cast<int>(last);
    return true;
}
} // namespace

PersistentManager* GetPersistentManager()
{
    return gPersistentManager;
}

void PersistentManager::LoadProgress::Step()
{
    if (done < total)
        ++done;
    if (output != nullptr)
        *output = total == 0 ? 1.0F : static_cast<float>(done) * scale / static_cast<float>(total);
}

// A strict less-than, so names that differ only in letter case are the same key to a container
// ordered by it.
bool PersistentManager::NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return CompareStringNoCase(a.c_str(), b.c_str()) < 0;
}

// The list gets its allocator from m_ThreadedObjectPool, so the pool has to be constructed before
// the list and outlive it. The manager constructed last is the one GetPersistentManager returns.
PersistentManager::PersistentManager(int maximumCachedBlocks)
    : m_MaximumCachedBlocks(maximumCachedBlocks),
      m_ThreadedObjects(ThreadedObjectList::allocator_type(m_ThreadedObjectPool))
{
    gPersistentManager = this;
    SetPersistentObjectLoader(this);
    RegisterDefaultTypeRenames();
}

PersistentManager::~PersistentManager()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Streams.clear();
    }
    // Another manager may have registered itself as the loader since, and its registration must
    // survive this destructor.
    if (GetPersistentObjectLoader() == this)
        SetPersistentObjectLoader(nullptr);
    gPersistentManager = nullptr;
    // Objects read on the loading thread and never integrated are in no
    // registry that could release them later.
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        for (ThreadedObject& entry : m_ThreadedObjects)
            DestroyObjectLocked(entry.object);
        m_ThreadedObjects.clear();
    }
    ResourceImageUsers::ReleaseAll();
}

// ---- Files ----

void PersistentManager::AddSerializedFileSlot()
{
    // The three containers share one index and so grow together. A file known only by name has a
    // slot with a null stream until it is opened.
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

SerializedFile* PersistentManager::GetOpenStream(int serializedFileIndex) const
{
    if (serializedFileIndex < 0 || static_cast<std::size_t>(serializedFileIndex) >= m_Streams.size())
        return nullptr;
    return m_Streams[serializedFileIndex].get();
}

void PersistentManager::AdoptStream(int serializedFileIndex, std::unique_ptr<SerializedFile> file)
{
    Mutex::AutoLock lock(m_Mutex);
    // Closing first also clears the old file's reference tables. Entries left over from it could
    // send the new file's local IDs to the wrong files.
    CloseStream(serializedFileIndex);
    m_Streams[serializedFileIndex] = std::move(file);
    RegisterExternalReferences(serializedFileIndex, *m_Streams[serializedFileIndex]);
}

void PersistentManager::CloseStream(int serializedFileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    if (GetOpenStream(serializedFileIndex) == nullptr)
        return;
    m_Streams[serializedFileIndex].reset();
    m_GlobalToLocal[serializedFileIndex].clear();
    m_LocalToGlobal[serializedFileIndex].clear();
}

// Fills both directions of the file's reference tables. Local file IDs count from 1 in the order
// of the external references, and 0 is the file itself: for a file at index 4 whose externals
// resolve to 7 and 2, local 0, 1 and 2 map to 4, 7 and 2.
void PersistentManager::RegisterExternalReferences(int serializedFileIndex, const SerializedFile& file)
{
    for (std::size_t i = 0; i < file.GetExternalReferenceCount(); ++i)
    {
        const int fileID = static_cast<int>(i + 1);
        // With create set this lookup can append slots, so the tables are indexed afresh below and
        // no reference to them is held across the call.
        const int globalIndex = IndexOfExternalReference(file.GetExternalReference(i), true);
        m_GlobalToLocal[serializedFileIndex][globalIndex] = fileID;
        m_LocalToGlobal[serializedFileIndex][fileID] = globalIndex;
    }
    // Written last, so a file that lists itself among its externals still maps back to local ID 0.
    m_GlobalToLocal[serializedFileIndex][serializedFileIndex] = 0;
    m_LocalToGlobal[serializedFileIndex][0] = serializedFileIndex;
}

// Leaves object untouched when the stream is not open, so callers go through GetStream first. The
// file stays active for the whole read, which is what lets LocalIdentifierToInstanceID interpret
// the references in it. Active files form a stack because reading one object can trigger reading
// another from a different file.
void PersistentManager::ReadObjectOfFile(int serializedFileIndex, std::int32_t pathID, int instanceID,
                                         ObjectCreationMode mode, bool persistent, Object*& object)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile* file = GetOpenStream(serializedFileIndex);
    if (file == nullptr)
        return;
    PushActiveFile(serializedFileIndex);
    file->ReadObject(pathID, instanceID, mode, persistent, object);
    PopActiveFile();
}

void PersistentManager::PushActiveFile(int serializedFileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    m_ActiveFiles.push_back(serializedFileIndex);
}

void PersistentManager::PopActiveFile()
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_ActiveFiles.empty())
        m_ActiveFiles.pop_back();
}

bool PersistentManager::IsFileLoaded(const std::string& pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    // With create false an unknown path adds no slot; its index of -1 becomes a null stream here.
    return GetOpenStream(IndexOfPathName(pathName, false)) != nullptr;
}

bool PersistentManager::IsInLoadedPathSet(const std::string& pathName)
{
    Mutex::AutoLock lock(m_LoadedPathMutex);
    return m_LoadedPaths.count(pathName) != 0;
}

void PersistentManager::AddToLoadedPathSet(const std::string& pathName)
{
    Mutex::AutoLock lock(m_LoadedPathMutex);
    m_LoadedPaths.insert(pathName);
}

// The old stream, if any, is closed only once the new one opened, so a failed
// open loses nothing and a replaced stream is never left behind.
bool PersistentManager::OpenExplicitStream(const std::string& pathName, std::unique_ptr<SerializedFile> file,
                                           bool opened)
{
    if (!opened)
        return false;
    // Streams opened on request enter the loaded path set, while those GetStream opens on demand
    // do not.
    AdoptStream(IndexOfPathName(pathName, true), std::move(file));
    AddToLoadedPathSet(pathName);
    return true;
}

bool PersistentManager::LoadStreamFromFile(const std::string& pathName, const std::string& realPath,
                                           std::uint32_t options, std::uint32_t sourceOffset)
{
    Mutex::AutoLock lock(m_Mutex);
    // An open stream makes this fail, whereas LoadStreamFromMemory and LoadKeptStream go on to
    // replace it. The path keeps its index even when the load is refused.
    if (GetOpenStream(IndexOfPathName(pathName, true)) != nullptr || !IsRegularFile(realPath))
        return false;
    auto file = std::make_unique<SerializedFile>();
    const bool opened = file->OpenFromFile(realPath, ResourceImageGroup{}, kStreamBlockSize, m_MaximumCachedBlocks,
                                           options, sourceOffset);
    return OpenExplicitStream(pathName, std::move(file), opened);
}

bool PersistentManager::LoadStreamFromMemory(const std::string& pathName, std::uint8_t** memoryBlocks,
                                             std::uint32_t sourceOffset, std::size_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    std::uint32_t options = kMemoryStreamOptions;
    if (IsDefaultResourcesPath(pathName))
        options |= SerializedFile::kBuiltinResourcesOption;
    auto file = std::make_unique<SerializedFile>();
    const bool opened = file->OpenFromMemory(memoryBlocks, length, sourceOffset, options);
    return OpenExplicitStream(pathName, std::move(file), opened);
}

bool PersistentManager::LoadKeptStream(const std::string& pathName, const std::string& realPath)
{
    Mutex::AutoLock lock(m_Mutex);
    // This is only reported: loading goes on, and the open stream is replaced if the new file
    // opens.
    if (GetOpenStream(IndexOfPathName(pathName, true)) != nullptr)
        LogPersistentManagerError("Tryng to load a stream which is already loaded.", __LINE__);
    if (!IsRegularFile(realPath))
        return false;
    auto file = std::make_unique<SerializedFile>();
    const bool opened =
        file->OpenFromFile(realPath, ResourceImageGroup{}, kStreamBlockSize, m_MaximumCachedBlocks, kKeptStreamOptions);
    // The mark exempts the stream from UnloadUnusedStreams; UnloadStream still closes it.
    file->SetKeptLoaded(true);
    return OpenExplicitStream(pathName, std::move(file), opened);
}

// Returns the open stream or opens one from the path behind the index, so a file closed by
// UnloadUnusedStreams comes back at its next use. A bad index, an empty path name, a path that is
// no regular file or a failed open gives null, and the failure is not remembered, so the next call
// tries again. m_Streams owns the result, which dies when the stream is closed or replaced.
SerializedFile* PersistentManager::GetStream(int serializedFileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    if (serializedFileIndex < 0 || static_cast<std::size_t>(serializedFileIndex) >= m_Streams.size())
        return nullptr;
    if (SerializedFile* open = GetOpenStream(serializedFileIndex))
        return open;
    const std::string pathName = PathNameOfIndex(serializedFileIndex);
    if (pathName.empty())
        return nullptr;
    const std::string realPath = ResolvePath(pathName);
    if (!IsRegularFile(realPath))
        return nullptr;
    std::uint32_t options = 0;
    if (IsDefaultResourcesPath(pathName))
        options = SerializedFile::kBuiltinResourcesOption;
    ResourceImageGroup images;
    images.LoadImagesBeside(realPath);
    auto file = std::make_unique<SerializedFile>();
    if (!file->OpenFromFile(realPath, std::move(images), kStreamBlockSize, m_MaximumCachedBlocks, options))
        return nullptr;
    AdoptStream(serializedFileIndex, std::move(file));
    return GetOpenStream(serializedFileIndex);
}

SerializedFile* PersistentManager::GetSerializedFileOfPath(const std::string& pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    return GetStream(IndexOfPathName(pathName, true));
}

// Closes the stream and takes the path out of the loaded set, but the remapper keeps the instance
// IDs of the file; ForgetInstanceIDsOfFile drops those.
void PersistentManager::UnloadStream(const std::string& pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexOfPathName(pathName, false);
    if (GetOpenStream(index) == nullptr)
        return;
    CloseStream(index);
    Mutex::AutoLock pathLock(m_LoadedPathMutex);
    m_LoadedPaths.erase(pathName);
}

// No use count is consulted: each open stream is closed unless it is memory backed or kept.
// GetStream can reopen the closed ones from their paths, which it could not do for a stream that
// exists only in memory.
void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    int closed = 0;
    int stillOpen = 0;
    for (std::size_t index = 0; index < m_Streams.size(); ++index)
    {
        const SerializedFile* file = m_Streams[index].get();
        if (file == nullptr)
            continue;
        if (file->IsMemoryBacked() || file->IsKeptLoaded())
        {
            ++stillOpen;
            continue;
        }
        CloseStream(static_cast<int>(index));
        ++closed;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                  closed, stillOpen, 0);
}

void PersistentManager::SetPathRemap(const std::string& pathName, const std::string& replacement)
{
    Mutex::AutoLock lock(m_Mutex);
    if (replacement.empty())
        m_PathRemap.erase(pathName);
    else
        m_PathRemap.emplace(pathName, replacement);
}

std::string PersistentManager::ResolvePath(const std::string& pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_PathRemap.find(pathName);
    // A replacement is returned as it was given, without PathToAbsolutePath, so it must be usable
    // as it stands.
    return found != m_PathRemap.end() ? found->second : PathToAbsolutePath(pathName);
}

// ---- Instance IDs and references ----

int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& pathName, std::int32_t pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper.GetOrCreateInstanceID(IndexOfPathName(pathName, true), pathID);
}

// Translates a reference as stored in the active file. File ID 0 means that file, and other IDs go
// through the table filled by RegisterExternalReferences: if local file 1 is index 7, the pair (1,
// 12) becomes the instance ID of path ID 12 in file 7. The target file is not opened here. An
// unknown file ID gives 0, the same result as a null reference.
int PersistentManager::LocalIdentifierToInstanceID(int fileID, int pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    const int activeFile = GetActiveFile();
    // A reference converted with no file being read has nothing to be relative to.
    if (pathID == 0 || activeFile == -1)
        return 0;
    int globalIndex = activeFile;
    if (fileID != 0)
    {
        const FileIDTable& table = m_LocalToGlobal[activeFile];
        auto found = table.find(fileID);
        if (found == table.end())
            return 0;
        globalIndex = found->second;
    }
    return m_Remapper.GetOrCreateInstanceID(globalIndex, pathID);
}

// The reverse of LocalIdentifierToInstanceID, also relative to the active file. It can modify that
// file, since a target it does not yet refer to is added to its external references.
FileIdentifier PersistentManager::InstanceIDToLocalIdentifier(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    const int activeFile = GetActiveFile();
    if (instanceID == 0 || activeFile == -1 || !m_Remapper.Lookup(instanceID, identifier))
        return FileIdentifier{};
    FileIDTable& globalToLocal = m_GlobalToLocal[activeFile];
    auto found = globalToLocal.find(identifier.serializedFileIndex);
    if (found != globalToLocal.end())
        return FileIdentifier{found->second, identifier.pathID};

    SerializedFile* file = GetOpenStream(activeFile);
    if (file == nullptr)
        return FileIdentifier{};
    // Appending makes the new count the file ID, in step with the numbering from 1 in
    // RegisterExternalReferences: with two externals present, the new one gets 3. Both tables
    // record it, so the next reference to the same file reuses the entry.
    file->AddExternalReference(ExternalReferenceOfIndex(identifier.serializedFileIndex));
    const int fileID = static_cast<int>(file->GetExternalReferenceCount());
    globalToLocal[identifier.serializedFileIndex] = fileID;
    m_LocalToGlobal[activeFile][fileID] = identifier.serializedFileIndex;
    return FileIdentifier{fileID, identifier.pathID};
}

std::string PersistentManager::GetPathNameOfInstanceID(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.Lookup(instanceID, identifier))
        return std::string();
    return PathNameOfIndex(identifier.serializedFileIndex);
}

void PersistentManager::CollectLoadedInstanceIDs(const std::string& pathName, std::set<int>& instanceIDs)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexOfPathName(pathName, false);
    if (index == -1)
        return;
    std::vector<int> fileInstanceIDs;
    m_Remapper.GetInstanceIDsOfFile(index, fileInstanceIDs);
    for (int instanceID : fileInstanceIDs)
    {
        if (LookUpLoadedObjectLocked(instanceID) != nullptr)
            instanceIDs.insert(instanceID);
    }
}

bool PersistentManager::ForgetInstanceIDsOfFile(const std::string& pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexOfPathName(pathName, false);
    if (index == -1)
        return false;
    m_Remapper.RemoveFile(index);
    return true;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* object = LookUpLoadedObjectLocked(instanceID);
    // An object already unpersistent is left alone, mapping included. An ID with no loaded object
    // goes on, so that its mapping is still removed.
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    // The identifier has to be looked up before Remove drops the mapping. A non-zero mode also
    // marks the object destroyed in its file, which may open the stream to do so.
    if (mode != 0 && m_Remapper.Lookup(instanceID, identifier))
    {
        if (SerializedFile* file = GetStream(identifier.serializedFileIndex))
            file->MarkObjectDestroyed(identifier.pathID);
    }
    m_Remapper.Remove(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void PersistentManager::RaiseInstanceIDCounters()
{
    Mutex::AutoLock lock(m_Mutex);
    // The counter is only ever raised: 9000 becomes 10000, while 12000 stays.
    if (m_Remapper.GetHighestInstanceID() < kRaisedInstanceIDCounter)
        m_Remapper.SetHighestInstanceID(kRaisedInstanceIDCounter);
    ReserveRuntimeInstanceIDs();
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        // Objects waiting for integration or recorded as loading count as available without a look
        // at their file.
        if (IsPendingNoLock(instanceID) || m_LoadingSet.count(instanceID) != 0)
            return true;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.Lookup(instanceID, identifier))
        return false;
    SerializedFile* file = GetStream(identifier.serializedFileIndex);
    if (file == nullptr || !file->IsObjectAvailable(identifier.pathID))
        return false;
    // Presence in the file is not enough, because an object of an unknown or abstract class could
    // not be created.
    const ClassInfo* info = GetClassInfo(file->GetClassIDOfPath(identifier.pathID));
    return info != nullptr && !info->isAbstract;
}

// May open the file to answer. A result of -1 means that the file could not be opened or holds no
// such object.
int PersistentManager::GetClassIDOfObject(const std::string& pathName, std::int32_t pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile* file = GetStream(IndexOfPathName(pathName, true));
    if (file == nullptr || !file->IsObjectAvailable(pathID))
        return -1;
    return file->GetClassIDOfPath(pathID);
}

// ---- Loading ----

PersistentManager::ThreadedObjectList::iterator PersistentManager::FindThreadedObject(int instanceID)
{
    // The caller must hold m_IntegrationMutex, and keep it while using an entry that is done,
    // because integration may erase that entry once the mutex is free.
    for (auto it = m_ThreadedObjects.begin(); it != m_ThreadedObjects.end(); ++it)
    {
        if (it->instanceID == instanceID)
            return it;
    }
    return m_ThreadedObjects.end();
}

bool PersistentManager::IsPendingNoLock(int instanceID)
{
    return FindThreadedObject(instanceID) != m_ThreadedObjects.end();
}

void PersistentManager::ClearLoadedOrPendingInstanceIDs(int* instanceIDs, int count)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        for (int j = 0; j < count; ++j)
        {
            if (IsPendingNoLock(instanceIDs[j]))
                instanceIDs[j] = 0;
        }
    }
    // Loaded objects are checked after pending ones on purpose. Integration moves an object from
    // the list to the registry, so one that moves between the two checks is still caught here; in
    // the opposite order it could slip past both and be read twice.
    ClearLoadedInstanceIDs(instanceIDs, count);
}

Object* PersistentManager::ReadThreadedObject(int serializedFileIndex, std::int32_t pathID, int instanceID,
                                              bool persistent)
{
    ThreadedObjectList::iterator entry;
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        // The entry is listed before the read starts, so an object that refers back to this one
        // finds it pending in LoadObject instead of reading it again.
        entry = m_ThreadedObjects.insert(m_ThreadedObjects.end(), ThreadedObject{instanceID, nullptr, false});
    }
    // The entry stays on the list until it is done, so it is safe to fill
    // here; the main thread reads the object of done entries only.
    ReadObjectOfFile(serializedFileIndex, pathID, instanceID, kCreateObjectFromNonMainThread, persistent,
                     entry->object);
    // The pointer is copied out now because the entry may be integrated and erased as soon as it
    // is marked done and the mutex is released.
    Object* object = entry->object;
    if (object != nullptr)
        object->ThreadAwake();
    Mutex::AutoLock lock(m_IntegrationMutex);
    // Set even when the read produced nothing. Integration then drops the null entry, which would
    // otherwise stall the queue behind it.
    entry->threadAwakeDone = true;
    return object;
}

// Reads the listed objects of one file, or all its live objects when count is negative or pathIDs
// is null; in that case instanceIDs is ignored and the progress total grows by the number found.
// Returns 1 if the file cannot be opened and 0 otherwise, even if single objects fail to read.
int PersistentManager::LoadFileObjects(const std::string& pathName, const std::int32_t* pathIDs, int* instanceIDs,
                                       int count, bool preallocate, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexOfPathName(pathName, true);
    SerializedFile* file = GetStream(index);
    if (file == nullptr)
        return 1;

    std::vector<std::int32_t> livePathIDs;
    std::vector<int> ownInstanceIDs;
    if (count < 0 || pathIDs == nullptr)
    {
        file->CollectLivePathIDs(livePathIDs);
        pathIDs = livePathIDs.data();
        count = static_cast<int>(livePathIDs.size());
        instanceIDs = nullptr;
        if (progress != nullptr)
            progress->total += count;
    }
    if (instanceIDs == nullptr)
    {
        ownInstanceIDs.resize(count);
        instanceIDs = ownInstanceIDs.data();
    }

    int lastInstanceID = 0;
    const bool preallocated =
        preallocate && FindPreallocatableRange(pathIDs, count, m_Remapper.GetHighestInstanceID(), lastInstanceID);
    if (preallocated)
    {
        // The start must be taken before SetHighestInstanceID moves the counter. Raising the
        // counter to the end of the range keeps IDs handed out later from falling inside it.
        const int firstInstanceID = m_Remapper.GetHighestInstanceID() + 2;
        m_Remapper.SetPreallocatedRange(firstInstanceID, lastInstanceID, index);
        m_Remapper.SetHighestInstanceID(lastInstanceID);
        for (int j = 0; j < count; ++j)
            instanceIDs[j] = firstInstanceID + 2 * pathIDs[j];
    }
    else
    {
        for (int j = 0; j < count; ++j)
            instanceIDs[j] = m_Remapper.GetOrCreateInstanceID(index, pathIDs[j]);
        // IDs of loaded or pending objects become 0, which the loop below skips. This writes to
        // the caller's array if one was passed, so a 0 there means that the object was not read by
        // this call.
        ClearLoadedOrPendingInstanceIDs(instanceIDs, count);
    }

    for (int j = 0; j < count; ++j)
    {
        bool skip = instanceIDs[j] == 0;
        if (!skip)
        {
            // Reading an earlier entry can pull in a later one through LoadObject, after the IDs
            // were filtered, so the loading set is checked right before each read.
            Mutex::AutoLock integrationLock(m_IntegrationMutex);
            skip = m_LoadingSet.count(instanceIDs[j]) != 0;
        }
        // Objects with preallocated IDs are read as not persistent, and LoadObject applies the
        // same rule to references into the range.
        if (!skip)
            ReadThreadedObject(index, pathIDs[j], instanceIDs[j], !preallocated);
        // Skipped entries count too, so the progress still reaches its total.
        if (progress != nullptr)
            progress->Step();
    }

    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        // The set serves a single batch. IDs left in it would make later loads skip objects that
        // have been unloaded since.
        m_LoadingSet.clear();
    }
    // The range has to stay set during the reads, because LoadObject tests IDs against it.
    if (preallocated)
        m_Remapper.ClearPreallocatedRange();
    return 0;
}

// Loads objects by instance ID, possibly from several files. The caller's array is copied because
// filtering overwrites entries with 0. IDs without a mapping or an openable file are passed over
// silently but still advance the progress.
void PersistentManager::LoadObjects(const int* instanceIDs, int count, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<int> toLoad(instanceIDs, instanceIDs + count);
    ClearLoadedOrPendingInstanceIDs(toLoad.data(), count);
    for (int instanceID : toLoad)
    {
        bool skip = instanceID == 0;
        if (!skip)
        {
            Mutex::AutoLock integrationLock(m_IntegrationMutex);
            skip = m_LoadingSet.count(instanceID) != 0;
        }
        SerializedObjectIdentifier identifier;
        if (!skip && m_Remapper.Lookup(instanceID, identifier) && GetStream(identifier.serializedFileIndex) != nullptr)
            ReadThreadedObject(identifier.serializedFileIndex, identifier.pathID, instanceID, true);
        if (progress != nullptr)
            progress->Step();
    }
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    m_LoadingSet.clear();
}

// Reads an object on the loading thread and leaves it queued for integration, so the result is not
// yet registered or finished when this returns.
Object* PersistentManager::LoadObject(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        auto pending = FindThreadedObject(instanceID);
        // The pointer can be null here, when the pending object is still at the start of its read
        // or its read failed.
        if (pending != m_ThreadedObjects.end())
            return pending->object;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.Lookup(instanceID, identifier) || GetStream(identifier.serializedFileIndex) == nullptr)
        return nullptr;
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        // Recorded so that a batch in progress does not read this object again, even if it is
        // integrated before the batch reaches its ID.
        m_LoadingSet.insert(instanceID);
    }
    const bool persistent = !m_Remapper.IsInPreallocatedRange(instanceID);
    return ReadThreadedObject(identifier.serializedFileIndex, identifier.pathID, instanceID, persistent);
}

// Tries the cheapest source first: a pending object is integrated at once, a loaded one is
// returned as it is, and only then is the file read. That read bypasses the threaded list, so
// FinishLoad is called here directly.
Object* PersistentManager::LoadObjectOnMainThread(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    if (Object* integrated = IntegratePendingObject(instanceID))
        return integrated;
    // A second object under a loaded ID could never be registered or released.
    if (Object* loaded = LookUpLoadedObject(instanceID))
        return loaded;
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.Lookup(instanceID, identifier) || GetStream(identifier.serializedFileIndex) == nullptr)
        return nullptr;
    Object* object = nullptr;
    ReadObjectOfFile(identifier.serializedFileIndex, identifier.pathID, instanceID, kCreateObjectDefault, true,
                     object);
    if (object != nullptr)
        object->FinishLoad(kDidLoadFromDisk);
    return object;
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper.Lookup(object->GetInstanceID(), identifier))
    {
        LogPersistentManagerError("Trying to reload asset from disk that is not stored on disk", __LINE__);
        return false;
    }
    if (GetStream(identifier.serializedFileIndex) == nullptr)
    {
        LogPersistentManagerError("Trying to reload asset but can't find object on disk", __LINE__);
        return false;
    }
    // The existing object goes in under its own instance ID, where the other loads start from a
    // null pointer.
    ReadObjectOfFile(identifier.serializedFileIndex, identifier.pathID, object->GetInstanceID(), kCreateObjectDefault,
                     true, object);
    object->FinishLoad(kDidLoadFromDisk);
    return true;
}

// ---- Integration ----

void PersistentManager::AllowIntegration(bool allowed)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_IntegrationAllowed = allowed;
}

bool PersistentManager::HasThreadedObjects()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return !m_ThreadedObjects.empty();
}

// Blocks until the threaded list is empty, polling between sleeps. Some other thread must be
// integrating meanwhile; called on the integrating thread with entries queued, this would never
// return.
void PersistentManager::AllowIntegrationAndWait()
{
    AllowIntegration(true);
    while (HasThreadedObjects())
        Thread::Sleep(kIntegrationPollSeconds);
    AllowIntegration(false);
}

// Expects m_IntegrationMutex to be held and releases it. Removal from the list and registration
// happen under one hold of the mutex, so other threads see the ID as pending or as loaded, never
// as neither. FinishLoad runs after the unlock, leaving the loader free to queue more objects
// meanwhile.
Object* PersistentManager::IntegrateAndUnlock(ThreadedObjectList::iterator entry)
{
    Object* object = entry->object;
    m_ThreadedObjects.erase(entry);
    if (object != nullptr)
    {
        ObjectRegistryLock registryLock;
        RegisterObjectInstanceIDNoLock(object);
    }
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
        object->FinishLoad(kDidLoadThreaded);
    return object;
}

// Integrates one object out of turn, whatever AllowIntegration last set. Returns null when the ID
// is not pending, or when its threaded part is unfinished, which is also logged.
Object* PersistentManager::IntegratePendingObject(int instanceID)
{
    m_IntegrationMutex.Lock();
    auto entry = FindThreadedObject(instanceID);
    if (entry == m_ThreadedObjects.end())
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    if (!entry->threadAwakeDone)
    {
        m_IntegrationMutex.Unlock();
        LogPersistentManagerError(
            "Internal thread activation error. Activating object that has not been fully thread loaded.", __LINE__);
        return nullptr;
    }
    return IntegrateAndUnlock(entry);
}

// Integrates from the front of the list, in the order in which reads began, until the budget is
// spent. TryLock keeps the caller from waiting on the loader: if the mutex is taken, the call
// simply ends. The time is checked after each object, so one ready object is integrated even with
// a budget of 0, and a slow one can overrun it.
void PersistentManager::IntegrateThreadedObjects(double budgetSeconds)
{
    const double start = GetMonotonicTimeSeconds();
    while (m_IntegrationMutex.TryLock())
    {
        if (!m_IntegrationAllowed || m_ThreadedObjects.empty())
        {
            m_IntegrationMutex.Unlock();
            return;
        }
        // An unfinished front entry stops the pass, even if later entries are done, so that the
        // order holds.
        if (!m_ThreadedObjects.front().threadAwakeDone)
        {
            m_IntegrationMutex.Unlock();
            LogPersistentManagerError("Stalling Integration because ThreadAwake for object is not completed",
                                      __LINE__);
            return;
        }
        IntegrateAndUnlock(m_ThreadedObjects.begin());
        if (GetMonotonicTimeSeconds() - start >= budgetSeconds)
            return;
    }
}

// Moves the finished objects to the queue in one sweep, registering each under the same locks.
// Unlike IntegrateThreadedObjects it waits for the mutex and ignores whether integration is
// allowed. Entries whose read failed are erased without being queued.
void PersistentManager::ExtractThreadedObjects(AwakeQueue& queue)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    ObjectRegistryLock registryLock;
    queue.Reserve(m_ThreadedObjects.size());
    for (auto entry = m_ThreadedObjects.begin(); entry != m_ThreadedObjects.end();)
    {
        // An object still being read or thread-awoken stays with its loader.
        if (!entry->threadAwakeDone)
        {
            ++entry;
            continue;
        }
        if (entry->object != nullptr)
        {
            RegisterObjectInstanceIDNoLock(entry->object);
            queue.Add(entry->object);
        }
        entry = m_ThreadedObjects.erase(entry);
    }
}

void PersistentManager::AwakeExtractedObjects(AwakeQueue& queue)
{
    queue.AwakeAllSorted(kDidLoadThreaded);
}

// Extraction and awakening are separate steps so that both locks are released before any object
// awakes, and so that the whole group is registered by then and its members can find one another.
// Entries still being read stay on the list.
void PersistentManager::IntegrateAllThreadedObjects()
{
    AwakeQueue queue;
    ExtractThreadedObjects(queue);
    AwakeExtractedObjects(queue);
}
