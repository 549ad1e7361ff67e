#pragma once
// Which composers the device offers. The app installs its device's answers;
// until then nothing can be composed.

#include <memory>

namespace compose {

class ComposerAvailability {
public:
    virtual ~ComposerAvailability() = default;

    virtual bool canSendText() const = 0;
    virtual bool canSendMail() const = 0;
    // A tweet needs an account set up on the device.
    virtual bool canSendTweet() const = 0;

    static const ComposerAvailability& current();
    // nullptr restores the device that offers nothing.
    static void install(std::shared_ptr<const ComposerAvailability> availability);
};

}  // namespace compose
