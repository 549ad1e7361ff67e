#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The assets a level needs loaded before its own objects; stored in the
// level's shared-assets file at local file ID 1.
class PreloadData : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 150;
    static constexpr const char* kClassName = "PreloadData";
    static constexpr bool kIsAbstract = false;

    PreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    std::vector<PPtr<Object>>& GetAssets() { return m_Assets; }

private:
    std::vector<PPtr<Object>> m_Assets;
};

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}
