// Feeds arbitrary bits to every reader of the engine's multiplayer messages:
// view IDs, the messages 127 to 136, 200 to 202, 253, 108 and the engine
// RPC payloads, and the state packer in read mode (plain, and delta against
// a previous state cut from the input). Every reader must fail cleanly on
// short or hostile bits, never reading outside the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/StatePacker.h"
#include "fuzz/FuzzInput.h"

namespace {

template <typename Message, typename... Extra>
void ReadAs(const std::uint8_t* data, std::size_t size, Extra... extra)
{
    netkit::BitStream stream(data, size);
    Message message;
    message.Read(stream, extra...);
}

void ReadState(const std::uint8_t* data, std::size_t size, StatePacker& packer)
{
    bool flag = false;
    char letter = 0;
    std::int16_t small = 0;
    std::int32_t number = 0;
    float single = 0;
    Vector3f position;
    Quaternionf rotation;
    NetworkViewID view;
    std::string text;
    packer.Serialize(flag);
    packer.Serialize(letter);
    packer.Serialize(small);
    packer.Serialize(number);
    packer.Serialize(single, 0.01f);
    packer.Serialize(position, 0.01f);
    packer.Serialize(rotation, 0.01f);
    packer.Serialize(view);
    packer.Serialize(text);
    std::uint8_t run[16];
    packer.Serialize(run, sizeof run);
    quorva::fuzz::require(!packer.IsOk() || text.size() < 4096, "strings stay under the limit");
    (void)data;
    (void)size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        netkit::BitStream stream(data, size);
        NetworkViewID view;
        while (ReadViewID(stream, view)) {
        }
        quorva::fuzz::require(view.IsUnassigned(), "a failed read gives the unassigned ID");
    }
    RoutingID(data, std::uint32_t(size));
    RelayedMessageID(data, std::uint32_t(size));
    ReadAs<StateMessageFrame>(data, size);
    ReadAs<ClientWelcome>(data, size);
    ReadAs<RemoveRPCs>(data, size);
    ReadAs<ClientInit>(data, size, false);
    ReadAs<ClientInit>(data, size, true);
    ReadAs<ProxyConnect>(data, size);
    for (std::uint8_t id : {kRelayToServerMessage, kRelayToClientMessage, kRelayedFromClientMessage})
        ReadAs<RelayedMessage>(data, size, id);
    ReadAs<RelayRequest>(data, size);
    ReadAs<RelayAnswer>(data, size);
    ReadAs<TesterRequest>(data, size);
    ReadAs<TesterNatType>(data, size);
    ReadAs<MasterRowID>(data, size);
    ReadAs<MasterRedirect>(data, size);
    ReadAs<MasterText>(data, size);
    ReadAs<NetworkInstantiatePayload>(data, size);
    ReadAs<ReceiveViewIDBatchPayload>(data, size);
    ReadAs<NetworkDestroyPayload>(data, size);

    netkit::BitStream plainStream(data, size);
    StatePacker plain(plainStream, true);
    ReadState(data, size, plain);

    // The first half is the previous state, the second the stream.
    const std::size_t half = size / 2;
    netkit::BitStream deltaStream(data + half, size - half);
    std::vector<std::uint8_t> next;
    StatePacker delta(deltaStream, &next, data, int(half), true);
    ReadState(data, size, delta);
    return 0;
}
