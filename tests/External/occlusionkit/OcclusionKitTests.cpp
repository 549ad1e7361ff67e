/*
 * Checks baked occlusion data from the bytes up to the answers given at run time. Bake turns a
 * scene into bytes, OcclusionData::Load accepts or refuses them, RuntimeVisibility lists the
 * objects a camera may see, and an attached OcclusionBuffer then answers for boxes that are not in
 * the data. Most scenes come from MakeTwoRooms, where gate 0 decides whether room A sees room B.
 * The runtime is built on the loaded data and reads the gate bits through a pointer, so both are
 * kept alive while it is queried.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "External/occlusionkit/Baker.h"
#include "External/occlusionkit/OcclusionData.h"
#include "External/occlusionkit/Visibility.h"
#include "tests/External/occlusionkit/TwoRooms.h"

using namespace occlusionkit;

namespace
{
// A camera at the position that sees everything in front of it along +z:
// an orthographic box 100 wide and high, 0.1 to 100 deep.
QueryCamera WideCamera(Vec3 position)
{
    // Half the width maps to 1: a point 50 to the side gives 50 / 50 = 1. In depth, 0.1 ahead
    // gives (0.2 - 100.1) / 99.9 = -1 and 100 ahead gives (200 - 100.1) / 99.9 = 1.
    const float s = 1.0f / 50.0f;
    const float zs = -2.0f / 99.9f;
    // world -> camera looks along +z: camera z = -(world z - position z)
    const float m[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, -zs, 0,
                         -position.x * s, -position.y * s, zs * position.z - (100.1f / 99.9f), 1};
    QueryCamera camera;
    camera.SetWorldToClip(m);
    camera.SetPosition(position);
    return camera;
}

std::vector<int> Query(const RuntimeVisibility& runtime, const OcclusionData& data, const QueryCamera& camera,
                       std::uint32_t mode = RuntimeVisibility::kQueryUseBakedVisibility)
{
    // Room for every static object, so the capacity never shortens the answer; the list is then
    // cut to the count returned.
    std::vector<int> indices(data.GetStaticObjectCount());
    const int count = runtime.Query(mode, indices.data(), static_cast<int>(indices.size()), camera);
    indices.resize(count);
    return indices;
}

std::vector<int> Range(int first, int end)
{
    std::vector<int> values;
    for (int i = first; i < end; ++i)
        values.push_back(i);
    return values;
}

// Owns a block aligned to 16 bytes and frees it at the end of the scope. The known alignment is
// what makes memory + 4 certain to be misaligned in the buffer test.
struct AlignedBlock
{
    AlignedBlock() : memory(static_cast<std::uint8_t*>(std::aligned_alloc(16, kOcclusionBufferSize))) {}
    ~AlignedBlock() { std::free(memory); }
    std::uint8_t* memory;
};
} // namespace

TEST(OcclusionData, BakedDataLoadsWithItsCountsIndicesAndBytes)
{
    const std::vector<std::uint8_t> bytes = Bake(MakeTwoRooms());
    const std::unique_ptr<OcclusionData> data = OcclusionData::Load(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetStaticObjectCount(), 100);
    EXPECT_EQ(data->GetGateCount(), 1);
    // MakeTwoRooms numbers its objects room * 50 + i, so position 73 holds index 73, and the gate
    // follows at 100.
    EXPECT_EQ(data->GetObjectIndex(73), 73);
    EXPECT_EQ(data->GetGateObjectIndex(0), 100);
    EXPECT_FALSE(data->AreResultsFinal());
    ASSERT_EQ(data->GetTotalSize(), bytes.size());
    EXPECT_EQ(std::vector<std::uint8_t>(data->GetBytes(), data->GetBytes() + data->GetTotalSize()), bytes);
}

TEST(OcclusionData, HandMadeMinimalDataHasTheDocumentedBytes)
{
    // No objects, gates or cells: the header alone, results final.
    const std::vector<std::uint8_t> expected = {'Q', 'O', 'C', 'D', 1, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
                                                0,   0,   0,   0,   0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0};
    // With nothing in it the data is just the 32-byte header: its total size, low byte first at
    // offset 8, is 32, and the flag at offset 12 is 1 for final results.
    BakeInput empty;
    empty.resultsFinal = true;
    EXPECT_EQ(Bake(empty), expected);
    const std::unique_ptr<OcclusionData> data = OcclusionData::Load(expected.data(), expected.size());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->AreResultsFinal());
    EXPECT_EQ(data->GetStaticObjectCount(), 0);
}

TEST(OcclusionData, RejectsDamagedData)
{
    const std::vector<std::uint8_t> good = Bake(MakeTwoRooms());
    struct Case
    {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // Offsets below 32 lie in the header. After it come 100 object indices of 4 bytes, hence the
    // 400, and offset + 3 is the high byte of a value stored low byte first.
    const Case cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"total size", 8, 0},
        {"unknown flag", 12, 2},
        {"object count", 16, 99},
        {"gate count", 20, 7},
        {"view cell count", 24, 3},
        {"object index out of range", 32 + 3, 0xFF},
        {"box not finite", 32 + 400 + 3, 0x7F},
        // The last entry of the target visibility names gate 5 of 1.
        {"entry names a missing gate", good.size() - 2, 5},
    };
    for (const Case& c : cases)
    {
        // A fresh copy each time, so one kind of damage is tested alone.
        std::vector<std::uint8_t> bytes = good;
        bytes[c.offset] = c.value;
        if (c.offset == 32 + 400 + 3)
            bytes[c.offset - 1] = 0x80; // 0x7F80.... = +infinity
        EXPECT_EQ(OcclusionData::Load(bytes.data(), bytes.size()), nullptr) << c.what;
    }
    // Nothing at all, one byte less than the header, and a full header whose total size no longer
    // agrees with the length.
    for (std::size_t size : {std::size_t {0}, std::size_t {31}, good.size() - 4})
        EXPECT_EQ(OcclusionData::Load(good.data(), size), nullptr) << "truncated to " << size;
    EXPECT_EQ(OcclusionData::Load(nullptr, 64), nullptr);
}

TEST(OcclusionData, RejectsAMinimumAboveItsMaximum)
{
    BakeInput input;
    // The x range runs from 1 down to 0. Bake writes the box as given; it is Load that has to
    // refuse it.
    input.viewCells = {Box {{1, 0, 0}, {0, 1, 1}}};
    const std::vector<std::uint8_t> bytes = Bake(input);
    EXPECT_EQ(OcclusionData::Load(bytes.data(), bytes.size()), nullptr);
}

TEST(RuntimeVisibility, TheDoorDecidesWhatRoomASeesOfRoomB)
{
    const std::vector<std::uint8_t> bytes = Bake(MakeTwoRooms());
    const std::unique_ptr<OcclusionData> data = OcclusionData::Load(bytes.data(), bytes.size());
    ASSERT_NE(data, nullptr);
    RuntimeVisibility runtime(*data);
    // Stands in room A and its view spans x -45 to 55, so both rooms lie within the planes and
    // only the baked visibility can leave objects out.
    const QueryCamera inRoomA = WideCamera({5, 2, 0.05f});

    std::uint32_t gates[1] = {0};
    runtime.SetGateBits(gates);
    EXPECT_EQ(Query(runtime, *data, inRoomA), Range(0, 50));

    gates[0] = 1; // read through the pointer: no new call needed
    EXPECT_EQ(Query(runtime, *data, inRoomA), Range(0, 100));

    runtime.SetGateBits(nullptr);
    EXPECT_EQ(Query(runtime, *data, inRoomA), Range(0, 50)) << "no gate bits: every gate closed";
    EXPECT_EQ(Query(runtime, *data, inRoomA, 0), Range(0, 100)) << "mode 0 ignores the baked visibility";
    EXPECT_EQ(Query(runtime, *data, WideCamera({5, 2, -5})), Range(0, 100)) << "outside every view cell";
}

TEST(RuntimeVisibility, NeverListsMoreThanTheCapacityOrOutsideThePlanes)
{
    const std::vector<std::uint8_t> bytes = Bake(MakeTwoRooms());
    const std::unique_ptr<OcclusionData> data = OcclusionData::Load(bytes.data(), bytes.size());
    RuntimeVisibility runtime(*data);
    // The fourth entry lies past the capacity of 3 handed over and must keep its -1.
    int indices[4] = {-1, -1, -1, -1};
    EXPECT_EQ(runtime.Query(0, indices, 3, WideCamera({5, 2, 0.05f})), 3);
    EXPECT_EQ(indices[3], -1);

    QueryCamera camera = WideCamera({5, 2, 0.05f});
    camera.AddExtraClipPlane(Plane {-1, 0, 0, 5}); // keeps x <= 5
    std::vector<int> listed(100);
    listed.resize(runtime.Query(0, listed.data(), 100, camera));
    ASSERT_FALSE(listed.empty());
    // Tests min.x, not max.x, because a cube that only touches the plane may be listed, such as
    // one spanning 5.0 to 5.5.
    for (int index : listed)
        EXPECT_LE(data->GetObjectBounds(index).min.x, 5.0f);
}

TEST(OcclusionBuffer, TestsBoxesAgainstTheTargetCellsTheCameraSees)
{
    const std::vector<std::uint8_t> bytes = Bake(MakeTwoRooms());
    const std::unique_ptr<OcclusionData> data = OcclusionData::Load(bytes.data(), bytes.size());
    RuntimeVisibility runtime(*data);
    std::uint32_t gates[1] = {0};
    runtime.SetGateBits(gates);

    AlignedBlock block;
    // Construct refuses a block one byte too small and one that is 4 bytes off its alignment.
    EXPECT_EQ(OcclusionBuffer::Construct(block.memory, kOcclusionBufferSize - 1), nullptr);
    EXPECT_EQ(OcclusionBuffer::Construct(block.memory + 4, kOcclusionBufferSize), nullptr);
    OcclusionBuffer* buffer = OcclusionBuffer::Construct(block.memory, kOcclusionBufferSize);
    ASSERT_NE(buffer, nullptr);
    const Vec3 inBMin {15, 1, 5}, inBMax {15.5f, 1.5f, 5.5f};
    EXPECT_TRUE(buffer->IsBoxVisible(inBMin, inBMax)) << "an unfilled buffer hides nothing";

    // The buffer is filled by a query made while it is attached, and it keeps that result after
    // DetachBuffer, so the boxes can be tested later.
    runtime.AttachBuffer(buffer);
    std::vector<int> listed(100);
    runtime.Query(RuntimeVisibility::kQueryUseBakedVisibility, listed.data(), 100, WideCamera({5, 2, 0.05f}));
    runtime.DetachBuffer();
    EXPECT_FALSE(buffer->IsBoxVisible(inBMin, inBMax)) << "room B behind the closed door";
    EXPECT_TRUE(buffer->IsBoxVisible({5, 1, 5}, {5.5f, 1.5f, 5.5f})) << "room A";
    // A box outside all target cells has no baked answer and counts as visible, so long as the
    // camera's planes do not exclude it.
    EXPECT_TRUE(buffer->IsBoxVisible({30, 1, 5}, {30.5f, 1.5f, 5.5f})) << "in no target cell";
    EXPECT_FALSE(buffer->IsBoxVisible({5, 1, -50}, {5.5f, 1.5f, -49})) << "behind the camera";

    gates[0] = 1;
    // The buffer still holds the result for the closed door; another attached query brings in the
    // open one.
    runtime.AttachBuffer(buffer);
    runtime.Query(RuntimeVisibility::kQueryUseBakedVisibility, listed.data(), 100, WideCamera({5, 2, 0.05f}));
    runtime.DetachBuffer();
    EXPECT_TRUE(buffer->IsBoxVisible(inBMin, inBMax)) << "door open";
}
