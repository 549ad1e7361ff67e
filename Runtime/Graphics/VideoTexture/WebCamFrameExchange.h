#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

// Hands camera frames from the capture queue's thread to a video texture's
// buffer on the main thread. One lock covers the frame copy, the texture's
// resizing and upload, and the buffer's release, so the capture never writes
// into a buffer that is being read or freed. A frame is copied only into a
// buffer of its own size; a frame of another size makes the next update
// resize the texture, and is itself not copied.
class WebCamFrameExchange
{
public:
    // The texture's image buffer: rows of rowPixels four-byte pixels.
    struct Buffer
    {
        std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int rowPixels = 0;
    };

    // On the capture thread: a frame of four-byte pixels in blue, green, red,
    // alpha order, rowBytes apart.
    void ReceiveFrame(const std::uint8_t* pixels, int width, int height, int rowBytes);

    // On the main thread. When a frame has arrived since the last update:
    // without a buffer of the last frame's size, resize gives the texture's
    // new buffer for that size; then upload sends the buffer to the texture.
    // Both run under the lock. False when no frame was waiting.
    bool Update(const std::function<Buffer(int width, int height)>& resize, const std::function<void()>& upload);

    // Before the texture frees its buffer: freeBuffer runs under the lock,
    // waiting frames are forgotten, and no frame is copied anywhere until an
    // update hands a new buffer.
    void ReleaseBuffer(const std::function<void()>& freeBuffer);

private:
    std::mutex m_Mutex;
    Buffer m_ImageBuffer;
    bool m_IsUpdated = false;
    int m_Width = 0;
    int m_Height = 0;
};
