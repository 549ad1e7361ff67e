/*
 * Divides the bar into equal slots, draws a title in each and turns a tap into an item index.
 * Slots are worked out from the bounds and the item count on each call, so no frames need updating
 * when either changes. The selection is an index into the current items, or -1.
 */
#include "Frameworks/ui/TabBar.h"

#include "Frameworks/ui/TextLayout.h"

#include <cairo.h>

namespace ui {

TabBar::TabBar(Rect frame) : View(frame)
{
    setBackgroundColor(Color{0.1f, 0.1f, 0.1f, 1});
}

void TabBar::setItems(std::vector<std::string> titles)
{
    items_.clear();
    for (std::string& title : titles)
        items_.push_back({std::move(title), true});
    // The selection is kept by position, not title: index 2 survives three new titles but becomes
    // -1 with two.
    if (selected_ >= static_cast<int>(items_.size()))
        selected_ = -1;
}

void TabBar::setSelectedIndex(int index)
{
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
}

Rect TabBar::rectForItemAtIndex(int index) const
{
    const Rect b = bounds();
    const float width = items_.empty() ? 0 : b.width() / static_cast<float>(items_.size());
    return {b.minX() + width * static_cast<float>(index), b.minY(), width, b.height()};
}

namespace {

TextStyle titleStyle()
{
    TextStyle style{Font::boldSystemFontOfSize(11)};
    style.alignment = TextAlignment::Center;
    return style;
}

}  // namespace

// The index must name an existing item, since it subscripts items_ directly.
Rect TabBar::titleRectForItemAtIndex(int index) const
{
    const Rect slot = rectForItemAtIndex(index);
    // Measured in the same style drawRect uses, so the centring matches the text: a title 13 high
    // in a slot of 49 starts 18 down.
    const float height =
        measureText(items_[static_cast<std::size_t>(index)].title, titleStyle(), {slot.width(), slot.height()}).height;
    return {slot.minX(), slot.minY() + (slot.height() - height) / 2, slot.width(), height};
}

bool TabBar::handleTap(Point point)
{
    if (items_.empty())
        return false;
    const float width = bounds().width() / static_cast<float>(items_.size());
    // On a bar 320 wide with four items, x 170 gives 2; x 320 gives 4 and is refused below.
    const int index = static_cast<int>((point.x - bounds().minX()) / width);
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return false;
    // The tap is used up, but selection and delegate are left alone.
    if (!items_[static_cast<std::size_t>(index)].enabled)
        return true;
    // Set before the delegate is called, so that it reads the new index.
    selected_ = index;
    if (delegate_)
        delegate_->tabBarDidSelectItem(*this, items_[static_cast<std::size_t>(index)]);
    return true;
}

void TabBar::drawRect(cairo_t* cr, Rect)
{
    if (items_.empty())
        return;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Rect slot = rectForItemAtIndex(static_cast<int>(i));
        if (static_cast<int>(i) == selected_) {
            cairo_set_source_rgba(cr, 1, 1, 1, 0.15);
            cairo_rectangle(cr, slot.minX() + 2, slot.minY() + 2, slot.width() - 4, slot.height() - 4);
            cairo_fill(cr);
        }
        // Disabled wins over selected for the title's colour, though the highlight behind it is
        // still drawn.
        const Color colour = !items_[i].enabled          ? Color{0.4f, 0.4f, 0.4f, 1}
                             : static_cast<int>(i) == selected_ ? Color{0.35f, 0.65f, 1, 1}
                                                                : Color{0.75f, 0.75f, 0.75f, 1};
        drawText(cr, items_[i].title, titleStyle(), titleRectForItemAtIndex(static_cast<int>(i)), colour);
    }
}

}  // namespace ui
