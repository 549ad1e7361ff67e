#include "app/dialog/CallContext.h"

#include "app/dialog/IDeviceCapabilities.h"

namespace quorva {

int CallContext::defaultScore()
{
    return IDeviceCapabilities::current().canOpenURL("tel://") ? 0 : -1;
}

}  // namespace quorva
