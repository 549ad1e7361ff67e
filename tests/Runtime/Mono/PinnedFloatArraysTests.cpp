/*
 * Shortens a pinned float array, fills the heap with strings, then writes over the array's full
 * capacity and checks that no string changed. The array's length field shrinks from 16 to 1 and
 * later grows back, while its memory has to stay reserved throughout. Each string is reached
 * through its GC handle, not a raw pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/PinnedFloatArrays.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"

namespace
{
std::uint32_t KeepNewString(const char* text)
{
    // A handle made with 0 as its second argument is strong but not pinned: the string stays
    // alive, yet the collector may still move it.
    MonoString* string = mono_string_new(mono_domain_get(), text);
    return mono_gchandle_new(reinterpret_cast<MonoObject*>(string), 0);
}
} // namespace

using PinnedFloatArrayTest = MonoBehaviourTest;

// A collection between a shortened and a lengthened block must not hand the
// array's unused tail to new objects: filling the whole capacity afterwards
// would overwrite them.
TEST_F(PinnedFloatArrayTest, AShortenedArrayKeepsItsWholeCapacityThroughCollections)
{
    const PinnedFloatArray pinned = NewPinnedFloatArray(16);
    ASSERT_NE(pinned.array, nullptr);
    auto* array = reinterpret_cast<MonoArray*>(pinned.array);
    EXPECT_EQ(mono_array_length(array), 16u);
    SetFloatArrayLength(pinned, 1);
    EXPECT_EQ(mono_array_length(array), 1u);

    mono_gc_collect(0);
    std::vector<std::uint32_t> kept;
    for (int i = 0; i < 4000; ++i)
        kept.push_back(KeepNewString("kept"));
    SetFloatArrayLength(pinned, 16);
    std::fill(pinned.elements, pinned.elements + 16, -1.0f);
    mono_gc_collect(mono_gc_max_generation());

    int intact = 0;
    for (const std::uint32_t handle : kept)
    {
        char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(mono_gchandle_get_target(handle)));
        intact += std::strcmp(text, "kept") == 0 ? 1 : 0;
        mono_free(text);
        mono_gchandle_free(handle);
    }
    EXPECT_EQ(intact, 4000);
    EXPECT_EQ(mono_array_length(array), 16u);
    FreePinnedFloatArray(pinned);
}
