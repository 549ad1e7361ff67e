/*
 * Defines the stored layout of the fuzzed object and registers its class beside the engine's. One
 * Transfer body serves the reading and writing kinds, so the order of its calls is the order of
 * the fields in the file.
 */
#include "fuzz/SerializedFileFuzzClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"

#include <type_traits>

template <class TransferFunction> void FuzzedStoredObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Other, "m_Other");
    transfer.Transfer(m_Floats, "m_Floats");
    transfer.Transfer(m_Names, "m_Names");
    transfer.Transfer(m_Table, "m_Table");
    // A reading transfer replaces blobSize with the stored length, so m_Blob is resized before its
    // bytes are copied in.
    std::uint32_t blobSize = static_cast<std::uint32_t>(m_Blob.size());
    transfer.TransferTypeless(blobSize, "m_Blob");
    m_Blob.resize(blobSize);
    transfer.TransferTypelessData(blobSize, m_Blob.data());
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        transfer.GetCachedReader().SetActiveResourceImage(kImageSlot);
    transfer.Transfer(m_Pixels, "m_Pixels");
}
IMPLEMENT_OBJECT_SERIALIZE(FuzzedStoredObject)

void StartSerializedFileFuzzing()
{
    RegisterAllClasses();
    RegisterClassStub<FuzzedStoredObject>();
    InitializeClassRegistry();
}
