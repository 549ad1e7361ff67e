/*
 * Lays out a panel of texts and buttons and carries it from showing to dismissal. present()
 * rebuilds the subviews from the stored strings, stacks them downwards and hands the panel to the
 * application; a tap goes to the subclass through reportClick() and then dismisses it. Buttons
 * added after present() get no view until it runs again. The panel must be owned by a shared_ptr,
 * since showing and tapping call shared_from_this().
 */
#include "Frameworks/ui/ButtonListView.h"

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Label.h"

#include <algorithm>

namespace ui {

namespace {

constexpr float kMargin = 12;
constexpr float kButtonHeight = 43;
constexpr float kTextHeight = 24;

}  // namespace

ButtonListView::ButtonListView(std::string title, std::string message)
    : title_(std::move(title)), message_(std::move(message))
{
    setBackgroundColor(Color::rgba(0.1f, 0.15f, 0.3f, 0.92f));
    layer().cornerRadius = 8;
}

ButtonListView::~ButtonListView()
{
    // The targets hold a plain pointer to this panel, so a button kept by someone else must not
    // call it after it is gone.
    for (const std::shared_ptr<Button>& button : buttons_)
        button->removeAllTargets();
}

std::string ButtonListView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[std::size_t(index)] : std::string();
}

int ButtonListView::addButtonWithTitle(std::string title)
{
    buttonTitles_.push_back(std::move(title));
    return numberOfButtons() - 1;
}

void ButtonListView::present(Rect frame)
{
    // Clears an earlier layout so that presenting again does not double the rows. The loop walks a
    // copy because each removal changes the real list.
    for (const std::shared_ptr<View>& subview : std::vector<std::shared_ptr<View>>(subviews()))
        subview->removeFromSuperview();
    buttons_.clear();
    float y = kMargin;
    for (const std::string& text : {title_, message_}) {
        if (text.empty())
            continue;
        // A long text wraps rather than losing its end.
        const float width = frame.width() - 2 * kMargin;
        auto label = std::make_shared<Label>(Rect(kMargin, y, width, kTextHeight));
        label->setText(text);
        label->setTextColor(Color::whiteColor());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        // Short texts keep the 24-point minimum; longer ones take their measured height and push
        // down what follows.
        const float height = std::max(kTextHeight, label->sizeThatFits({width, 0}).height);
        label->setFrame({kMargin, y, width, height});
        addSubview(label);
        y += height + 4;
    }
    for (int index = 0; index < numberOfButtons(); ++index) {
        auto button = std::make_shared<Button>(ButtonType::RoundedRect,
                                               Rect(kMargin, y, frame.width() - 2 * kMargin, kButtonHeight - 6));
        button->setTitle(buttonTitles_[std::size_t(index)]);
        // Captures a plain pointer, as a shared one would form a cycle from panel to button to
        // target and keep the panel alive.
        button->addTarget([this, index](Control&) { tapButtonAtIndex(index); }, ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
        y += kButtonHeight;
    }
    // Takes back the 6-point gap after the last button. A one-line title and two buttons bring y
    // to 12 + 28 + 86 = 126, so the height is 132, 12 below the last button's end at 120.
    frame.size.height = y + kMargin - 6;
    setFrame(frame);
    visible_ = true;
    Application::shared().showAlert(std::static_pointer_cast<ButtonListView>(shared_from_this()));
}

void ButtonListView::tapButtonAtIndex(int index)
{
    if (!visible_ || index < 0 || index >= numberOfButtons())
        return;
    const std::shared_ptr<View> keep = shared_from_this();  // the delegate may drop its reference
    reportClick(index);
    dismissWithClickedButtonIndex(index, true);
}

void ButtonListView::dismissWithClickedButtonIndex(int, bool)
{
    visible_ = false;
    removeFromSuperview();
    // Kept last, because it may release the final reference to this panel.
    Application::shared().alertWentAway(this);
}

}  // namespace ui
