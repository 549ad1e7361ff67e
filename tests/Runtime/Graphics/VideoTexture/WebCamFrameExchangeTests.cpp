/*
 * Drives the hand-over of camera frames from a capture thread to a texture that owns the pixel
 * buffer. ReceiveFrame copies a frame into the buffer only if one of the same size is held;
 * otherwise the next Update asks the texture to resize, and the frame after that is the first to
 * be shown. Buffer memory is created and freed inside callbacks that the exchange runs, which lets
 * it keep those moments apart from a copy. The last test runs both sides on separate threads.
 */
#include "Runtime/Graphics/VideoTexture/WebCamFrameExchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Differs from every pixel the frames here contain, so finding it proves that nothing was written
// at that place.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// A frame of the given size whose pixel (x, y) reads (y << 16) | x, rows padded to 64 bytes.
struct Frame
{
    // Rounds the row up to a multiple of 64 bytes: width 3 gives (12 + 63) / 64 * 64 = 64, and
    // width 64 gives exactly 256.
    Frame(int width, int height) : width(width), height(height), rowBytes((width * 4 + 63) / 64 * 64)
    {
        bytes.resize(static_cast<std::size_t>(rowBytes * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                reinterpret_cast<std::uint32_t*>(bytes.data() + y * rowBytes)[x] =
                    (static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x);
    }
    int width;
    int height;
    int rowBytes;
    std::vector<std::uint8_t> bytes;
};

// Plays the texture's side: a heap buffer one pixel wider than the frame, as the video texture keeps.
struct FakeTexture
{
    WebCamFrameExchange::Buffer Resize(int width, int height)
    {
        ++resizes;
        // The buffer's rows differ in length from the frame's, 16 bytes against 64 for width 3, so
        // a copy of the whole block at once would misplace every row after the first.
        rowPixels = width + 1;
        memory = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(rowPixels * height));
        std::fill_n(memory.get(), rowPixels * height, kUntouched);
        return {memory.get(), width, height, rowPixels};
    }
    bool Update(WebCamFrameExchange& exchange)
    {
        // Returns true when a frame was waiting, and the upload callback then runs once, even if
        // the frame only sized the buffer.
        return exchange.Update([this](int width, int height) { return Resize(width, height); },
                               [this] { ++uploads; });
    }
    void Release(WebCamFrameExchange& exchange)
    {
        // The memory is freed inside the callback, not after the call, so the exchange decides
        // when no copy can be using it.
        exchange.ReleaseBuffer([this] { memory.reset(); });
    }
    std::uint32_t At(int x, int y) const { return memory[static_cast<std::size_t>(y * rowPixels + x)]; }

    std::unique_ptr<std::uint32_t[]> memory;
    int rowPixels = 0;
    int resizes = 0;
    int uploads = 0;
};
} // namespace

TEST(WebCamFrameExchangeTest, TheFirstFrameOnlySizesTheBufferAndLaterOnesAreCopiedIntoItsRows)
{
    WebCamFrameExchange exchange;
    FakeTexture texture;
    EXPECT_FALSE(texture.Update(exchange)) << "nothing arrived yet";

    const Frame frame(3, 2);
    exchange.ReceiveFrame(frame.bytes.data(), frame.width, frame.height, frame.rowBytes);
    ASSERT_TRUE(texture.Update(exchange));
    EXPECT_EQ(texture.resizes, 1);
    EXPECT_EQ(texture.uploads, 1);
    EXPECT_EQ(texture.At(0, 0), kUntouched) << "the sizing frame is not copied";
    EXPECT_FALSE(texture.Update(exchange)) << "one upload per frame";

    exchange.ReceiveFrame(frame.bytes.data(), frame.width, frame.height, frame.rowBytes);
    ASSERT_TRUE(texture.Update(exchange));
    // The size is unchanged, so the buffer is kept and only the upload count grows.
    EXPECT_EQ(texture.resizes, 1);
    EXPECT_EQ(texture.uploads, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(texture.At(x, y), (static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x));
    EXPECT_EQ(texture.At(3, 0), kUntouched) << "the spare column is the texture's";
}

TEST(WebCamFrameExchangeTest, AFrameOfAnotherSizeIsNotCopiedAndResizesTheTexture)
{
    WebCamFrameExchange exchange;
    FakeTexture texture;
    const Frame small(2, 2);
    exchange.ReceiveFrame(small.bytes.data(), 2, 2, small.rowBytes);
    texture.Update(exchange);

    const Frame large(5, 4);
    exchange.ReceiveFrame(large.bytes.data(), 5, 4, large.rowBytes); // would overrun the 2 x 2 buffer
    ASSERT_TRUE(texture.Update(exchange));
    EXPECT_EQ(texture.resizes, 2);
    // The new buffer is again one pixel wider than the frame: 5 + 1 = 6.
    EXPECT_EQ(texture.rowPixels, 6);
    EXPECT_EQ(texture.At(4, 3), kUntouched);

    exchange.ReceiveFrame(large.bytes.data(), 5, 4, large.rowBytes);
    texture.Update(exchange);
    EXPECT_EQ(texture.At(4, 3), (3u << 16) | 4u);
}

TEST(WebCamFrameExchangeTest, AfterReleaseNoFrameIsCopiedUntilTheNextUpdateSizesANewBuffer)
{
    WebCamFrameExchange exchange;
    FakeTexture texture;
    const Frame frame(2, 1);
    exchange.ReceiveFrame(frame.bytes.data(), 2, 1, frame.rowBytes);
    texture.Update(exchange);
    texture.Release(exchange);
    ASSERT_EQ(texture.memory, nullptr);

    exchange.ReceiveFrame(frame.bytes.data(), 2, 1, frame.rowBytes); // into nothing: a freed buffer is not written
    ASSERT_TRUE(texture.Update(exchange));
    // The size is the same as before, yet a resize is needed because the buffer was given back.
    EXPECT_EQ(texture.resizes, 2);
    EXPECT_EQ(texture.At(0, 0), kUntouched);
}

TEST(WebCamFrameExchangeTest, FramesArrivingWhileTheMainThreadUpdatesAndReleasesNeverTouchAFreedBuffer)
{
    WebCamFrameExchange exchange;
    FakeTexture texture;
    const Frame frame(64, 48);
    std::atomic<bool> done {false};
    std::thread capture([&] {
        while (!done.load())
            exchange.ReceiveFrame(frame.bytes.data(), frame.width, frame.height, frame.rowBytes);
    });
    for (int round = 0; round < 1000; ++round)
    {
        texture.Update(exchange);
        // Releases in rounds 2, 5, 8 and so on up to 998. The last round, 999, doesn't release, so
        // a buffer may still be held at the end.
        if (round % 3 == 2)
            texture.Release(exchange);
    }
    done = true;
    // The flag must be set first or the join never returns. Once joined, the pixels can be read
    // without a lock.
    capture.join();
    // Whatever the interleaving, a held buffer holds either nothing or a whole frame's pixels.
    if (texture.memory != nullptr && texture.At(63, 47) != kUntouched)
    {
        EXPECT_EQ(texture.At(63, 47), (47u << 16) | 63u);
    }
}
