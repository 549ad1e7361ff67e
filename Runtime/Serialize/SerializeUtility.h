#pragma once

#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "Runtime/Serialize/TransferKinds.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include <type_traits>

// Every serialized class writes one transfer function, a template over the
// transfer kind that first runs its base class's and then visits its own
// fields in declaration order:
//
//   template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
//   {
//       Super::Transfer(transfer);
//       transfer.Transfer(m_Color, "m_Color");
//       ...
//   }
//
// DECLARE_OBJECT_SERIALIZE goes into the class body and
// IMPLEMENT_OBJECT_SERIALIZE(Class) into its source after that function; they
// instantiate it once for each of the four kinds.

// The object as a whole is one field named "Base" typed by its class's name;
// only the type-tree kind makes a node of it, the root.
template <class T, class TransferFunction> void TransferObjectRoot(T& object, TransferFunction& transfer)
{
    // The class name is looked up only for the kind that records it: the
    // others run once per object read and would pay for it every time.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
        transfer.BeginTransfer("Base", object.GetClassName().c_str(), &object, 0);
    else
        transfer.BeginTransfer("Base", "", &object, 0);
    object.T::Transfer(transfer);
    transfer.EndTransfer();
}

#define DECLARE_OBJECT_SERIALIZE()                                                                                     \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                                       \
    void VirtualTransfer(StreamedWriteTransfer& transfer) override;                                                    \
    void VirtualTransfer(StreamedReadTransfer& transfer) override;                                                     \
    void VirtualTransfer(PPtrRemapTransfer& transfer) override;                                                        \
    void VirtualTransfer(TypeTreeTransfer& transfer) override;

#define IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                                          \
    void ClassName::VirtualTransfer(StreamedWriteTransfer& transfer) { TransferObjectRoot(*this, transfer); }          \
    void ClassName::VirtualTransfer(StreamedReadTransfer& transfer) { TransferObjectRoot(*this, transfer); }           \
    void ClassName::VirtualTransfer(PPtrRemapTransfer& transfer) { TransferObjectRoot(*this, transfer); }              \
    void ClassName::VirtualTransfer(TypeTreeTransfer& transfer) { TransferObjectRoot(*this, transfer); }
