#include "Runtime/Audio/AudioScriptBuffers.h"

AudioScriptBuffers::AudioScriptBuffers(std::size_t readerCapacity, std::size_t filterCapacity)
    : m_Reader(readerCapacity), m_Filter(filterCapacity)
{
    m_Reader.Make();
    m_Filter.Make();
}

AudioScriptBuffers::~AudioScriptBuffers()
{
    m_Reader.Free();
    m_Filter.Free();
}

const PinnedFloatArray* AudioScriptBuffers::GetFilterBuffer(std::size_t count)
{
    return m_Filter.Resize(count);
}

const PinnedFloatArray* AudioScriptBuffers::GetClipReaderBuffer(std::size_t count)
{
    return m_Reader.Resize(count);
}

void AudioScriptBuffers::SizedArray::Make()
{
    owner = &GetManagedRuntimeAccess();
    pinned = owner->NewPinnedFloatArray(capacity);
    length = capacity;
}

// A runtime that has since shut down took its arrays with it.
void AudioScriptBuffers::SizedArray::Free()
{
    if (owner == &GetManagedRuntimeAccess())
        owner->FreePinnedFloatArray(pinned);
    pinned = PinnedFloatArray();
}

const PinnedFloatArray* AudioScriptBuffers::SizedArray::Resize(std::size_t count)
{
    // A scripting runtime that started after the kit makes the array on first
    // use: once, not per block.
    if (pinned.array == nullptr || owner != &GetManagedRuntimeAccess())
    {
        Free();
        Make();
    }
    if (pinned.array == nullptr || count > capacity || count > pinned.capacity)
        return nullptr;
    if (length != count)
    {
        owner->SetFloatArrayLength(pinned, count);
        length = count;
    }
    return &pinned;
}
