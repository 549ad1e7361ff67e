#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The package a procedural material was made from. The player has no
// generator, so the bytes are kept as they were stored and never read.
class SubstanceArchive final : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 184;
    static constexpr const char* kClassName = "SubstanceArchive";
    static constexpr bool kIsAbstract = false;

    SubstanceArchive(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    const std::vector<std::uint8_t>& GetPackageData() const { return m_PackageData; }

private:
    std::vector<std::uint8_t> m_PackageData;
};

template <class TransferFunction> void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
}
