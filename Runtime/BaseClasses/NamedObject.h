#pragma once

#include <string>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The base of file-backed assets, which carry a name of their own (a
// component's name is its game object's).
class NamedObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 130;
    static constexpr const char* kClassName = "NamedObject";
    static constexpr bool kIsAbstract = true;

    NamedObject(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    const char* GetName() const override { return m_Name.c_str(); }
    // An unchanged name keeps its storage.
    void SetName(const char* name) override;
    DECLARE_OBJECT_SERIALIZE()

private:
    std::basic_string<char, std::char_traits<char>, STLAllocator<char>> m_Name{STLAllocator<char>(kMemSTL)};
};

template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", 1);
}
