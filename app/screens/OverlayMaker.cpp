/*
 * Registers a factory with the app controller that turns a nib name into an overlay: one exact
 * name gives the iPad's class, any other is passed on to the phone's class.
 */
#include "app/screens/OverlayMaker.h"

#include "app/host/AppController.h"
#include "app/screens/UserActionOverlayViewController_iPad.h"
#include "app/screens/UserActionOverlayViewController_iphone.h"

namespace quorva {

void installOverlayMaker()
{
    AppController::shared().setOverlayMaker([](const std::string& nibName) -> std::shared_ptr<OverlayView> {
        if (nibName == "UserActionOverlayViewController_iPad")
            return std::make_shared<UserActionOverlayViewController_iPad>();
        return std::make_shared<UserActionOverlayViewController_iphone>(nibName);
    });
}

}  // namespace quorva
