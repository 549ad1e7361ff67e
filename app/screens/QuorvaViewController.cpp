/*
 * Shows the hint label and starts the introduction when the view loads; stopping the introduction
 * also releases it, so a second stop does nothing.
 */
#include "app/screens/QuorvaViewController.h"

#include "app/speech/IntroductionFactory.h"

namespace quorva {

QuorvaViewController::~QuorvaViewController() = default;

void QuorvaViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    displaySupportLabel(true);
    introductionFactory_ = std::make_shared<IntroductionFactory>();
    introductionFactory_->start();
}

void QuorvaViewController::displaySupportLabel(bool show)
{
    // The label must be set before viewDidLoad runs, or the hint stays unset.
    if (!pleaseClickLabel_)
        return;
    if (show)
        pleaseClickLabel_->setText(kSupportText);
    pleaseClickLabel_->setHidden(!show);
}

void QuorvaViewController::stopIntro()
{
    if (!introductionFactory_)
        return;
    introductionFactory_->stop();
    introductionFactory_ = nullptr;
}

}  // namespace quorva
