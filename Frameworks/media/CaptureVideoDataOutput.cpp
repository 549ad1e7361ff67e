#include "Frameworks/media/CaptureVideoDataOutput.h"

#include <utility>

namespace media {

CaptureVideoDataOutput::~CaptureVideoDataOutput()
{
    waitUntilDelivered();
}

void CaptureVideoDataOutput::setSampleBufferDelegate(SampleBufferDelegate delegate,
                                                     std::shared_ptr<foundation::DispatchQueue> queue)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
    queue_ = std::move(queue);
}

void CaptureVideoDataOutput::deliver(std::shared_ptr<const CapturePixelBuffer> frame)
{
    std::unique_lock lock(mutex_);
    if (!delegate_ || !queue_ || pixelFormatType_ != kPixelFormatType32BGRA)
        return;
    if (discardsLateFrames_ && pending_ > 0)
        return;
    ++pending_;
    // The block keeps the delegate it was sent to, so a delegate replaced
    // meanwhile does not see frames meant for the old one.
    queue_->async([this, delegate = delegate_, frame = std::move(frame)] {
        delegate(*frame);
        std::lock_guard done(mutex_);
        --pending_;
        delivered_.notify_all();
    });
}

void CaptureVideoDataOutput::waitUntilDelivered()
{
    std::unique_lock lock(mutex_);
    delivered_.wait(lock, [this] { return pending_ == 0; });
}

}  // namespace media
