#pragma once

#include <cstddef>
#include <cstdint>

class AudioClip;

// What a clip asks of a web download it plays while the bytes arrive. The
// web request class implements it; the clip holds a counted reference and the
// download points back at the clip that reads it.
class AudioDownload
{
public:
    // A cached download serves only asset bundles.
    static constexpr int kCachedDownload = 2;

    virtual ~AudioDownload() = default;

    virtual void Retain() = 0;
    // Deletes the download at the last release.
    virtual void Release() = 0;
    // The bytes received so far; valid while the partial data is locked, as
    // the download thread appends to them.
    virtual const std::uint8_t* GetPartialData() const = 0;
    virtual std::size_t GetPartialSize() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    // 0 to 1.
    virtual float GetProgress() const = 0;
    virtual const char* GetUrl() const = 0;
    virtual int GetType() const = 0;

    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

private:
    AudioClip* m_AudioClip = nullptr;
};
