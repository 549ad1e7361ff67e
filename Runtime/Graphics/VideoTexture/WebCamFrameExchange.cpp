/*
 * Passes frames between threads through a buffer it does not own. The last frame's size links the
 * two sides: ReceiveFrame records it even when it cannot copy, and Update compares the buffer with
 * it to decide on a resize.
 */
#include "Runtime/Graphics/VideoTexture/WebCamFrameExchange.h"

#include <cstddef>
#include <cstring>

namespace
{
constexpr int kBytesPerPixel = 4;
} // namespace

void WebCamFrameExchange::ReceiveFrame(const std::uint8_t* pixels, int width, int height, int rowBytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Width = width;
    m_Height = height;
    const Buffer& buffer = m_ImageBuffer;
    // Rows may be padded but not short: 640 pixels need at least 2560 bytes. The product is taken
    // in 64 bits so a large width cannot overflow.
    if (pixels != nullptr && buffer.pixels != nullptr && buffer.width == width && buffer.height == height &&
        std::int64_t {rowBytes} >= std::int64_t {width} * kBytesPerPixel)
    {
        const std::size_t copiedBytes = static_cast<std::size_t>(width) * kBytesPerPixel;
        // Row by row, since the strides differ: rowPixels counts pixels, rowBytes counts bytes.
        for (int y = 0; y < height; ++y)
            std::memcpy(buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.rowPixels,
                        pixels + static_cast<std::ptrdiff_t>(y) * rowBytes, copiedBytes);
    }
    // Set even if nothing was copied; otherwise Update would return early and never resize.
    m_IsUpdated = true;
}

bool WebCamFrameExchange::Update(const std::function<Buffer(int width, int height)>& resize,
                                 const std::function<void()>& upload)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_IsUpdated)
        return false;
    const bool sized = m_ImageBuffer.pixels != nullptr && m_ImageBuffer.width == m_Width &&
                       m_ImageBuffer.height == m_Height;
    // The mutex is not recursive, so neither callback may call back into this object.
    if (!sized && m_Width > 0 && m_Height > 0)
        m_ImageBuffer = resize(m_Width, m_Height);
    upload();
    m_IsUpdated = false;
    return true;
}

void WebCamFrameExchange::ReleaseBuffer(const std::function<void()>& freeBuffer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ImageBuffer = Buffer();
    m_IsUpdated = false;
    m_Width = 0;
    m_Height = 0;
    freeBuffer();
}
