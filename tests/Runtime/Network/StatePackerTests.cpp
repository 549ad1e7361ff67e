/*
 * Checks StatePacker by the exact bits it puts in a BitStream and the bytes it leaves in the new
 * state. In delta mode each value costs one bit when it matches the previous state, or that bit
 * plus its full coding when it differs; values the previous state is too short to hold are
 * compared with 0. Writer and reader must serialize the same values in the same order against
 * equal previous bytes. The new state a call builds then serves as the previous state of the next
 * update, which is how several tests chain their writes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Network/StatePacker.h"

namespace {

// Copies the used bytes out so two streams can be compared by content; a last byte that is partly
// filled counts as a whole one.
std::vector<std::uint8_t> BytesOf(const netkit::BitStream& stream)
{
    return {stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()};
}

// One delta-mode update written against a previous state; returns the bits
// it took and leaves the new state in next.
template <typename Fill>
std::uint32_t DeltaWrite(const std::vector<std::uint8_t>& previous, std::vector<std::uint8_t>& next, netkit::BitStream& stream,
                         Fill fill)
{
    // Cleared before previous.data() and previous.size() are read below, so a caller may pass one
    // vector as both arguments and get a write against an empty state.
    next.clear();
    StatePacker packer(stream, &next, previous.data(), int(previous.size()), false);
    // Taken as a difference because the stream may already hold bits from an earlier write.
    const std::uint32_t before = stream.GetNumberOfBitsUsed();
    fill(packer);
    return stream.GetNumberOfBitsUsed() - before;
}

TEST(StatePacker, DeltaIntAgainstAnEmptyPreviousState)
{
    std::vector<std::uint8_t> next;
    netkit::BitStream stream;
    std::int32_t zero = 0, five = 5;
    // The missing previous int counts as 0, so writing 0 is just the "unchanged" bit, while 5
    // below needs that bit plus 32 for the value: 33.
    EXPECT_EQ(DeltaWrite({}, next, stream, [&](StatePacker& p) { p.Serialize(zero); }), 1u);
    EXPECT_EQ(DeltaWrite({}, next, stream, [&](StatePacker& p) { p.Serialize(five); }), 33u);
    // Four bytes and not eight, since the second DeltaWrite emptied next before packing its own
    // int.
    EXPECT_EQ(next.size(), 4u);
}

TEST(StatePacker, SmallFloatDriftIsSentOnceItReachesTheDelta)
{
    std::vector<std::uint8_t> state, next;
    float value = 0;
    netkit::BitStream first;
    // Passing state twice empties it first, so this seeds it with a stored 0.0f for the loop to
    // drift away from.
    DeltaWrite(state, state, first, [&](StatePacker& p) { p.Serialize(value, 0.00001f); });
    std::vector<std::uint32_t> bits;
    for (int update = 1; update <= 3; ++update) {
        // The updates are 0.000004, 0.000008 and 0.000012. Against the stored 0 the first two stay
        // under the delta of 0.00001 and the third passes it.
        value = 0.000004f * float(update);
        netkit::BitStream stream;
        bool changed = false;
        bits.push_back(DeltaWrite(state, next, stream, [&](StatePacker& p) {
            p.Serialize(value, 0.00001f);
            changed = p.HasChanged();
        }));
        EXPECT_EQ(changed, update == 3);
        // An unsent value must leave the old 0 in the new state. If the drifted value were stored
        // instead, every step would measure 0.000004 and the drift would not be sent at all.
        state = next;
    }
    EXPECT_EQ(bits, (std::vector<std::uint32_t>{1, 1, 33}));
}

TEST(StatePacker, DeltaBoolAlwaysCostsOneBit)
{
    std::vector<std::uint8_t> state{1}, next;
    for (bool value : {true, false}) {
        netkit::BitStream stream;
        bool changed = false;
        EXPECT_EQ(DeltaWrite(state, next, stream, [&](StatePacker& p) {
                      p.Serialize(value);
                      changed = p.HasChanged();
                  }),
                  1u);
        // The previous byte is 1, so true is unchanged and false is the change; the bool's own bit
        // carries the value, with no extra "changed" bit in front.
        EXPECT_EQ(changed, !value);
        EXPECT_EQ(next, std::vector<std::uint8_t>{std::uint8_t(value)});
    }
}

TEST(StatePacker, StringsGoThroughTheStringCoding)
{
    netkit::BitStream stream;
    std::string text = "abc";
    StatePacker writer(stream, false);
    writer.Serialize(text);
    // 16 bits come ahead of the characters, then 3 characters at 8 bits each: 40 in all.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 16u + 24u);
    // With no previous state to compare against, writing counts as a change.
    EXPECT_TRUE(writer.HasChanged());
    std::string read;
    // Reads back from the same stream: writing does not move the read position, so the reader
    // starts at the first bit.
    StatePacker reader(stream, true);
    reader.Serialize(read);
    EXPECT_EQ(read, "abc");
    EXPECT_TRUE(reader.IsOk());

    std::vector<std::uint8_t> state, next;
    netkit::BitStream first, second;
    DeltaWrite({}, state, first, [&](StatePacker& p) { p.Serialize(text); });
    EXPECT_EQ(DeltaWrite(state, next, second, [&](StatePacker& p) { p.Serialize(text); }), 1u);
    // Only one bit was sent, but the new state still holds the whole string, so the next update
    // has something to compare with.
    EXPECT_EQ(next, state);
}

TEST(StatePacker, DeltaReadingRebuildsTheWritersState)
{
    // The previous state holds only the bool, the char and the short (native
    // order): the rest reads as 0.
    std::vector<std::uint8_t> previous{1, 'q', 0, 0};
    const std::int16_t previousShort = 0x1234;
    // Offset 2 follows the one-byte bool and the one-byte char; state values are packed without
    // padding.
    std::memcpy(previous.data() + 2, &previousShort, 2);
    bool flag = true;
    char letter = 'q';
    std::int16_t small = 0x1234;
    std::int32_t number = 0;
    float single = 2.5f;
    Vector3f position{1, 0, 3};
    Quaternionf rotation{0, 0, 0, 1};
    NetworkViewID view = NetworkViewID::Scene(5, 1);
    std::string name = "hero";

    std::vector<std::uint8_t> written;
    netkit::BitStream stream;
    // One lambda serves both directions, because Serialize writes from or reads into the same
    // reference. Sharing it keeps the order of values equal on both sides, which the format relies
    // on, as nothing in the stream names a value.
    const auto serializeAll = [&](StatePacker& p, bool& b, char& c, std::int16_t& s, std::int32_t& i, float& f, Vector3f& v,
                                  Quaternionf& q, NetworkViewID& id, std::string& text) {
        p.Serialize(b);
        p.Serialize(c);
        p.Serialize(s);
        p.Serialize(i);
        p.Serialize(f, 0.001f);
        p.Serialize(v, 0.001f);
        p.Serialize(q, 0.001f);
        p.Serialize(id);
        p.Serialize(text);
    };
    {
        StatePacker writer(stream, &written, previous.data(), int(previous.size()), false);
        serializeAll(writer, flag, letter, small, number, single, position, rotation, view, name);
        EXPECT_TRUE(writer.HasChanged());
    }
    // bool 1, char and short unchanged 1 + 1, int 0 against nothing 1, float 33, three floats 33 + 1 + 33,
    // four floats 1 + 1 + 1 + 33, view 1 + 16, string 1 + 16 + 32.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 1 + 1 + 1 + 33 + 67 + 36 + 17 + 49);
    // The state is 60 bytes and holds every value, sent or not. The view takes 12 bytes here
    // against 16 bits in the stream, and the string 4 bytes besides its 4 characters.
    EXPECT_EQ(written.size(), 1u + 1 + 2 + 4 + 4 + 12 + 16 + 12 + 4 + 4);

    std::vector<std::uint8_t> rebuilt;
    bool b = false;
    char c = 0;
    std::int16_t s = 0;
    // Starts at 7 so that the 0 expected later must have been stored by the reader, not left over
    // from the initial value.
    std::int32_t i = 7;
    float f = 0;
    Vector3f v;
    Quaternionf q;
    NetworkViewID id;
    std::string text;
    StatePacker reader(stream, &rebuilt, previous.data(), int(previous.size()), true);
    serializeAll(reader, b, c, s, i, f, v, q, id, text);
    EXPECT_TRUE(reader.IsOk());
    // Equal states on both sides are what let the next delta be written by one and understood by
    // the other.
    EXPECT_EQ(rebuilt, written);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(id, view);
    EXPECT_EQ(text, "hero");
}

// A vector in delta mode, like a run of floats with their own deltas, is its
// floats coded one after another: the same bits and the same new state as
// serializing each float on its own, whether the previous state covers all
// of it, part of it or none of it.
TEST(StatePacker, DeltaVectorsCodeEachFloatAsOnItsOwn)
{
    struct Case {
        const char* name;
        Vector3f position;
        Quaternionf rotation;
        // With 5, the previous state is 20 bytes: all of position plus x and y of rotation, so z
        // and w are compared with 0.
        int previousFloats;  // of the 7 the previous state holds
    };
    const Vector3f lastPosition{1, 2, 3};
    const Quaternionf lastRotation{0.5f, 0.5f, 0.5f, 0.5f};
    // The sub-delta case moves position.x by about 0.000001 against 0.00001 and rotation.y by
    // about 0.00001 against 0.0001. The NaN case must count as changed, since no difference with
    // NaN is below a delta.
    const Case cases[] = {
        {"nothing changed", lastPosition, lastRotation, 7},
        {"one float of each changed", {1, 2.5f, 3}, {0.5f, 0.5f, 0.5f, -0.5f}, 7},
        {"every float changed", {4, 5, 6}, {0, 0, 0, 1}, 7},
        {"changes below the delta", {1.000001f, 2, 3}, {0.5f, 0.50001f, 0.5f, 0.5f}, 7},
        {"a value that is not a number", {1, std::numeric_limits<float>::quiet_NaN(), 3}, lastRotation, 7},
        {"previous state ends inside the rotation", lastPosition, lastRotation, 5},
        {"no previous state", lastPosition, lastRotation, 0},
    };
    const float last[7] = {1, 2, 3, 0.5f, 0.5f, 0.5f, 0.5f};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> previous(std::size_t(c.previousFloats) * 4);
        // Skips the copy for the case without a previous state, where data() may be null.
        if (!previous.empty())
            std::memcpy(previous.data(), last, previous.size());

        // States are compared as raw bytes, so a stored NaN matches itself, which a float
        // comparison would deny.
        std::vector<std::uint8_t> byVector, byFloat;
        netkit::BitStream vectorStream, floatStream;
        Vector3f position = c.position;
        Quaternionf rotation = c.rotation;
        bool vectorChanged = false, floatChanged = false;
        DeltaWrite(previous, byVector, vectorStream, [&](StatePacker& p) {
            p.Serialize(position, 0.00001f);
            p.Serialize(rotation, 0.0001f);
            vectorChanged = p.HasChanged();
        });
        DeltaWrite(previous, byFloat, floatStream, [&](StatePacker& p) {
            for (float* f : {&position.x, &position.y, &position.z})
                p.Serialize(*f, 0.00001f);
            for (float* f : {&rotation.x, &rotation.y, &rotation.z, &rotation.w})
                p.Serialize(*f, 0.0001f);
            floatChanged = p.HasChanged();
        });
        // Bit counts are compared besides the bytes because bytes hide the length of the last one:
        // 7 unchanged floats take 7 bits, yet fill one byte just as 8 bits would.
        ASSERT_EQ(vectorStream.GetNumberOfBitsUsed(), floatStream.GetNumberOfBitsUsed()) << c.name;
        EXPECT_EQ(std::vector<std::uint8_t>(vectorStream.GetData(),
                                            vectorStream.GetData() + vectorStream.GetNumberOfBytesUsed()),
                  std::vector<std::uint8_t>(floatStream.GetData(), floatStream.GetData() + floatStream.GetNumberOfBytesUsed()))
            << c.name;
        EXPECT_EQ(byVector, byFloat) << c.name;
        EXPECT_EQ(vectorChanged, floatChanged) << c.name;

        std::vector<std::uint8_t> byRun;
        netkit::BitStream runStream;
        bool runChanged = false;
        // The same seven floats as one array with a delta for each place, so a run may cross from
        // position to rotation where the delta changes.
        float run[7] = {c.position.x, c.position.y, c.position.z, c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w};
        const float deltas[7] = {0.00001f, 0.00001f, 0.00001f, 0.0001f, 0.0001f, 0.0001f, 0.0001f};
        DeltaWrite(previous, byRun, runStream, [&](StatePacker& p) {
            p.Serialize(run, deltas);
            runChanged = p.HasChanged();
        });
        EXPECT_EQ(BytesOf(runStream), BytesOf(floatStream)) << c.name;
        EXPECT_EQ(runStream.GetNumberOfBitsUsed(), floatStream.GetNumberOfBitsUsed()) << c.name;
        EXPECT_EQ(byRun, byFloat) << c.name;
        EXPECT_EQ(runChanged, floatChanged) << c.name;
        std::vector<std::uint8_t> rebuiltFromRun;
        float readRun[7] = {};
        // Decodes the run against the same previous bytes and must arrive at the state the
        // float-by-float writer built.
        StatePacker runReader(runStream, &rebuiltFromRun, previous.data(), int(previous.size()), true);
        runReader.Serialize(readRun, deltas);
        EXPECT_TRUE(runReader.IsOk()) << c.name;
        EXPECT_EQ(rebuiltFromRun, byFloat) << c.name;

        std::vector<std::uint8_t> rebuilt;
        Vector3f readPosition;
        Quaternionf readRotation;
        StatePacker reader(vectorStream, &rebuilt, previous.data(), int(previous.size()), true);
        reader.Serialize(readPosition, 0.00001f);
        reader.Serialize(readRotation, 0.0001f);
        EXPECT_TRUE(reader.IsOk()) << c.name;
        EXPECT_EQ(rebuilt, byVector) << c.name;
    }
}

TEST(StatePacker, FailedReadsClearOkAndCarryOn)
{
    netkit::BitStream stream;
    // One bit short of the 16 a view ID needs here.
    stream.WriteBits(0, 15);
    StatePacker reader(stream, true);
    // Starts as an assigned ID, so finding it unassigned shows that the failed read reset it.
    NetworkViewID id = NetworkViewID::Scene(1, 1);
    reader.Serialize(id);
    EXPECT_TRUE(id.IsUnassigned());
    EXPECT_FALSE(reader.IsOk());
    std::int16_t value = 5;
    reader.Serialize(value);  // the 15 bits are still there: not enough for 16
    EXPECT_EQ(value, 0);
    bool bit = false;
    // A single bit can still be read from the 15, but IsOk stays false: a later read does not
    // clear an earlier failure.
    reader.Serialize(bit);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_TRUE(reader.IsReading());
    EXPECT_FALSE(reader.HasChanged());
}

}  // namespace
