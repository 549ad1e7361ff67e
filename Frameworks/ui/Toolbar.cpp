/*
 * Shows bar button items as a row of buttons and shares the spare width among the flexible spaces.
 * items_ and buttons_ run in parallel, and a null button marks a space; the lookup and the layout
 * both depend on equal indexes. setItems rebuilds both lists and lays the bar out at once.
 */
#include "Frameworks/ui/Toolbar.h"

#include "Frameworks/ui/TextLayout.h"

#include <algorithm>

namespace ui {

namespace {

constexpr float kMargin = 6;
constexpr float kButtonPadding = 12;

Color defaultBarColor()
{
    return Color::rgba(0.43f, 0.52f, 0.64f);
}

}  // namespace

Toolbar::Toolbar(Rect frame) : View(frame)
{
    setBackgroundColor(defaultBarColor());
}

void Toolbar::setBarTintColor(std::optional<Color> color)
{
    barTintColor_ = color;
    setBackgroundColor(color.value_or(defaultBarColor()));
}

Toolbar::~Toolbar()
{
    // The handlers hold raw item pointers, and a button shared elsewhere can outlive the toolbar
    // and its items.
    for (const std::shared_ptr<Button>& button : buttons_)
        if (button)
            button->removeAllTargets();
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    for (const std::shared_ptr<Button>& button : buttons_)
        if (button) {
            // Handlers go before items_ is replaced, since that may destroy the items they point
            // to.
            button->removeAllTargets();
            button->removeFromSuperview();
        }
    buttons_.clear();
    items_ = std::move(items);
    for (const std::shared_ptr<BarButtonItem>& item : items_) {
        // A null item is laid out as a space too.
        if (!item || item->isFlexibleSpace()) {
            buttons_.push_back(nullptr);
            continue;
        }
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->setTitle(item->title());
        button->setEnabled(item->isEnabled());
        BarButtonItem* raw = item.get();
        button->addTarget([raw](Control&) { raw->trigger(); }, ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    layoutSubviews();
}

Button* Toolbar::buttonForItem(const BarButtonItem* item) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return buttons_[i].get();
    return nullptr;
}

void Toolbar::layoutSubviews()
{
    const Rect b = bounds();
    std::vector<float> widths;
    // Starts with the left margin; each button then adds its width and the margin to its right.
    float fixed = kMargin;
    int spaces = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!buttons_[i]) {
            ++spaces;
            widths.push_back(0);
            continue;
        }
        const TextStyle style{buttons_[i]->titleFont(), LineBreakMode::TailTruncation, TextAlignment::Center, 1};
        widths.push_back(measureText(items_[i]->title(), style, {9999, b.height()}).width + 2 * kButtonPadding);
        fixed += widths.back() + kMargin;
    }
    // In a bar 320 wide, two buttons of 60 give fixed = 6 + 66 + 66 = 138, so two spaces get 91
    // each. If the buttons need more than the bar has, spaces shrink to 0.
    const float space = spaces > 0 ? std::max(0.0f, b.width() - fixed) / float(spaces) : 0;
    float x = b.minX() + kMargin;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!buttons_[i]) {
            x += space;
            continue;
        }
        buttons_[i]->setFrame({x, b.minY() + kMargin, widths[i], b.height() - 2 * kMargin});
        x += widths[i] + kMargin;
    }
}

}  // namespace ui
