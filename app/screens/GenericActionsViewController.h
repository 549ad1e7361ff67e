#pragma once
// The plain action view: the last thing the action's context said, wrapped
// in a label as high as the text.

#include "app/screens/ContextDisplayViewController.h"
#include "Frameworks/ui/Label.h"

#include <optional>
#include <string>

namespace quorva {

class GenericActionsViewController : public ContextDisplayViewController {
public:
    explicit GenericActionsViewController(std::string nibName = "GenericActionsViewController");

    std::string className() const override { return "GenericActionsViewController"; }
    void loadView() override;
    void viewDidLoad() override;

    void configureDisplayLabel();
    void refresh() override;
    // The layout step after the text; subclasses place their controls.
    virtual void alignControls() {}
    bool respondsToSelector(const std::string& selector) const override;
    // A string becomes the text shown at the next refresh.
    void addContextOutput(const foundation::Value& output) override;
    void disableUserInteractions() override;
    // The height of the text at 15 points wrapped to the view's width less
    // 10, plus 10, cut to a whole number; 10 for a missing string.
    int findHeightOfLabelWithString(const std::optional<std::string>& text);

    const std::shared_ptr<ui::Label>& displayLabel() const { return displayLabel_; }
    const std::optional<std::string>& displayString() const { return displayString_; }
    void setDisplayString(std::optional<std::string> text) { displayString_ = std::move(text); }

protected:
    // The nib's root view with the label; subclasses add their outlets.
    void buildDisplayLabelView(float height);

private:
    std::shared_ptr<ui::Label> displayLabel_;
    std::optional<std::string> displayString_;
};

}  // namespace quorva
