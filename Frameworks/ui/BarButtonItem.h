#pragma once
// One item of a toolbar: a titled button with an action, or a flexible
// space that shares out the room left over.

#include <functional>
#include <string>

namespace ui {

class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem(std::string title, Action action) : title_(std::move(title)), action_(std::move(action)) {}
    static BarButtonItem flexibleSpace() { return BarButtonItem(); }
    // The system's Done item (system item 0).
    static BarButtonItem doneItem(Action action)
    {
        BarButtonItem item("Done", std::move(action));
        item.systemDone_ = true;
        return item;
    }
    bool isSystemDoneItem() const { return systemDone_; }

    const std::string& title() const { return title_; }
    bool isFlexibleSpace() const { return flexible_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void trigger()
    {
        if (enabled_ && action_)
            action_(*this);
    }

private:
    BarButtonItem() : flexible_(true) {}

    std::string title_;
    Action action_;
    bool flexible_ = false;
    bool systemDone_ = false;
    bool enabled_ = true;
    int tag_ = 0;
};

}  // namespace ui
