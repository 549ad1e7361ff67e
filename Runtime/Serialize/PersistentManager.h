#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/BaseClasses/PersistentObjectLoader.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Threads/Mutex.h"

class Object;
class SerializedFile;

// Owns the open serialized files and ties their objects to instance IDs.
// Each file has a serialized file index; for each file two tables translate
// between the file IDs written in it and serialized file indices, and the
// remapper maps (index, path ID) to instance IDs. Object references read from
// or written to a file are converted relative to the file on top of the
// active-file stack.
//
// This part converts references; opening files on demand and loading objects
// are the loader's other duties and are left to the class that completes it.
class PersistentManager : public PersistentObjectLoader
{
public:
    explicit PersistentManager(int maximumCachedBlocks);
    ~PersistentManager() override;

    virtual int IndexOfExternalReference(const ExternalReference& reference, bool create) = 0;
    virtual int IndexOfPathName(const std::string& pathName, bool create) = 0;
    virtual std::string PathNameOfIndex(int serializedFileIndex) const = 0;
    virtual ExternalReference ExternalReferenceOfIndex(int serializedFileIndex) const = 0;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    int GetInstanceIDFromPathAndFileID(const std::string& pathName, std::int32_t pathID);
    // References of the file being read: (0, n) is object n of that file,
    // (k, n) object n of its k-th external file. Path ID 0 is no object.
    int LocalIdentifierToInstanceID(int fileID, int pathID) override;
    // For the file being written; a file not yet referenced becomes a new
    // external reference of it.
    FileIdentifier InstanceIDToLocalIdentifier(int instanceID) override;

    Remapper& GetRemapper() { return m_Remapper; }
    int GetMaximumCachedBlocks() const { return m_MaximumCachedBlocks; }
    SerializedFile* GetOpenStream(int serializedFileIndex) const;

protected:
    // For IndexOfPathName when it hands out a new index: an empty stream slot
    // and two empty translation tables.
    void AddSerializedFileSlot();
    // Puts an opened file in its slot and learns its external references.
    void AdoptStream(int serializedFileIndex, std::unique_ptr<SerializedFile> file);
    // Closes the file and forgets its translation tables; its remapper entries
    // stay, so its objects keep their instance IDs.
    void CloseStream(int serializedFileIndex);
    // Loads that read several objects of one file push it once around them all.
    void PushActiveFile(int serializedFileIndex);
    void PopActiveFile();
    // Reads one object with its file on top of the active-file stack, so the
    // references inside it are converted relative to that file.
    void ReadObjectOfFile(int serializedFileIndex, std::int32_t pathID, int instanceID, ObjectCreationMode mode,
                          bool persistent, Object*& object);

private:
    using FileIDTable = std::map<int, int>;

    void RegisterExternalReferences(int serializedFileIndex, const SerializedFile& file);
    int GetActiveFile() const { return m_ActiveFiles.empty() ? -1 : m_ActiveFiles.back(); }

    std::vector<std::unique_ptr<SerializedFile>> m_Streams;
    // Per file: serialized file index -> file ID, and back.
    std::vector<FileIDTable> m_GlobalToLocal;
    std::vector<FileIDTable> m_LocalToGlobal;
    Remapper m_Remapper;
    int m_MaximumCachedBlocks;
    std::deque<int> m_ActiveFiles;
    Mutex m_Mutex;
};

// The one manager of the process; null before it is made and after it goes.
PersistentManager* GetPersistentManager();
