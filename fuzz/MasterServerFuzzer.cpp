// Feeds arbitrary bytes to the master-server interface as the master would
// send them: the table store's reply 78 (read on its own, every row as a host
// record, and through the interface's handler) and the interface's whole
// packet handler for every id. Nothing may read outside the input, and a
// reply never leaves more hosts than it has rows.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "External/netkit/Packet.h"
#include "External/netkit/TableStore.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Network/MasterServerHostList.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Utilities/LogAssert.h"
#include "fuzz/FuzzInput.h"

namespace {

MasterServerInterface* gInterface = nullptr;

void DropLogLine(const char*, const char*, LogType) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogCallback(DropLogLine, false);
    RegisterAllClasses();
    InitializeClassRegistry();
    Object* object = CreateObjectOfClass<MasterServerInterface>(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(object);
    gInterface = static_cast<MasterServerInterface*>(object);
    SetGlobalManager(kMasterServerInterfaceSlot, gInterface);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    netkit::TableReply reply;
    const bool readable = netkit::ReadQueryReply(data, size, reply);
    quorva::fuzz::require(readable || reply.cells.empty(), "a failed read leaves no cells");
    netkit::TableReplyReader reader(data, size);
    std::size_t rows = 0;
    while (reader.NextRow()) {
        HostData host;
        std::uint32_t addressBytes = 0;
        ReadHostRow(reader, "game", host, addressBytes);
        ++rows;
    }
    quorva::fuzz::require(reader.Complete() == readable, "the reader and the whole-reply read agree");
    quorva::fuzz::require(!readable || rows == reply.RowCount(), "every row of a readable reply is walked");

    netkit::Packet packet;
    packet.systemAddress = gInterface->GetMasterAddress();
    packet.bytes.push_back(78);
    packet.bytes.insert(packet.bytes.end(), data, data + size);
    gInterface->ProcessPacket(packet);
    quorva::fuzz::require(gInterface->PollHostList().size() <= reply.RowCount(), "no more hosts than rows");

    // The input as a whole message, its first byte the id.
    packet.bytes.assign(data, data + size);
    gInterface->ProcessPacket(packet);
    return 0;
}
