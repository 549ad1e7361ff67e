/*
 * Picks the screen for movie results by device alone: one controller for the iPad, another for
 * everything else.
 */
#include "app/dialog/MovieContext.h"

#include "app/dialog/IDeviceCapabilities.h"

namespace quorva {

ViewControllerChoice MovieContext::viewControler() const {
    return IDeviceCapabilities::current().isPad() ? ViewControllerChoice{"MovieResultViewController_ipad", ""}
                                                  : ViewControllerChoice{"MovieResultViewController", ""};
}

}  // namespace quorva
