#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/SerializedFile.h"

// A class with every kind of field a file can make the reader allocate or
// convert: text, a reference, lists, a nested map, typeless data and an array
// served from a resource image.
class FuzzedStoredObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 213;
    static constexpr const char* kClassName = "FuzzedStoredObject";
    static constexpr bool kIsAbstract = false;

    FuzzedStoredObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    int m_Value = 0;
    std::string m_Text;
    PPtr<Object> m_Other;
    std::vector<float> m_Floats;
    std::vector<std::string> m_Names;
    std::map<int, std::string> m_Table;
    std::vector<std::uint8_t> m_Blob;
    // Read from resource image slot kImageSlot as a size and an offset; the
    // write kinds store it as a plain byte array.
    dynamic_array<std::uint8_t> m_Pixels{kMemDefault};

    static constexpr int kImageSlot = 1;
};

// Keeps files in their slots and converts references relative to the file
// being read; it never loads objects on its own.
class FuzzPersistentManager : public PathNamePersistentManager
{
public:
    FuzzPersistentManager() : PathNamePersistentManager(2) {}

    Object* LoadObjectOnMainThread(int) override { return nullptr; }
    Object* LoadObjectOnLoadingThread(int) override { return nullptr; }
    bool IsObjectAvailable(int) override { return false; }
    void MakeObjectUnpersistent(int, int) override {}

    void Adopt(int index, std::unique_ptr<SerializedFile> file) { AdoptStream(index, std::move(file)); }
    using PersistentManager::CloseStream;
    using PersistentManager::ReadObjectOfFile;
};

// The engine's classes and the fuzzed one, once per process.
void StartSerializedFileFuzzing();
