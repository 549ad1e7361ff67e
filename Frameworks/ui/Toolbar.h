#pragma once
// A toolbar: bar button items laid out left to right, flexible spaces
// sharing the room left over; tapping an item's button triggers it.

#include "Frameworks/ui/BarButtonItem.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class Toolbar : public View {
public:
    explicit Toolbar(Rect frame = {0, 0, 320, 44});
    ~Toolbar() override;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    // The button showing an item, or nullptr for a space or a stranger.
    Button* buttonForItem(const BarButtonItem* item) const;

    // The bar's own colour; nothing: the default blue-grey.
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    void layoutSubviews() override;

private:
    std::optional<Color> barTintColor_;
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<Button>> buttons_;  // one per item; nullptr for spaces
};

}  // namespace ui
