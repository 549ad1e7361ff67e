#include "Frameworks/media/CaptureDevice.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/ui/Device.h"

#include <mutex>

namespace media {

namespace {

struct CameraSettings {
    std::mutex mutex;
    std::shared_ptr<ui::Image> backPicture;
    bool inputsFail = false;
};

CameraSettings& cameraSettings()
{
    static CameraSettings settings;
    return settings;
}

}  // namespace

std::string CaptureDevice::setBackCameraPictureFile(const std::string& path)
{
    std::shared_ptr<ui::Image> picture;
    if (!path.empty()) {
        std::string error;
        const std::optional<std::string> bytes = foundation::readWholeFile(path, &error);
        if (!bytes)
            return "cannot read " + path + (error.empty() ? "" : ": " + error);
        picture = ui::Image::imageWithData(foundation::Data(bytes->begin(), bytes->end()));
        if (!picture)
            return path + " is not a picture";
    }
    std::lock_guard lock(cameraSettings().mutex);
    cameraSettings().backPicture = std::move(picture);
    return {};
}

void CaptureDevice::setInputsFail(bool fail)
{
    std::lock_guard lock(cameraSettings().mutex);
    cameraSettings().inputsFail = fail;
}

bool CaptureDevice::inputsFail()
{
    std::lock_guard lock(cameraSettings().mutex);
    return cameraSettings().inputsFail;
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devices()
{
    if (!ui::Device::isCameraAvailable())
        return {};
    return {std::make_shared<CaptureDevice>("back-camera", "Back Camera", CaptureDevicePosition::Back),
            std::make_shared<CaptureDevice>("front-camera", "Front Camera", CaptureDevicePosition::Front)};
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice()
{
    const std::vector<std::shared_ptr<CaptureDevice>> cameras = devices();
    return cameras.empty() ? nullptr : cameras.front();
}

std::shared_ptr<ui::Image> CaptureDevice::picture() const
{
    if (position_ != CaptureDevicePosition::Back)
        return nullptr;
    std::lock_guard lock(cameraSettings().mutex);
    return cameraSettings().backPicture;
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::withDevice(std::shared_ptr<CaptureDevice> device,
                                                                   std::string& error)
{
    if (!device) {
        error = "no camera to open";
        return nullptr;
    }
    if (CaptureDevice::inputsFail()) {
        error = device->localizedName() + " cannot be opened: it is in use";
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(std::move(device));
}

}  // namespace media
