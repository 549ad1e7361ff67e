/*
 * Connects a script-made clip's kit sound to the script's own methods. Both callbacks find the
 * clip through the sound's user data, attach the calling thread to the clip's scripting domain if
 * needed and then invoke the script. Samples travel through a pinned float array taken from the
 * audio manager's script buffers and are copied from there to the kit's memory. Both return Ok
 * even when the script could not be reached.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipCallbacks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"

namespace
{
AudioClip* ClipOfSound(audiokit::Sound sound)
{
    // Stays null when the kit sets nothing, and the callbacks test for that.
    void* userData = nullptr;
    sound.getUserData(&userData);
    return static_cast<AudioClip*>(userData);
}

// Attached to the clip's scripting domain for as long as it lives, when
// called off the main thread.
class ScriptThreadAttachment
{
public:
    explicit ScriptThreadAttachment(const AudioClip& clip)
        : m_Attachment(GetManagedRuntimeAccess().AttachThreadIfNotMain(clip.GetScriptDomain()))
    {
    }
    ~ScriptThreadAttachment()
    {
        // Null means this object attached nothing, so there is nothing to detach.
        if (m_Attachment != nullptr)
            GetManagedRuntimeAccess().DetachThread(m_Attachment);
    }
    ScriptThreadAttachment(const ScriptThreadAttachment&) = delete;
    ScriptThreadAttachment& operator=(const ScriptThreadAttachment&) = delete;

private:
    void* m_Attachment;
};
} // namespace

audiokit::Result ScriptPCMReadCallback(audiokit::Sound sound, void* data, unsigned bytes)
{
    AudioClip* clip = ClipOfSound(sound);
    AudioManager* manager = GetAudioManager();
    AudioScriptBuffers* buffers = manager != nullptr ? manager->GetScriptBuffers() : nullptr;
    if (clip == nullptr || buffers == nullptr)
        return audiokit::Ok;
    // One attachment serves all pieces and is undone on return, after a break as well.
    ScriptThreadAttachment attachment(*clip);
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    // The script's array is smaller than a large kit read: the read is served
    // in pieces, the script filling the array once per piece.
    auto* out = static_cast<std::uint8_t*>(data);
    const std::size_t floats = bytes / sizeof(float);
    for (std::size_t done = 0; done < floats;)
    {
        // With a capacity of 4096 floats, a read of 10000 is served as 4096, 4096 and 1808.
        const std::size_t piece = std::min(floats - done, buffers->GetClipReaderCapacity());
        const PinnedFloatArray* array = buffers->GetClipReaderBuffer(piece);
        // A capacity of 0 would make every piece empty and the loop endless.
        if (array == nullptr || piece == 0)
            break;
        // After a failed call this part of the output is left as the kit passed it, and the loop
        // still moves on.
        if (runtime.InvokeWithFloatArray(*clip, clip->GetReadCallback(), array->array))
            std::memcpy(out + done * sizeof(float), array->elements, piece * sizeof(float));
        done += piece;
    }
    return audiokit::Ok;
}

audiokit::Result ScriptPCMSetPositionCallback(audiokit::Sound sound, int, unsigned position, audiokit::TimeUnit)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return audiokit::Ok;
    ScriptThreadAttachment attachment(*clip);
    GetManagedRuntimeAccess().InvokeWithInt(*clip, clip->GetSetPositionCallback(), static_cast<int>(position));
    return audiokit::Ok;
}
