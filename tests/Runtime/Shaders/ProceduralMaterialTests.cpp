/*
 * Checks two parts of procedural materials: how a single input is read back from its stored form,
 * and what a per-renderer copy takes from its source. The two helpers push an input through the
 * binary write and read transfers in memory, so a test can alter the bytes in between. Reading is
 * not a plain mirror of writing, because it adjusts the flags and folds duplicate set entries.
 */
#include "Runtime/Shaders/ProceduralMaterial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// FinishWriting has to run before the buffer is copied out, as it completes the cached writer's
// output. The caller gets its own vector, free to be patched.
std::vector<std::uint8_t> WriteInput(SubstanceInput& input)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter cache(buffer);
    StreamedWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(cache);
    transfer.Transfer(input, "input");
    EXPECT_TRUE(transfer.GetCachedWriter().FinishWriting());
    return std::vector<std::uint8_t>(buffer.begin(), buffer.end());
}

// The reader is given the exact byte count as its end, and End closes the cached read before the
// result is returned.
SubstanceInput ReadInput(const std::vector<std::uint8_t>& bytes)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    SubstanceInput input;
    transfer.Transfer(input, "input");
    transfer.GetCachedReader().End();
    return input;
}

TEST(SubstanceInputTest, ReadInputsAreMarkedAsFromTheDataAndSetsDropDuplicates)
{
    for (const auto& [stored, read] : {std::pair<std::uint32_t, std::uint32_t> {0x4, 0x8}, {0x3, 0xb}, {0, 0x8}})
    {
        // Reading clears bit 0x4 and sets bit 0x8, leaving the others: 0x3 becomes 0xb, and 0x4
        // becomes 0x8.
        SubstanceInput input;
        input.flags = stored;
        EXPECT_EQ(ReadInput(WriteInput(input)).flags, read) << stored;
    }

    SubstanceInput input;
    input.name = "brick_size";
    input.alteredTexturesUID = {5, 9};
    std::vector<std::uint8_t> bytes = WriteInput(input);
    // The stored set holds 5 and 9; make it 5, 5 as a hand-written file might.
    const std::uint32_t pattern[] = {2, 5, 9};
    // The set is stored as its count followed by its elements, so the twelve bytes for 2, 5, 9
    // locate it. Byte 8 of the match is the second element, where the 9 is replaced by 5; the
    // count stays 2.
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(pattern),
                          reinterpret_cast<const std::uint8_t*>(pattern) + sizeof(pattern));
    ASSERT_NE(at, bytes.end());
    const std::uint32_t duplicate = 5;
    std::memcpy(&*(at + 8), &duplicate, sizeof(duplicate));
    const SubstanceInput read = ReadInput(bytes);
    EXPECT_EQ(read.alteredTexturesUID, (std::set<std::uint32_t>{5}));
    // The name still reads correctly, so the duplicate did not shift the rest of the data.
    EXPECT_EQ(read.name, "brick_size");
}

TEST(ProceduralMaterialTest, RendererCopiesKeepTheInputsWithInstanceFlagsAndTheDefaultRate)
{
    ScopedRecordingDevice scoped;
    auto* source = NewTestObject<ProceduralMaterial>();
    source->Reset();
    source->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    source->SetName("Bricks");
    source->SetFlags(0xff);
    source->SetAnimationUpdateRate(7);

    Material* instance = Material::GetInstantiatedMaterial(source, 3, true);
    auto* copy = DynamicCast<ProceduralMaterial>(instance);
    ASSERT_NE(copy, nullptr) << "a procedural material's copy is procedural too";
    // The copy drops bits 0x02 and 0x20 of the source's flags: 0xff without 0x22 is 0xdd. The
    // update rate of 7 is not carried over either; the copy starts at the default.
    EXPECT_EQ(copy->GetFlags(), 0xddu);
    EXPECT_EQ(copy->GetAnimationUpdateRate(), ProceduralMaterial::kDefaultAnimationUpdateRate);
    EXPECT_STREQ(copy->GetName(), "Bricks (Instance)");
    DestroyObjectLocked(copy);
    DestroyObjectLocked(source);
}
} // namespace
