#include "app/screens/DetailViewController.h"

#include "Frameworks/ui/Device.h"

namespace quorva {

DetailViewController::DetailViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {}

void DetailViewController::loadView()
{
    auto page = std::make_shared<ui::View>(ui::Device::screenBounds());
    page->setBackgroundColor(ui::Color::whiteColor());
    doneButton_ = std::make_shared<ui::Button>(ui::ButtonType::RoundedRect, ui::Rect(250, 7, 60, 30));
    doneButton_->setTitle("Done");
    doneButton_->addTarget([this](ui::Control& sender) { doneButtonPressed(sender); }, ui::ControlEventTouchUpInside);
    page->addSubview(doneButton_);
    setView(page);
}

void DetailViewController::doneButtonPressed(ui::Control&)
{
    if (delegate_ && delegate_->respondsToSelector("doneWithDetailViewController"))
        delegate_->doneWithDetailViewController();
}

}  // namespace quorva
