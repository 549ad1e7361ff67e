#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// One named navigation layer and what crossing it costs. editType says which
// of the two the project may edit.
struct NavMeshLayerData
{
    enum EditType : int
    {
        kEditName = 1,
        kEditCost = 2,
    };

    std::string name;
    float cost = 1.0f;
    int editType = kEditName | kEditCost;

    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

template <class TransferFunction> void NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    // Fields the project may not edit are kept out of sight.
    constexpr std::uint32_t kHiddenMetaFlags = 16;
    constexpr std::uint32_t kEditTypeMetaFlags = 17;
    transfer.Transfer(name, "name", (editType & kEditName) ? 0u : kHiddenMetaFlags);
    transfer.Transfer(cost, "cost", (editType & kEditCost) ? 0u : kHiddenMetaFlags);
    transfer.Transfer(editType, "editType", kEditTypeMetaFlags);
}

// Names the 32 navigation layers and holds the cost of crossing each. A
// polygon's flag word has bit i set for layer i, so walkable masks select
// layers directly.
class NavMeshLayers : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 126;
    static constexpr const char* kClassName = "NavMeshLayers";
    static constexpr bool kIsAbstract = false;
    static constexpr int kLayerCount = 32;
    static constexpr int kBuiltinLayerCount = 3;

    NavMeshLayers(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Back to the built-in layers; user layer names stay as they are.
    void Reset() override;

    // The first layer named exactly so (byte comparison), -1 when none.
    int GetNavMeshLayerFromName(const std::string& name) const;
    // 0 and an error for an index outside the layers.
    float GetLayerCost(int index) const;
    // An index outside the layers logs an error and changes nothing.
    void SetLayerCost(int index, float cost);

private:
    static bool IsLayerIndex(int index);
    // Writes only the table's fields: user layer names are the project's.
    void ResetLayerTable();

    NavMeshLayerData m_Layers[kLayerCount];
};

template <class TransferFunction> void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int index = 0; index < kLayerCount; ++index)
    {
        char fieldName[32];
        if (index < kBuiltinLayerCount)
            std::snprintf(fieldName, sizeof(fieldName), "Built-in Layer %d", index);
        else
            std::snprintf(fieldName, sizeof(fieldName), "User Layer %d", index - kBuiltinLayerCount);
        transfer.Transfer(m_Layers[index], fieldName);
    }
}

// Null until the manager is loaded or made.
NavMeshLayers* GetNavMeshLayers();
