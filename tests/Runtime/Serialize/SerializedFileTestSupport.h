#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/SerializedFile.h"

// A value, a text, a reference and a list: every kind of field whose bytes a
// serialized file must carry exactly.
class StoredSampleObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 213;
    static constexpr const char* kClassName = "StoredSampleObject";
    static constexpr bool kIsAbstract = false;

    StoredSampleObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void FinishLoad(int awakeMode) override;
    DECLARE_OBJECT_SERIALIZE()

    int m_Value = 0;
    std::string m_Text;
    PPtr<Object> m_Other;
    // Declared as belonging with its owner: dependency collection follows it.
    PPtr<Object> m_Owned;
    std::vector<int> m_Numbers;
    std::vector<int> m_FinishLoadModes;
};

// Its sample array is served by resource image 0 when read; when written it
// stores the pair (count, image offset) the reader then consumes.
class StoredImageArrayObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 214;
    static constexpr const char* kClassName = "StoredImageArrayObject";
    static constexpr bool kIsAbstract = false;

    StoredImageArrayObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    dynamic_array<std::uint8_t> m_Samples{kMemDefault};
    std::int32_t m_StoredCount = 0;
    std::int32_t m_StoredOffset = 0;
};

// Opens files the way the loader does (file in its slot, its external files
// known) and reads objects with their file active; it loads nothing on its own.
class TestPersistentManager : public PathNamePersistentManager
{
public:
    TestPersistentManager() : PathNamePersistentManager(2) {}

    Object* LoadObjectOnMainThread(int) override { return nullptr; }
    Object* LoadObjectOnLoadingThread(int) override { return nullptr; }
    bool IsObjectAvailable(int) override { return false; }
    void MakeObjectUnpersistent(int, int) override {}

    // The file's index, or -1 when it cannot be opened.
    int OpenFile(const std::string& pathName, const std::string& realPath, std::uint32_t options = 0);
    // Reads the object under the instance ID the remapper gives it.
    Object* ReadObject(int serializedFileIndex, std::int32_t pathID);
    using PersistentManager::ReadObjectOfFile;

    // Runs the work with the file on top of the active-file stack.
    template <class Work> void WithActiveFile(int serializedFileIndex, Work work)
    {
        PushActiveFile(serializedFileIndex);
        work();
        PopActiveFile();
    }
};

std::vector<std::uint8_t> LittleEndianInts(std::initializer_list<std::int32_t> values);
std::string SerializedFileTestPath(const std::string& name);
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
