#pragma once
// A session's frames handed to a delegate on a queue of the app's choosing,
// as pixel buffers of four bytes per pixel in blue, green, red, alpha order
// whose rows are padded to 64 bytes. With late frames discarded, a frame due
// while the delegate has not finished the previous one is dropped.

#include "Frameworks/foundation/DispatchQueue.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace media {

inline constexpr const char* kPixelBufferPixelFormatTypeKey = "PixelFormatType";
inline constexpr std::uint32_t kPixelFormatType32BGRA = 1111970369;

struct CapturePixelBuffer {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<std::uint8_t> bytes;

    const std::uint8_t* baseAddress() const { return bytes.data(); }
};

// value / timescale seconds; a timescale of 0 is no duration.
struct CaptureFrameDuration {
    std::int64_t value = 0;
    std::int32_t timescale = 0;
};

class CaptureVideoDataOutput {
public:
    using SampleBufferDelegate = std::function<void(const CapturePixelBuffer& frame)>;

    ~CaptureVideoDataOutput();

    bool alwaysDiscardsLateVideoFrames() const { return discardsLateFrames_; }
    void setAlwaysDiscardsLateVideoFrames(bool discard) { discardsLateFrames_ = discard; }
    const CaptureFrameDuration& minFrameDuration() const { return minFrameDuration_; }
    void setMinFrameDuration(CaptureFrameDuration duration) { minFrameDuration_ = duration; }
    // Only kPixelFormatType32BGRA is filmed; it is also the default.
    std::uint32_t pixelFormatType() const { return pixelFormatType_; }
    void setPixelFormatType(std::uint32_t format) { pixelFormatType_ = format; }

    // The delegate runs on queue; null either stops the deliveries.
    void setSampleBufferDelegate(SampleBufferDelegate delegate, std::shared_ptr<foundation::DispatchQueue> queue);

    // The session: a frame sent to the delegate's queue, unless dropped.
    void deliver(std::shared_ptr<const CapturePixelBuffer> frame);
    // Waits until every frame sent so far was handled by the delegate.
    void waitUntilDelivered();

private:
    bool discardsLateFrames_ = false;
    CaptureFrameDuration minFrameDuration_;
    std::uint32_t pixelFormatType_ = kPixelFormatType32BGRA;

    std::mutex mutex_;
    std::condition_variable delivered_;
    SampleBufferDelegate delegate_;
    std::shared_ptr<foundation::DispatchQueue> queue_;
    int pending_ = 0;
};

}  // namespace media
