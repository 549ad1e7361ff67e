/*
 * Films by polling: a repeating main-loop timer calls filmFrame, which takes the first camera's
 * current picture, scales it to frameSize() and hands the one resulting buffer to each output. The
 * timer exists only between startRunning and stopRunning, and only if an output was there at the
 * start. Preset checks compare frame sizes with the largest that each input's camera films, while
 * the frames themselves come from the first input alone. The running flag also decides whether
 * picture() returns anything, so a preview works without outputs.
 */
#include "Frameworks/media/CaptureSession.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/Timer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace media {

namespace {

constexpr double kDefaultFramesPerSecond = 30;
constexpr int kRowAlignment = 64;
// Blue, green, red, alpha in memory: what a camera without a picture films.
constexpr std::uint32_t kPlainColour = 0xFF404850;

// Both sides must fit: 640x480 fits within 1280x720, but a bound of 480x360 refuses it.
bool fitsWithin(const CaptureFrameSize& size, const CaptureFrameSize& bound)
{
    return size.width <= bound.width && size.height <= bound.height;
}

CaptureFrameSize largestFrameSize(const CaptureDevice& camera)
{
    // A largest preset without a size of its own counts as 0x0, and then none of the sized presets
    // fits that camera.
    return capturePresetFrameSize(camera.largestPreset()).value_or(CaptureFrameSize{});
}

// The picture scaled to size by its nearest pixels. The bitmap's 32-bit ARGB
// words lie in memory as blue, green, red, alpha.
std::shared_ptr<CapturePixelBuffer> filmPicture(const ui::Image* picture, CaptureFrameSize size)
{
    auto frame = std::make_shared<CapturePixelBuffer>();
    frame->width = size.width;
    frame->height = size.height;
    // Rounds the row up to a multiple of 64 bytes: a width of 100 needs 400 bytes, (400 + 63) / 64
    // gives 7, and 7 * 64 is 448. Readers must step by bytesPerRow, not by width * 4.
    frame->bytesPerRow = (size.width * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    frame->bytes.assign(static_cast<std::size_t>(frame->bytesPerRow) * static_cast<std::size_t>(size.height), 0);
    const ui::Bitmap* bitmap = picture != nullptr ? &picture->bitmap() : nullptr;
    // An empty bitmap is treated like no picture, since there would be no pixel to read from it.
    const bool hasPixels = bitmap != nullptr && bitmap->width > 0 && bitmap->height > 0;
    for (int y = 0; y < size.height; ++y) {
        std::uint8_t* row = frame->bytes.data() + static_cast<std::ptrdiff_t>(y) * frame->bytesPerRow;
        for (int x = 0; x < size.width; ++x) {
            // Integer division rounds down, so the last column stays inside the bitmap: with 100
            // pixels scaled to 480, x = 479 reads 47900 / 480 = 99. The product is taken in 64
            // bits so that large sizes can't overflow an int.
            const std::uint32_t pixel =
                hasPixels ? bitmap->pixelAt(static_cast<int>(std::int64_t{x} * bitmap->width / size.width),
                                            static_cast<int>(std::int64_t{y} * bitmap->height / size.height))
                          : kPlainColour;
            std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &pixel, 4);
        }
    }
    return frame;
}

double secondsPerFrame(const CaptureFrameDuration& duration)
{
    // An unset duration (0 / 0) would divide by zero, and a negative one would give no usable
    // interval, so both fall back to 30 frames a second.
    if (duration.timescale <= 0 || duration.value <= 0)
        return 1 / kDefaultFramesPerSecond;
    // The cast comes before the division: 1 / 15 must give about 0.067 seconds, not the integer 0.
    return static_cast<double>(duration.value) / duration.timescale;
}

}  // namespace

CaptureSession::~CaptureSession()
{
    if (frameTimer_)
        frameTimer_->invalidate();
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const
{
    if (preset == kCaptureSessionPresetHigh)
        return true;
    const std::optional<CaptureFrameSize> size = capturePresetFrameSize(preset);
    if (!size)
        return false;
    // Without inputs this holds for any preset with a size, as there is no camera to limit it.
    return std::all_of(inputs_.begin(), inputs_.end(), [&](const std::shared_ptr<CaptureDeviceInput>& input) {
        return fitsWithin(*size, largestFrameSize(*input->device()));
    });
}

void CaptureSession::setSessionPreset(const std::string& preset)
{
    if (!canSetSessionPreset(preset)) {
        APP_LOG("Unknown session preset %s", preset.c_str());
        return;
    }
    sessionPreset_ = preset;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const
{
    // Compares pointers, so two separate input objects for the same camera both pass.
    return input && std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end();
}

void CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input)
{
    if (!canAddInput(input)) {
        APP_LOG("Input refused");
        return;
    }
    inputs_.push_back(std::move(input));
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) const
{
    return output && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(std::shared_ptr<CaptureVideoDataOutput> output)
{
    if (!canAddOutput(output)) {
        APP_LOG("Output refused");
        return;
    }
    outputs_.push_back(std::move(output));
}

void CaptureSession::startRunning()
{
    if (running_)
        return;
    // Set before the outputs are looked at, because picture() needs it even when no frames are to
    // be filmed.
    running_ = true;
    if (outputs_.empty())
        return;
    // The first output sets the pace for all, and it is read once: a duration changed while
    // running counts from the next start.
    const double interval = secondsPerFrame(outputs_.front()->minFrameDuration());
    // The block holds a bare this, so the timer must not outlive the session; stopRunning and the
    // destructor both invalidate it.
    frameTimer_ = foundation::RunLoop::main().scheduleTimer(interval, true, [this](foundation::Timer&) { filmFrame(); });
}

void CaptureSession::stopRunning()
{
    running_ = false;
    if (frameTimer_)
        frameTimer_->invalidate();
    frameTimer_.reset();
}

CaptureFrameSize CaptureSession::frameSize() const
{
    if (const std::optional<CaptureFrameSize> size = capturePresetFrameSize(sessionPreset_))
        return *size;
    // "High" with no camera to ask falls back to 1280x720.
    if (inputs_.empty())
        return capturePresetFrameSize(kCaptureSessionPreset1280x720).value_or(CaptureFrameSize{});
    return largestFrameSize(*inputs_.front()->device());
}

void CaptureSession::filmFrame()
{
    const std::shared_ptr<ui::Image> shown = picture();
    // The buffer is const because all outputs share it, and their delegates may still be reading
    // it on other queues after this method returns.
    std::shared_ptr<const CapturePixelBuffer> frame = filmPicture(shown.get(), frameSize());
    for (const std::shared_ptr<CaptureVideoDataOutput>& output : outputs_)
        output->deliver(frame);
}

std::shared_ptr<ui::Image> CaptureSession::picture() const
{
    if (!running_ || inputs_.empty())
        return nullptr;
    return inputs_.front()->device()->picture();
}

void CaptureSession::reportRuntimeError(const std::string& error)
{
    foundation::Dictionary userInfo;
    userInfo.set(kCaptureSessionErrorKey, error);
    foundation::NotificationCenter::defaultCenter().post(kCaptureSessionRuntimeErrorNotification, this,
                                                         std::move(userInfo));
}

}  // namespace media
