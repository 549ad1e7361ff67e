#include "app/host/HostDeviceCapabilities.h"

namespace quorva {

bool HostDeviceCapabilities::canOpenURL(const std::string& url) const
{
    // Only the dialler can be missing, and a tablet has none; web pages
    // always open.
    if (url.starts_with("tel:"))
        return options_.canPlaceCalls && !options_.isPad;
    return true;
}

}  // namespace quorva
