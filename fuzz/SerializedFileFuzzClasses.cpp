#include "fuzz/SerializedFileFuzzClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"

template <class TransferFunction> void FuzzedStoredObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Other, "m_Other");
    transfer.Transfer(m_Floats, "m_Floats");
    transfer.Transfer(m_Names, "m_Names");
    transfer.Transfer(m_Table, "m_Table");
}
IMPLEMENT_OBJECT_SERIALIZE(FuzzedStoredObject)

void StartSerializedFileFuzzing()
{
    RegisterAllClasses();
    RegisterClassStub<FuzzedStoredObject>();
    InitializeClassRegistry();
}
