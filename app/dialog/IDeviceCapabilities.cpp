/*
 * Holds the one installed description of the device, shared by the whole program. It starts as a
 * default that refuses every action, so callers can ask before the host has installed its own.
 */
#include "app/dialog/IDeviceCapabilities.h"

namespace quorva {

namespace {

class UnknownDevice final : public IDeviceCapabilities {
public:
    bool canOpenURL(const std::string&) const override { return false; }
    bool canSendText() const override { return false; }
    bool canSendMail() const override { return false; }
    bool isPad() const override { return false; }
    std::string systemVersion() const override { return "6.1"; }
};

std::shared_ptr<const IDeviceCapabilities>& installedCapabilities()
{
    static std::shared_ptr<const IDeviceCapabilities> capabilities = std::make_shared<UnknownDevice>();
    return capabilities;
}

}  // namespace

const IDeviceCapabilities& IDeviceCapabilities::current()
{
    return *installedCapabilities();
}

void IDeviceCapabilities::install(std::shared_ptr<const IDeviceCapabilities> capabilities)
{
    // Null becomes a fresh default, so current() can dereference without a check. The replaced
    // object may be destroyed here, so a reference from current() must not be kept across an
    // install.
    installedCapabilities() = capabilities ? std::move(capabilities) : std::make_shared<UnknownDevice>();
}

}  // namespace quorva
