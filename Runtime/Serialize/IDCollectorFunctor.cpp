/*
 * Walks the ownership graph depth first: each newly collected object runs through a
 * PPtrRemapTransfer that calls back into MapInstanceID for its references, and the shared ID set
 * ends the recursion.
 */
#include "Runtime/Serialize/IDCollectorFunctor.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"

int IDCollectorFunctor::MapInstanceID(int instanceID, std::uint32_t metaFlags)
{
    if ((metaFlags & kOwnedReferenceMetaFlag) == 0)
        return instanceID;
    Object* object = InstanceIDToObjectOrLoad(instanceID);
    if (object == nullptr || !m_InstanceIDs.insert(instanceID).second)
        return instanceID;
    PPtrRemapTransfer transfer(kNoTransferInstructionFlags, false);
    transfer.SetGenerateIDFunctor(this);
    object->VirtualTransfer(transfer);
    return instanceID;
}

void CollectReferencedObjectIDs(Object& object, std::set<int>& instanceIDs)
{
    IDCollectorFunctor collector(instanceIDs);
    // The root is passed with the ownership flag, without which it would be skipped.
    collector.MapInstanceID(object.GetInstanceID(), kOwnedReferenceMetaFlag);
}
