#pragma once
// What the device can do and what kind it is. Scores of the actions the
// device cannot serve depend on it, and list sizes on the device kind. The
// host answers it from its settings; until one is installed the device is a
// phone that can open no URL and send neither texts nor mail.

#include <memory>
#include <string>

namespace quorva {

class IDeviceCapabilities {
public:
    virtual ~IDeviceCapabilities() = default;

    virtual bool canOpenURL(const std::string& url) const = 0;
    virtual bool canSendText() const = 0;
    virtual bool canSendMail() const = 0;
    // Whether a tweet can be sent: an account is set up on the device.
    virtual bool canSendTweet() const { return false; }
    virtual bool isPad() const = 0;
    // The system version as the device reports it, for example "6.1".
    virtual std::string systemVersion() const = 0;
    // Whether the status bar stands in a landscape orientation; a device
    // without one is upright.
    virtual bool statusBarIsLandscape() const { return false; }

    static const IDeviceCapabilities& current();
    // nullptr restores the default device.
    static void install(std::shared_ptr<const IDeviceCapabilities> capabilities);
};

}  // namespace quorva
