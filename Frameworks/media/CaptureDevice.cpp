/*
 * Keeps the process-wide camera settings behind one mutex and builds the camera list from them.
 * The setters read and check picture files before they take the lock, then swap the result in, so
 * a failure changes nothing. Listing cameras returns the host's own if there are any, else a
 * default pair, and opening an input consults the failure switch.
 */
#include "Frameworks/media/CaptureDevice.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/ui/Device.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace media {

const char* const kCaptureDeviceClassName = "AVCaptureDevice";

namespace {

// The initialiser runs for its side effect: the class name is registered during static
// initialisation, without any call from elsewhere.
const bool registered = [] {
    foundation::registerClassName(kCaptureDeviceClassName);
    return true;
}();

struct CameraSettings {
    std::mutex mutex;
    std::shared_ptr<ui::Image> backPicture;
    bool inputsFail = false;
    std::vector<std::shared_ptr<CaptureDevice>> hostCameras;
};

CameraSettings& cameraSettings()
{
    static CameraSettings settings;
    return settings;
}

// Nothing, with the reason in error, when the file cannot be read or decoded.
std::shared_ptr<ui::Image> readPicture(const std::string& path, std::string& error)
{
    std::string readError;
    const std::optional<std::string> bytes = foundation::readWholeFile(path, &readError);
    if (!bytes) {
        error = "cannot read " + path + (readError.empty() ? "" : ": " + readError);
        return nullptr;
    }
    std::shared_ptr<ui::Image> picture = ui::Image::imageWithData(foundation::Data(bytes->begin(), bytes->end()));
    if (!picture)
        error = path + " is not a picture";
    return picture;
}

}  // namespace

std::string CaptureDevice::setBackCameraPictureFile(const std::string& path)
{
    std::shared_ptr<ui::Image> picture;
    if (!path.empty()) {
        std::string error;
        picture = readPicture(path, error);
        // Returning here leaves the stored picture untouched, whereas an empty path goes on and
        // stores null, which clears it.
        if (!picture)
            return error;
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

std::string CaptureDevice::setCameras(const std::vector<CameraSetting>& cameras)
{
    // Cameras are collected in a local list and stored only after the last one has passed, so an
    // error halfway keeps the old set.
    std::vector<std::shared_ptr<CaptureDevice>> made;
    for (const CameraSetting& camera : cameras) {
        if (!capturePresetFrameSize(camera.largestPreset))
            return camera.localizedName + ": " + camera.largestPreset + " is no preset with a frame size";
        std::shared_ptr<ui::Image> picture;
        if (!camera.pictureFile.empty()) {
            std::string error;
            picture = readPicture(camera.pictureFile, error);
            if (!picture)
                return error;
        }
        // Identifiers follow the list order, starting at camera-1, so reordering the settings
        // gives a camera a different one.
        made.push_back(std::make_shared<CaptureDevice>("camera-" + std::to_string(made.size() + 1), camera,
                                                       std::move(picture)));
    }
    std::lock_guard lock(cameraSettings().mutex);
    cameraSettings().hostCameras = std::move(made);
    return {};
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devices()
{
    // Checked before the host's list, so cameras the host described stay hidden while the device
    // offers none.
    if (!ui::Device::isCameraAvailable())
        return {};
    {
        std::lock_guard lock(cameraSettings().mutex);
        if (!cameraSettings().hostCameras.empty())
            return cameraSettings().hostCameras;
    }
    // The default pair is made anew on each call, so two calls give different objects; compare
    // them by uniqueID, not by pointer. The host's cameras are shared objects and stay the same
    // between calls.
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
    // A host camera answers with its own picture even when that is null, so it never falls through
    // to the shared back picture.
    if (ownPicture_)
        return picture_;
    if (position_ != CaptureDevicePosition::Back)
        return nullptr;
    // Looked up at each call, so a default back camera obtained earlier shows a picture set later.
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
    // The switch is consulted only while opening; inputs already handed out keep working after it
    // is set.
    if (CaptureDevice::inputsFail()) {
        error = device->localizedName() + " cannot be opened: it is in use";
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(std::move(device));
}

}  // namespace media
