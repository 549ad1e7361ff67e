#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Runtime/Graphics/Texture.h"

// The base of textures whose pixels come from a video source. A frame lives
// in a 32-bit buffer one pixel wider and taller than the video where the
// power-of-two device texture leaves room, so the repeated edge keeps
// bilinear sampling from bleeding in the padding. Every video texture is on
// one list that the player loop updates each frame.
class BaseVideoTexture : public Texture
{
public:
    using Super = Texture;
    static constexpr int kInitialSize = 16;

    BaseVideoTexture(MemLabelId label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    int GetDimension() const override;
    bool ExtractImage(ImageView& destination, int imageIndex) const override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    void ReloadToGfxDevice() override {}

    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int GetBufferTextureFormat() const;

    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }
    int GetBufferWidth() const { return m_BufferWidth; }
    int GetBufferHeight() const { return m_BufferHeight; }
    bool WasUpdatedThisFrame() const { return m_UpdatedThisFrame; }
    // The current frame in place (rows of GetBufferWidth() pixels); false
    // before the first frame and after the buffer is released.
    bool GetCurrentFrame(ImageView& frame) const;

    // Player loop: each texture's updated flag is cleared, and playing ones update.
    static void UpdateAllVideoTextures();
    // Level changes pause, quitting stops.
    static void PauseAllVideoTextures();
    static void StopAllVideoTextures();

protected:
    // When the first frame's size is known: the buffer, an opaque device
    // texture of the padded size and the UV scale.
    void InitVideoMemory(int width, int height);
    // After a frame was written into the buffer: edges repeated, then uploaded.
    void UploadVideoFrame();
    void ReleaseVideoMemory();
    // Null until InitVideoMemory; rows of GetBufferWidth() pixels.
    std::uint32_t* GetFrameBuffer() const { return m_FrameBuffer; }

private:
    struct FreeAligned
    {
        void operator()(std::uint8_t* memory) const;
    };

    int m_VideoWidth = kInitialSize;
    int m_VideoHeight = kInitialSize;
    int m_PaddedWidth = kInitialSize;
    int m_PaddedHeight = kInitialSize;
    int m_BufferWidth = 0;
    int m_BufferHeight = 0;
    std::unique_ptr<std::uint8_t[], FreeAligned> m_BufferMemory;
    std::uint32_t* m_FrameBuffer = nullptr;
    bool m_IsPlaying = false;
    bool m_UpdatedThisFrame = false;
};

// Integer BT.601 YUV to RGB for video sources: R = clamp(Y + Vr),
// G = clamp(Y - Vg - Ug), B = clamp(Y + Ub), with Y, Vr, Vg, Ug, Ub read from
// the tables by the byte values.
struct YuvConversionTables
{
    std::array<int, 256> luma {};
    std::array<int, 256> vToRed {};
    std::array<int, 256> vToGreen {};
    std::array<int, 256> uToGreen {};
    std::array<int, 256> uToBlue {};
    // Clamp to 0..255 for values -384..639.
    std::uint8_t Clamp(int value) const { return clamp[static_cast<std::size_t>(value + kClampOffset)]; }

    static constexpr int kClampOffset = 384;
    std::array<std::uint8_t, 1024> clamp {};
};
// Built once, by the first video texture.
const YuvConversionTables& GetYuvConversionTables();
