/*
 * Checks which buffered calls a removal takes out and that an entry's payload is independent of
 * the stream it came from. Each removal case fills a fresh buffer with the same five entries, then
 * compares what the callback saw, the returned count and the entries left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Network/RPCBuffer.h"

namespace {

TEST(RPCBuffer, RemovesByPlayerViewAndGroupKeepingTheOrder)
{
    netkit::BitStream payload;
    payload.Write(std::int32_t(7));
    payload.Write1();
    // A player of -1, an unassigned view and a full mask each match anything; an entry goes only
    // if all three filters match.
    struct Case {
        const char* name;
        int player;
        NetworkViewID view;
        std::uint32_t mask;
        std::vector<std::string> left;
    };
    const std::uint32_t all = 0xFFFFFFFFu;
    // For "player and view", player 2 has c and e and view 60 has a and c, so only c goes. The
    // mask is tested by bit: 1 << 5 takes e, the one entry in group 5, and a mask of 0 takes
    // nothing.
    const Case cases[] = {
        {"everything", -1, NetworkViewID::Unassigned(), all, {}},
        {"one player", 3, NetworkViewID::Unassigned(), all, {"a", "c", "e"}},
        {"one view", -1, NetworkViewID::Allocated(60), all, {"b", "d", "e"}},
        {"one group", -1, NetworkViewID::Unassigned(), 1u << 5, {"a", "b", "c", "d"}},
        {"player and view", 2, NetworkViewID::Allocated(60), all, {"a", "b", "d", "e"}},
        {"no group", -1, NetworkViewID::Unassigned(), 0, {"a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases) {
        RPCBuffer buffer;
        buffer.Add("a", NetworkViewID::Allocated(60), 0, 0, payload);
        buffer.Add("b", NetworkViewID::Allocated(61), 3, 0, payload);
        buffer.Add("c", NetworkViewID::Allocated(60), 2, 0, payload);
        buffer.Add("d", NetworkViewID::Allocated(61), 3, 0, payload);
        buffer.Add("e", NetworkViewID::Allocated(62), 2, 5, payload);
        std::vector<std::string> removed;
        const int count = buffer.Remove(c.player, c.view, c.mask,
                                        [&](const BufferedRPC& entry) { removed.push_back(entry.name); });
        std::vector<std::string> left;
        for (const BufferedRPC& entry : buffer.GetEntries())
            left.push_back(entry.name);
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(count, int(removed.size())) << c.name;
        EXPECT_EQ(removed.size() + left.size(), 5u) << c.name;
        // The names were added in alphabetical order, so sorted names mean buffer order.
        EXPECT_TRUE(std::is_sorted(removed.begin(), removed.end())) << c.name << ": removed in buffer order";
    }
}

TEST(RPCBuffer, KeepsAPrivateCopyOfThePayload)
{
    RPCBuffer buffer;
    {
        netkit::BitStream payload;
        payload.Write(std::int32_t(42));
        payload.Write1();
        buffer.Add("a", NetworkViewID::Allocated(1), 0, 0, payload);
        // Overwrites the source after the add; an entry sharing its storage would now read 9.
        payload.Reset();
        payload.Write(std::int32_t(9));
    }
    netkit::BitStream copy = buffer.GetEntries()[0].Payload();
    std::int32_t value = 0;
    bool bit = false;
    // The length is kept in bits, 32 + 1, and not rounded up to whole bytes, which would give 40.
    EXPECT_EQ(copy.GetNumberOfBitsUsed(), 33u);
    EXPECT_TRUE(copy.Read(value) && copy.Read(bit));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(bit);
}

}  // namespace
