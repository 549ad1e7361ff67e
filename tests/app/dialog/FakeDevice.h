#pragma once
// A device whose capabilities a test sets field by field.

#include "app/dialog/IDeviceCapabilities.h"

#include <memory>
#include <string>

namespace quorva::test {

struct FakeDevice final : IDeviceCapabilities {
    bool calls = true;
    bool texts = true;
    bool mail = true;
    bool pad = false;
    bool landscape = false;
    std::string version = "6.1";

    bool canOpenURL(const std::string& url) const override { return url != "tel://" || calls; }
    bool canSendText() const override { return texts; }
    bool canSendMail() const override { return mail; }
    bool isPad() const override { return pad; }
    std::string systemVersion() const override { return version; }
    bool statusBarIsLandscape() const override { return landscape; }

    // Installs a copy as the current device.
    void install() const { IDeviceCapabilities::install(std::make_shared<FakeDevice>(*this)); }
};

}  // namespace quorva::test
