/*
 * Forwards both calls straight to the presenter; no completion handler is passed, so callers do
 * not learn from here when a transition ends.
 */
#include "app/screens/ModalViewController.h"

#include "Frameworks/ui/ViewController.h"

namespace quorva {

void presentMyModalViewControllerAnimated(ui::ViewController& presenter,
                                          const std::shared_ptr<ui::ViewController>& controller, bool animated)
{
    presenter.presentViewController(controller, animated);
}

void dismissMyModalViewControllerAnimated(ui::ViewController& presenter, bool animated)
{
    presenter.dismissViewController(animated);
}

}  // namespace quorva
