#pragma once
// Makes every alert of the app (Constants::showAlertWithMessage) a UI alert
// with its title, its message and one "OK" button.

namespace quorva {

void installAlertPresenter();

}  // namespace quorva
