#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/Serialize/ResourceImageUsers.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;
} // namespace

PersistentManager* GetPersistentManager()
{
    return gPersistentManager;
}

PersistentManager::PersistentManager(int maximumCachedBlocks) : m_MaximumCachedBlocks(maximumCachedBlocks)
{
    gPersistentManager = this;
    SetPersistentObjectLoader(this);
}

PersistentManager::~PersistentManager()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Streams.clear();
    }
    if (GetPersistentObjectLoader() == this)
        SetPersistentObjectLoader(nullptr);
    gPersistentManager = nullptr;
    ResourceImageUsers::ReleaseAll();
}

void PersistentManager::AddSerializedFileSlot()
{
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

void PersistentManager::RegisterExternalReferences(int serializedFileIndex, const SerializedFile& file)
{
    for (std::size_t i = 0; i < file.GetExternalReferenceCount(); ++i)
    {
        const int fileID = static_cast<int>(i + 1);
        const int globalIndex = IndexOfExternalReference(file.GetExternalReference(i), true);
        m_GlobalToLocal[serializedFileIndex][globalIndex] = fileID;
        m_LocalToGlobal[serializedFileIndex][fileID] = globalIndex;
    }
    m_GlobalToLocal[serializedFileIndex][serializedFileIndex] = 0;
    m_LocalToGlobal[serializedFileIndex][0] = serializedFileIndex;
}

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

int PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& pathName, std::int32_t pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper.GetOrCreateInstanceID(IndexOfPathName(pathName, true), pathID);
}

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
    file->AddExternalReference(ExternalReferenceOfIndex(identifier.serializedFileIndex));
    const int fileID = static_cast<int>(file->GetExternalReferenceCount());
    globalToLocal[identifier.serializedFileIndex] = fileID;
    m_LocalToGlobal[activeFile][fileID] = identifier.serializedFileIndex;
    return FileIdentifier{fileID, identifier.pathID};
}
