/*
 * Registers a callback with Constants that builds and shows a fresh alert view for each title and
 * message it receives.
 */
#include "app/screens/AlertPresenter.h"

#include "app/dialog/Constants.h"
#include "Frameworks/ui/AlertView.h"

#include <memory>

namespace quorva {

void installAlertPresenter()
{
    Constants::setAlertPresenter([](const std::string& title, const std::string& message) {
        std::make_shared<ui::AlertView>(title, message, nullptr, "OK")->show();
    });
}

}  // namespace quorva
