/*
 * Translates tag and layer numbers to names and back through one set of static tables shared by
 * the free functions. Setting the defaults empties the tables first; reading a tag manager does
 * the same, then adds the project's user tags and layers through RegisterTag and RegisterLayer. An
 * entry already present is kept rather than replaced, so the defaults must go in before the
 * project's names. Nothing here locks, so registering must not overlap with lookups on another
 * thread.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include <map>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
template <class Key, class Value>
using PermanentMap = std::map<Key, Value, std::less<Key>, STLAllocator<std::pair<const Key, Value>>>;

// Tag numbers are sparse (0 to 7, then from 20000), so both directions are maps. Layers run from 0
// to 31, so their names fit an array in which an empty string means unnamed.
struct TagAndLayerTables
{
    PermanentMap<int, std::string> tagNames{STLAllocator<std::pair<const int, std::string>>(kMemPermanent)};
    PermanentMap<std::string, int> tagNumbers{STLAllocator<std::pair<const std::string, int>>(kMemPermanent)};
    PermanentMap<std::string, int> layerNumbers{STLAllocator<std::pair<const std::string, int>>(kMemPermanent)};
    std::string layerNames[kLayerCount];
};

TagAndLayerTables& Tables()
{
    // Built on first use, so a static initialiser elsewhere can already register or look up names.
    static TagAndLayerTables tables;
    return tables;
}

// The lookups return references, so a miss needs a string that outlives the call.
const std::string& EmptyName()
{
    static const std::string kEmpty;
    return kEmpty;
}

// Duplicates are notes, not errors: the first registration simply stays.
void ReportAlreadyRegistered(const std::string& message, int line)
{
    // Tags can be registered while no manager exists; the message then carries instance ID 0.
    const Object* tagManager = GetGlobalManager(kTagManagerSlot);
    LogConsoleMessageString(message, 0, __FILE__, line, kLogLog,
                            tagManager != nullptr ? tagManager->GetInstanceID() : 0);
}

struct DefaultTag
{
    int tag;
    const char* name;
};

constexpr DefaultTag kDefaultTags[] = {{0, "Untagged"}, {1, "Respawn"},  {2, "Finish"},        {3, "EditorOnly"},
                                       {5, "MainCamera"}, {7, "GameController"}, {6, "Player"}};

struct DefaultLayer
{
    int layer;
    const char* name;
};

constexpr DefaultLayer kDefaultLayers[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}};
} // namespace

const std::string& TagToString(int tag)
{
    const auto& names = Tables().tagNames;
    const auto found = names.find(tag);
    return found != names.end() ? found->second : EmptyName();
}

int StringToTag(const std::string& name)
{
    const auto& numbers = Tables().tagNumbers;
    const auto found = numbers.find(name);
    return found != numbers.end() ? found->second : -1;
}

const std::string& LayerToString(int layer)
{
    // The cast folds both bounds into one test: -1 becomes 4294967295 and fails like 32 does.
    if (static_cast<unsigned>(layer) >= static_cast<unsigned>(kLayerCount))
    {
        LogConsoleMessageString("Layer index out of bounds", 0, __FILE__, __LINE__, kLogError);
        return EmptyName();
    }
    return Tables().layerNames[layer];
}

int NameToLayer(const std::string& name)
{
    const auto& numbers = Tables().layerNumbers;
    const auto found = numbers.find(name);
    return found != numbers.end() ? found->second : -1;
}

int GetDefaultLayer()
{
    return 0;
}

// The two directions are filled independently. RegisterTag(20000, "Player") after the defaults
// logs a note and leaves StringToTag("Player") at 6, yet TagToString(20000) still gives "Player".
// Repeated empty names pass without a note.
void RegisterTag(int tag, const std::string& name)
{
    TagAndLayerTables& tables = Tables();
    if (!tables.tagNumbers.emplace(name, tag).second && !name.empty())
        ReportAlreadyRegistered("Default GameObject Tag: " + name + " already registered", __LINE__);
    if (!tables.tagNames.emplace(tag, name).second)
        ReportAlreadyRegistered("Default GameObject Tag for name: " + name + " already registered", __LINE__);
}

void RegisterLayer(int layer, const std::string& name)
{
    if (static_cast<unsigned>(layer) >= static_cast<unsigned>(kLayerCount))
    {
        LogConsoleMessageString("Layer index out of bounds", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    TagAndLayerTables& tables = Tables();
    if (!tables.layerNumbers.emplace(name, layer).second && !name.empty())
        ReportAlreadyRegistered("Default GameObject BitMask: " + name + " already registered", __LINE__);
    // An unnamed layer counts as free, so a later call can still name it; a named one keeps its
    // name.
    if (!tables.layerNames[layer].empty())
        ReportAlreadyRegistered("Default GameObject BitMask for name: " + name + " already registered", __LINE__);
    else
        tables.layerNames[layer] = name;
}

void RegisterDefaultTagsAndLayerMasks()
{
    TagAndLayerTables& tables = Tables();
    // All four tables must be emptied together: a leftover entry would win over the default
    // registered below.
    tables.tagNames.clear();
    tables.tagNumbers.clear();
    tables.layerNumbers.clear();
    for (std::string& name : tables.layerNames)
        name.clear();
    for (const DefaultTag& tag : kDefaultTags)
        RegisterTag(tag.tag, tag.name);
    for (const DefaultLayer& layer : kDefaultLayers)
        RegisterLayer(layer.layer, layer.name);
}

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

// Numbers are not written, only their order. Tags "A" at 20000 and an empty name at 20001 give
// {"A", ""}; the last entry is already empty, so none is added and the list does not grow with
// each read and write.
std::vector<std::string> TagManager::CollectWrittenUserTags()
{
    std::vector<std::string> userTags;
    const auto& names = Tables().tagNames;
    for (auto tag = names.lower_bound(kFirstUserTag); tag != names.end() && tag->first <= kLastWrittenUserTag; ++tag)
        userTags.push_back(tag->second);
    if (userTags.empty() || !userTags.back().empty())
        userTags.emplace_back();
    return userTags;
}

// Position gives the number: userTags[2] becomes tag 20002. layerNames must hold kLayerCount
// strings, and they must be copies, because the tables are cleared before they are used.
void TagManager::RegisterReadTables(const std::vector<std::string>& userTags, const std::string* layerNames)
{
    RegisterDefaultTagsAndLayerMasks();
    for (std::size_t index = 0; index < userTags.size(); ++index)
        RegisterTag(kFirstUserTag + static_cast<int>(index), userTags[index]);
    // The built-in layers keep their default names whatever the file says.
    for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer)
        RegisterLayer(layer, layerNames[layer]);
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)
