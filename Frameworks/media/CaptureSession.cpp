#include "Frameworks/media/CaptureSession.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"

#include <algorithm>

namespace media {

bool CaptureSession::canSetSessionPreset(const std::string& preset) const
{
    return preset == kCaptureSessionPresetHigh || preset == kCaptureSessionPresetMedium ||
           preset == kCaptureSessionPresetLow;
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
