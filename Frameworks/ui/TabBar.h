#pragma once
// A tab bar: items by title side by side, one of them selected. Tapping an
// enabled item selects it and tells the delegate; a disabled item ignores
// taps. Selecting from code tells nobody.

#include "Frameworks/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class TabBar;

struct TabBarItem {
    std::string title;
    bool enabled = true;
};

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    virtual void tabBarDidSelectItem(TabBar& tabBar, TabBarItem& item) = 0;
};

class TabBar : public View {
public:
    explicit TabBar(Rect frame = {0, 0, 320, 49});

    void setItems(std::vector<std::string> titles);
    std::vector<TabBarItem>& items() { return items_; }
    const std::vector<TabBarItem>& items() const { return items_; }
    // The selected item's index; -1 for none.
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    TabBarDelegate* delegate() const { return delegate_; }
    void setDelegate(TabBarDelegate* delegate) { delegate_ = delegate; }

    // The item's share of the bar (the items are equally wide), in bounds.
    Rect rectForItemAtIndex(int index) const;
    // Where the item's title is drawn: centred in its share, as tall as the
    // title needs when it wraps within the share's width.
    Rect titleRectForItemAtIndex(int index) const;

    bool handleTap(Point point) override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    std::vector<TabBarItem> items_;
    int selected_ = -1;
    TabBarDelegate* delegate_ = nullptr;
};

}  // namespace ui
