#include "app/dialog/EmailContext.h"

#include "app/dialog/IDeviceCapabilities.h"

namespace quorva {

int EmailContext::defaultScore()
{
    return IDeviceCapabilities::current().canSendMail() ? 0 : -1;
}

}  // namespace quorva
