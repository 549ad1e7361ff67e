#pragma once
// The device as the dialog engine and the composers see it, answered from the
// same facts the screens use: its kind and system version from ui's device
// facts, the status bar from the application. What it can open and send
// comes from the device the host describes.

#include "app/dialog/IDeviceCapabilities.h"
#include "Frameworks/compose/ComposerAvailability.h"
#include "Frameworks/ui/Device.h"

#include <memory>

namespace quorva {

class ScreenDeviceCapabilities final : public IDeviceCapabilities, public compose::ComposerAvailability {
public:
    explicit ScreenDeviceCapabilities(std::shared_ptr<const IDeviceCapabilities> services)
        : services_(std::move(services))
    {
    }

    // Makes facts the device of the screens, the composers and the dialog engine.
    static void installForDevice(const ui::DeviceFacts& facts, std::shared_ptr<const IDeviceCapabilities> services);

    bool canOpenURL(const std::string& url) const override { return services_ && services_->canOpenURL(url); }
    bool canSendText() const override { return services_ && services_->canSendText(); }
    bool canSendMail() const override { return services_ && services_->canSendMail(); }
    bool canSendTweet() const override { return services_ && services_->canSendTweet(); }
    bool isPad() const override;
    std::string systemVersion() const override;
    bool statusBarIsLandscape() const override;

private:
    std::shared_ptr<const IDeviceCapabilities> services_;
};

}  // namespace quorva
