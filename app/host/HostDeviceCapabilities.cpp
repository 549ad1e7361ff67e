#include "app/host/HostDeviceCapabilities.h"

namespace quorva {

bool HostDeviceCapabilities::canOpenURL(const std::string& url) const
{
    // Only the phone's dialler can be missing; web pages always open.
    if (url.starts_with("tel:"))
        return options_.canPlaceCalls;
    return true;
}

}  // namespace quorva
