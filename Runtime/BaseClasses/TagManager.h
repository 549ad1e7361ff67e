#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/StringUtility.h"

constexpr int kUntaggedTag = 0;
constexpr int kFirstUserTag = 20000;
constexpr int kLastWrittenUserTag = 30000;
constexpr int kLayerCount = 32;
constexpr int kFirstUserLayer = 8;

// Names of tags and layers, engine-wide. The defaults are registered at
// start-up; reading the tag manager replaces them by the defaults plus the
// project's user tags and user layer names.
const std::string& TagToString(int tag);
// -1 when the name is not registered.
int StringToTag(const std::string& name);
// Empty for an unnamed layer; above 31 an error and empty.
const std::string& LayerToString(int layer);
// -1 when the name is not registered.
int NameToLayer(const std::string& name);
int GetDefaultLayer();
void RegisterTag(int tag, const std::string& name);
void RegisterLayer(int layer, const std::string& name);
void RegisterDefaultTagsAndLayerMasks();

// The manager holds no tag data itself: its serialized fields are the tables.
class TagManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 78;
    static constexpr const char* kClassName = "TagManager";
    static constexpr bool kIsAbstract = false;

    TagManager(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

private:
    // The list written as "tags": the user tags in number order, always
    // closed by one empty entry.
    static std::vector<std::string> CollectWrittenUserTags();
    static void RegisterReadTables(const std::vector<std::string>& userTags, const std::string* layerNames);
    template <class TransferFunction> static void TransferLayerNames(std::string* layerNames, TransferFunction& transfer);
};

template <class TransferFunction>
void TagManager::TransferLayerNames(std::string* layerNames, TransferFunction& transfer)
{
    constexpr std::uint32_t kBuiltinLayerMetaFlags = 16;
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        const bool builtin = layer < kFirstUserLayer;
        const std::string fieldName = FormatString(builtin ? "Builtin Layer %d" : "User Layer %d", layer);
        transfer.Transfer(layerNames[layer], fieldName.c_str(), builtin ? kBuiltinLayerMetaFlags : 0);
    }
}

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kTagListMetaFlags = 0x800;
    Super::Transfer(transfer);
    std::vector<std::string> userTags =
        std::is_same_v<TransferFunction, StreamedReadTransfer> ? std::vector<std::string>() : CollectWrittenUserTags();
    std::string layerNames[kLayerCount];
    for (int layer = 0; layer < kLayerCount; ++layer)
        layerNames[layer] = LayerToString(layer);

    transfer.Transfer(userTags, "tags", kTagListMetaFlags);
    TransferLayerNames(layerNames, transfer);

    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        RegisterReadTables(userTags, layerNames);
}
