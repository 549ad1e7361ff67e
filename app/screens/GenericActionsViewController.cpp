/*
 * Shows one optional string in a label and fits the root view and the label to it.
 * addContextOutput only stores the string; refresh measures it, writes it, sets the frames, lets
 * subclasses place their controls and then tells the row. The label comes from
 * buildDisplayLabelView, so a subclass with its own loadView has to call that before viewDidLoad
 * styles the label.
 */
#include "app/screens/GenericActionsViewController.h"

#include "app/dialog/Constants.h"
#include "Frameworks/foundation/Log.h"

#include <cmath>

namespace quorva {

namespace {

constexpr float kPadHeight = 830;
// Texts are measured within this height, so any text fits.
constexpr float kMeasureHeight = 9999;

}  // namespace

GenericActionsViewController::GenericActionsViewController(std::string nibName)
    : ContextDisplayViewController(std::move(nibName))
{
}

void GenericActionsViewController::buildDisplayLabelView(float height)
{
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 280, height));
    displayLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 280, 21));
    root->addSubview(displayLabel_);
    setView(root);
}

void GenericActionsViewController::loadView()
{
    buildDisplayLabelView(60);
}

void GenericActionsViewController::viewDidLoad()
{
    ContextDisplayViewController::viewDidLoad();
    if (deviceIsPad()) {
        ui::Rect frame = view()->frame();
        frame.size.height = kPadHeight;
        view()->setFrame(frame);
    }
    configureDisplayLabel();
}

void GenericActionsViewController::configureDisplayLabel()
{
    // Zero means no limit on lines. Font and wrapping have to match the style refresh measures
    // with, or the frame would not fit the text.
    displayLabel_->setNumberOfLines(0);
    displayLabel_->setFont(ui::Font::systemFontOfSize(17));
    displayLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
}

void GenericActionsViewController::refresh()
{
    const std::shared_ptr<ui::View>& root = view();
    const float width = widthOfView();
    const ui::TextStyle style{ui::Font::systemFontOfSize(17), ui::LineBreakMode::WordWrap};
    // A text measured 42 high gives frames 45 high below; a missing string gives an empty label 3
    // high.
    const float textHeight = displayString_ ? ui::measureText(*displayString_, style, {width, kMeasureHeight}).height : 0;
    displayLabel_->setText(displayString_ ? Constants::removePreceedingSpaceOfString(*displayString_) : "");
    APP_LOG("Display string : %s", displayLabel_->text().c_str());
    root->setFrame({14, 0, width, textHeight + 3});
    displayLabel_->setFrame({14, 0, width, textHeight + 3});
    // Comes after the frames are set, so subclasses can place controls against the final text
    // height.
    alignControls();
    tellHostingRowLoaded();
}

bool GenericActionsViewController::respondsToSelector(const std::string& selector) const
{
    return selector == "addUserInput:" || selector == "addContextOutput:" || selector == "disableUserInteractions";
}

void GenericActionsViewController::addContextOutput(const foundation::Value& output)
{
    // Output that is not a string clears the text rather than keeping the last one.
    const std::string* text = output.string();
    displayString_ = text ? std::optional<std::string>(*text) : std::nullopt;
}

void GenericActionsViewController::disableUserInteractions()
{
    view()->setUserInteractionEnabled(false);
}

int GenericActionsViewController::findHeightOfLabelWithString(const std::optional<std::string>& text)
{
    if (!text)
        return 10;
    const ui::TextStyle style{ui::Font::systemFontOfSize(15), ui::LineBreakMode::WordWrap};
    // In a view 320 wide the text wraps at 310; a measured height of 38.4 becomes 48.4 and is
    // returned as 48.
    const float height = ui::measureText(*text, style, {view()->frame().width() - 10, kMeasureHeight}).height;
    return static_cast<int>(height + 10);
}

}  // namespace quorva
