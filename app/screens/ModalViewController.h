#pragma once
// How the overlay and the conversation screens show and remove a full-screen
// controller: presented over the one given, with no completion work.

#include <memory>

namespace ui {
class ViewController;
}

namespace quorva {

void presentMyModalViewControllerAnimated(ui::ViewController& presenter,
                                          const std::shared_ptr<ui::ViewController>& controller, bool animated);
void dismissMyModalViewControllerAnimated(ui::ViewController& presenter, bool animated);

}  // namespace quorva
