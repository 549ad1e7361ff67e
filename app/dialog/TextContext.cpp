#include "app/dialog/TextContext.h"

#include "app/dialog/IDeviceCapabilities.h"

namespace quorva {

int TextContext::defaultScore()
{
    return IDeviceCapabilities::current().canSendText() ? 0 : -1;
}

}  // namespace quorva
