#pragma once
// The screen the composers share: a bar along the top with the composer's
// title and its buttons (the first on the left, the others on the right),
// and under it the item's fields, one line each, the text last and as long
// as it needs. The user's taps on the bar's buttons end the composer.

#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/ViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace compose {

class ComposeViewController : public ui::ViewController {
public:
    static constexpr float kBarHeight = 44;

    void loadView() override;
    // The bar's button of this title; nullptr when there is none.
    ui::Button* barButton(const std::string& title);

protected:
    struct BarButton {
        std::string title;
        std::function<void()> action;
    };
    ComposeViewController(std::string title, std::vector<BarButton> buttons);
    // Read when the view is made: "To: ...", "Subject: ...", then the text.
    virtual std::vector<std::string> fieldTexts() const = 0;

private:
    std::vector<BarButton> buttons_;
};

}  // namespace compose
