/*
 * Builds the composers' shared screen from the buttons given to the constructor and the texts that
 * fieldTexts returns. Everything is laid out once in loadView from the screen's bounds, so texts
 * changed afterwards do not show in a view already made. A tap runs the action of its button, and
 * the composer is kept alive until the main loop has moved on.
 */
#include "Frameworks/compose/ComposeViewController.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TextView.h"

namespace compose {

namespace {

constexpr float kMargin = 8;
constexpr float kButtonWidth = 64;
constexpr float kFieldHeight = 30;

}  // namespace

ComposeViewController::ComposeViewController(std::string title, std::vector<BarButton> buttons)
    : buttons_(std::move(buttons))
{
    setTitle(std::move(title));
}

void ComposeViewController::loadView()
{
    const ui::Rect screen = ui::Device::screenBounds();
    auto view = std::make_shared<ui::View>(screen);
    view->setBackgroundColor(ui::Color::whiteColor());

    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), kBarHeight});
    bar->setBackgroundColor(ui::Color::lightGrayColor());
    // The title takes the room between the left button and the right ones.
    const float rightButtons = buttons_.empty() ? 0 : static_cast<float>(buttons_.size() - 1);
    // On a screen 320 wide with three buttons, the title starts at 8 + 64 = 72 and is 320 - 72 - 8
    // - 2 * 64 = 112 wide.
    const float titleLeft = kMargin + kButtonWidth;
    const float titleWidth = screen.width() - titleLeft - kMargin - rightButtons * kButtonWidth;
    auto heading = std::make_shared<ui::Label>(ui::Rect{titleLeft, 0, titleWidth, kBarHeight});
    heading->setText(title());
    heading->setFont(ui::Font::boldSystemFontOfSize(17));
    heading->setTextAlignment(ui::TextAlignment::Center);
    bar->addSubview(heading);
    // The right-hand buttons are placed from the edge inwards, so the second in the list is the
    // outermost. On a screen 320 wide it starts at 248 and the third at 184.
    float right = screen.width() - kMargin;
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        float x = kMargin;
        if (index > 0) {
            right -= kButtonWidth;
            x = right;
        }
        auto button = std::make_shared<ui::Button>(ui::ButtonType::RoundedRect,
                                                   ui::Rect{x, 7, kButtonWidth - 4, kBarHeight - 14});
        button->setTitle(buttons_[index].title);
        const std::function<void()> action = buttons_[index].action;
        // Weak, because the composer holds its view, which holds the button and so this closure; a
        // shared pointer would close the circle and the composer would never be freed.
        const std::weak_ptr<ui::ViewController> composer = weak_from_this();
        button->addTarget(
            [action, composer](ui::Control&) {
                // Whoever hears the result may let the composer go: it stays
                // until the tap that ended it is over.
                const std::shared_ptr<ui::ViewController> keep = composer.lock();
                action();
                // The empty task does nothing but carry the reference, which is dropped when the
                // main loop runs it.
                if (keep)
                    foundation::RunLoop::postToMain([keep] {});
            },
            ui::ControlEventTouchUpInside);
        bar->addSubview(button);
    }
    view->addSubview(bar);

    float y = kBarHeight + kMargin;
    const std::vector<std::string> fields = fieldTexts();
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const ui::Rect frame{kMargin, y, screen.width() - 2 * kMargin, kFieldHeight};
        // Every field but the last gets a label of fixed height; the last gets a scrolling text
        // over the remaining height. A single field goes straight to the text view.
        if (index + 1 < fields.size()) {
            auto field = std::make_shared<ui::Label>(frame);
            field->setText(fields[index]);
            field->setFont(ui::Font::systemFontOfSize(15));
            view->addSubview(field);
            y += kFieldHeight;
            continue;
        }
        auto text = std::make_shared<ui::TextView>(
            ui::Rect{kMargin, y, screen.width() - 2 * kMargin, screen.height() - y - kMargin});
        text->setEditable(false);
        text->setText(fields[index]);
        text->setFont(ui::Font::systemFontOfSize(15));
        view->addSubview(text);
    }
    setView(view);
}

ui::Button* ComposeViewController::barButton(const std::string& title)
{
    // Relies on loadView adding the bar before the other subviews, so that front() is the bar. The
    // cast passes over the heading, and the first button with a matching title wins. The view
    // still owns the returned button.
    for (const std::shared_ptr<ui::View>& item : view()->subviews().front()->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(item.get()); button && button->title() == title)
            return button;
    return nullptr;
}

}  // namespace compose
