#pragma once
// The device's cameras. There is no camera here: when the device offers one
// (ui::Device::isCameraAvailable, the "no camera" fact), it has a back and a
// front camera. The back camera's picture is an image file the host names, or
// none (a preview then shows a plain colour); the front camera has no picture.
// A setting makes opening the cameras fail, as a camera another app holds does.

#include "Frameworks/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

enum class CaptureDevicePosition { Unspecified, Back, Front };

class CaptureDevice {
public:
    // Reads and decodes the file at once; the error says why it cannot serve
    // (then the camera keeps its earlier picture). An empty path: no picture.
    static std::string setBackCameraPictureFile(const std::string& path);
    // Opening a camera fails while this is set.
    static void setInputsFail(bool fail);
    static bool inputsFail();

    // The back camera, then the front one; none without a camera.
    static std::vector<std::shared_ptr<CaptureDevice>> devices();
    // The camera that films video by default: the back one.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();

    CaptureDevice(std::string uniqueID, std::string localizedName, CaptureDevicePosition position)
        : uniqueID_(std::move(uniqueID)), localizedName_(std::move(localizedName)), position_(position)
    {
    }
    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    CaptureDevicePosition position() const { return position_; }
    // What the camera sees; nullptr: nothing but a plain colour.
    std::shared_ptr<ui::Image> picture() const;

private:
    std::string uniqueID_;
    std::string localizedName_;
    CaptureDevicePosition position_;
};

// A camera opened for a session.
class CaptureDeviceInput {
public:
    // nullptr, with the reason in error, when the camera cannot be opened.
    static std::shared_ptr<CaptureDeviceInput> withDevice(std::shared_ptr<CaptureDevice> device, std::string& error);

    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

private:
    std::shared_ptr<CaptureDevice> device_;
};

}  // namespace media
