#pragma once
// What kind of device the app runs on. Tests and the host set the facts; the
// screens read them (idiom, model, main screen size, system version).

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Geometry.h"

#include <string>

namespace ui {

enum class UserInterfaceIdiom { Phone = 0, Pad = 1 };

struct DeviceFacts {
    std::string model = "iPhone";
    UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::Phone;
    Size screenSize{320, 480};  // portrait, in points
    std::string systemVersion = "6.1";
    // Whether the device offers its camera to the app.
    bool hasCamera = false;
    // Pixels per point of the main screen.
    float screenScale = 1.0f;
    // The name its owner gave the device.
    std::string name = "iPhone";
    std::string systemName = "iPhone OS";
    // The hardware model identifier ("hw.machine"), which tells device generations apart.
    std::string machine = "iPhone2,1";
    // The network interface whose hardware address identifies the device.
    std::string linkInterface = "en0";

    static DeviceFacts phone() { return {}; }
    // The tall phone whose layouts need a 568-point screen.
    static DeviceFacts tallPhone()
    {
        DeviceFacts facts{"iPhone", UserInterfaceIdiom::Phone, {320, 568}, "6.1"};
        facts.machine = "iPhone5,1";
        return facts;
    }
    static DeviceFacts pad()
    {
        DeviceFacts facts{"iPad", UserInterfaceIdiom::Pad, {768, 1024}, "6.1"};
        facts.name = "iPad";
        facts.machine = "iPad2,1";
        return facts;
    }
    bool operator==(const DeviceFacts&) const = default;
};

// The facts are static; the one device object sends the device's notifications.
class Device final : public foundation::AnyObject {
public:
    static constexpr const char* kOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

    static Device& currentDevice();
    // Nothing senses the device's turns here: the switch is kept for the app to read.
    bool isGeneratingDeviceOrientationNotifications() const { return generatingOrientationNotifications_; }
    void beginGeneratingDeviceOrientationNotifications() { generatingOrientationNotifications_ = true; }
    void endGeneratingDeviceOrientationNotifications() { generatingOrientationNotifications_ = false; }
    // 0 unknown, 1 portrait, 2 upside down, 3 and 4 landscape left and right,
    // 5 face up, 6 face down. Set by tests and the host; unknown until then.
    int orientation() const { return orientation_; }
    void setOrientation(int orientation) { orientation_ = orientation; }

    static const DeviceFacts& current();
    static void setCurrent(const DeviceFacts& facts);
    static bool isPad() { return current().userInterfaceIdiom == UserInterfaceIdiom::Pad; }
    // The camera as a source of pictures.
    static bool isCameraAvailable() { return current().hasCamera; }
    // The main screen's bounds in portrait.
    static Rect screenBounds() { return {{0, 0}, current().screenSize}; }

private:
    Device() = default;
    bool generatingOrientationNotifications_ = false;
    int orientation_ = 0;
};

}  // namespace ui
