#pragma once

#include <cstddef>

#include "Runtime/GameCode/ManagedRuntimeAccess.h"

// The two managed float arrays shared by the script clip readers (the kit's
// stream thread) and the script filters (the kit's mixer thread). Each is
// allocated and pinned once; a block re-sizes it by rewriting its element
// count, so scripts see one array object and nothing is allocated per block.
class AudioScriptBuffers
{
public:
    AudioScriptBuffers(std::size_t readerCapacity, std::size_t filterCapacity);
    ~AudioScriptBuffers();
    AudioScriptBuffers(const AudioScriptBuffers&) = delete;
    AudioScriptBuffers& operator=(const AudioScriptBuffers&) = delete;

    // The array with its length set to count; null while no scripting runtime
    // can make one and when count exceeds the capacity.
    const PinnedFloatArray* GetFilterBuffer(std::size_t count);
    const PinnedFloatArray* GetClipReaderBuffer(std::size_t count);

    std::size_t GetFilterCapacity() const { return m_Filter.capacity; }
    std::size_t GetClipReaderCapacity() const { return m_Reader.capacity; }

private:
    struct SizedArray
    {
        explicit SizedArray(std::size_t arrayCapacity) : capacity(arrayCapacity) {}
        void Make();
        void Free();
        const PinnedFloatArray* Resize(std::size_t count);

        // The runtime that made the array; only it can free the array.
        ManagedRuntimeAccess* owner = nullptr;
        PinnedFloatArray pinned;
        std::size_t length = 0;
        std::size_t capacity;
    };

    SizedArray m_Reader;
    SizedArray m_Filter;
};
