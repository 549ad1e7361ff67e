#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/GUID.h"

// What a network instantiation carries: the group, the prefab's asset, the
// cloned component (255 for the whole game object), where the clone goes and
// the IDs of its network views in walk order.
struct InstantiatePayload {
    std::uint32_t group = 0;
    GUID asset;
    std::uint8_t componentIndex = 255;
    Vector3f position;
    Quaternionf rotation;
    std::vector<NetworkViewID> viewIDs;

    // False, with the reason in `error`, when the fields do not read or the
    // count of IDs is more than the rest of the stream can hold; nothing is
    // allocated for such a count.
    bool Read(netkit::BitStream& stream, std::string& error);
};
