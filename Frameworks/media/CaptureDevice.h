#pragma once
// The device's cameras. There is no camera here: when the device offers one
// (ui::Device::isCameraAvailable, the "no camera" fact), it has a back and a
// front camera. The back camera's picture is an image file the host names, or
// none (a preview then shows a plain colour); the front camera has no picture.
// A setting makes opening the cameras fail, as a camera another app holds does.
// The host may describe cameras of its own instead of the two.

#include "Frameworks/media/CapturePresets.h"
#include "Frameworks/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

// The platform class that code for older systems looks up before using cameras.
extern const char* const kCaptureDeviceClassName;

enum class CaptureDevicePosition { Unspecified, Back, Front };

// A camera as the host describes it.
struct CameraSetting {
    std::string localizedName;
    CaptureDevicePosition position = CaptureDevicePosition::Back;
    // What it films; empty: a plain colour.
    std::string pictureFile;
    // The largest preset it can film at (one with a frame size).
    std::string largestPreset = kCaptureSessionPreset1280x720;
};

class CaptureDevice {
public:
    // Reads and decodes the file at once; the error says why it cannot serve
    // (then the camera keeps its earlier picture). An empty path: no picture.
    static std::string setBackCameraPictureFile(const std::string& path);
    // Opening a camera fails while this is set.
    static void setInputsFail(bool fail);
    static bool inputsFail();
    // Replaces the cameras (when the device offers any) by these, in order;
    // an empty list brings back the two. The error says which picture cannot
    // serve or which preset is no frame size; the cameras are then unchanged.
    static std::string setCameras(const std::vector<CameraSetting>& cameras);

    // The back camera, then the front one (or the host's cameras); none
    // without a camera.
    static std::vector<std::shared_ptr<CaptureDevice>> devices();
    // The camera that films video by default: the back one.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();

    CaptureDevice(std::string uniqueID, std::string localizedName, CaptureDevicePosition position)
        : uniqueID_(std::move(uniqueID)), localizedName_(std::move(localizedName)), position_(position)
    {
    }
    // One of the host's cameras.
    CaptureDevice(std::string uniqueID, const CameraSetting& setting, std::shared_ptr<ui::Image> picture)
        : uniqueID_(std::move(uniqueID)), localizedName_(setting.localizedName), position_(setting.position),
          ownPicture_(true), picture_(std::move(picture)), largestPreset_(setting.largestPreset)
    {
    }
    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    CaptureDevicePosition position() const { return position_; }
    // What the camera sees; nullptr: nothing but a plain colour.
    std::shared_ptr<ui::Image> picture() const;
    const std::string& largestPreset() const { return largestPreset_; }

private:
    std::string uniqueID_;
    std::string localizedName_;
    CaptureDevicePosition position_;
    // The default back camera films the picture the host names at the time.
    bool ownPicture_ = false;
    std::shared_ptr<ui::Image> picture_;
    std::string largestPreset_ = kCaptureSessionPreset1280x720;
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
