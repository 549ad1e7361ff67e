#include "app/host/ScreenHost.h"

#include "app/dialog/ActionStack.h"
#include "app/dialog/Context.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/DetailsViewController.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PondraWolframViewController.h"
#include "app/speech/Player.h"
#include "Frameworks/compose/Outbox.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/ButtonListView.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/Touch.h"
#include "Frameworks/ui/Window.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace quorva {

namespace {

// A question may try its provider, the encyclopedia and the chat answer.
constexpr foundation::TimeInterval kLongestStep = 150;

// The words a view tree shows, depth first.
void collectTexts(ui::View& view, std::vector<std::string>& texts)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
        texts.push_back(label->text());
    if (const auto* text = dynamic_cast<const ui::TextView*>(&view); text && !text->text().empty())
        texts.push_back(text->text());
    for (const std::shared_ptr<ui::View>& subview : view.subviews())
        collectTexts(*subview, texts);
}

// The frontmost visible view of type T that takes touches, other than skip.
template <class T>
T* frontmost(ui::View& view, const ui::View* skip)
{
    if (view.isHidden() || !view.isUserInteractionEnabled())
        return nullptr;
    const auto& subviews = view.subviews();
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview)
        if (T* found = frontmost<T>(**subview, skip))
            return found;
    auto* self = dynamic_cast<T*>(&view);
    return self && self != skip ? self : nullptr;
}

ui::Button* buttonTitled(ui::View& view, const std::string& title)
{
    if (view.isHidden())
        return nullptr;
    const auto& subviews = view.subviews();
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview)
        if (ui::Button* found = buttonTitled(**subview, title))
            return found;
    auto* button = dynamic_cast<ui::Button*>(&view);
    return button && button->title() == title ? button : nullptr;
}

}  // namespace

ScreenHost::ScreenHost(std::FILE* out, std::string screensDir) : out_(out), screensDir_(std::move(screensDir))
{
    outboxToken_ = foundation::NotificationCenter::defaultCenter().addObserver(
        compose::kOutboxDidWriteNotification, nullptr,
        [this](const foundation::Notification& notification) {
            say("Outbox", notification.userInfo.get("path").stringOr());
        });
}

ScreenHost::~ScreenHost()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(outboxToken_);
    if (screen_)
        screen_->setDelegate(nullptr);
}

bool ScreenHost::prepare(std::string& error)
{
    if (screensDir_.empty())
        return true;
    std::error_code failure;
    std::filesystem::create_directories(screensDir_, failure);
    if (failure || access(screensDir_.c_str(), W_OK) != 0) {
        error = "cannot write the screens to " + screensDir_;
        return false;
    }
    return true;
}

void ScreenHost::start()
{
    window_ = std::make_shared<ui::Window>();
    // The tablet's conversation screen on a tablet.
    if (ui::Device::isPad())
        screen_ = std::make_shared<DetailsViewController>();
    else
        screen_ = std::make_shared<PondraWolframViewController>();
    screen_->setDelegate(this);
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
    endStep();
}

void ScreenHost::handleLine(const std::string& line)
{
    if (line.starts_with("/"))
        command(line);
    else
        type(line);
    endStep();
}

// A keyboard request: the keyboard button, the words typed into the new
// row's header, the return key.
void ScreenHost::type(const std::string& text)
{
    say("You", text);
    ui::tapView(*screen_->keyboardButton());
    const std::shared_ptr<IDisplayObject> current = AppController::currentModel()->currentDisplayObject();
    const auto row = std::dynamic_pointer_cast<DisplayObject>(current);
    if (!row)
        return;
    ui::TextView& header = *row->headerView()->headerTextView();
    header.becomeFirstResponder();
    header.insertText(text);
    header.insertText("\n");
}

void ScreenHost::command(const std::string& line)
{
    const std::size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
    bool done = false;
    if (verb == "/tap" && !argument.empty()) {
        done = tapNamed(argument);
    } else if (verb == "/row") {
        int number = 0;
        const auto parsed = std::from_chars(argument.data(), argument.data() + argument.size(), number);
        done = parsed.ec == std::errc() && parsed.ptr == argument.data() + argument.size() && tapRow(number);
    } else if (verb == "/rotate" && (argument == "landscape" || argument == "portrait") &&
               dynamic_cast<DetailsViewController*>(screen_.get())) {
        done = rotate(argument == "landscape" ? ui::InterfaceOrientation::LandscapeLeft
                                              : ui::InterfaceOrientation::Portrait);
    } else if (verb == "/swipe" && (argument == "left" || argument == "right")) {
        const ui::Rect table = screen_->tView()->frame();
        done = ui::swipe(*window_, {table.minX() + table.width() / 2, table.minY() + table.height() / 2},
                         argument == "left" ? ui::SwipeDirectionLeft : ui::SwipeDirectionRight);
    } else {
        say("Unknown command", line + " (commands: /tap NAME, /row N, /swipe left|right" +
                                   (ui::Device::isPad() ? ", /rotate landscape|portrait)" : ")"));
        return;
    }
    if (!done)
        say("Nothing to touch", line);
}

bool ScreenHost::tapNamed(const std::string& name)
{
    for (const std::shared_ptr<ui::ButtonListView>& alert : ui::Application::shared().visibleAlerts()) {
        for (int index = 0; index < alert->numberOfButtons(); ++index) {
            if (alert->buttonTitleAtIndex(index) == name) {
                alert->tapButtonAtIndex(index);
                return true;
            }
        }
    }
    const std::map<std::string, ui::Button*> outlets = {
        {"micButton", screen_->micButton().get()},
        {"keyboardButton", screen_->keyboardButton().get()},
        {"settingsButton", screen_->settingsButton().get()},
        {"fullScreenButton", screen_->fullScreenButton().get()},
    };
    ui::Button* button = outlets.contains(name) ? outlets.at(name) : buttonTitled(*window_, name);
    if (!button || button->isHidden())
        return false;
    return ui::tapView(*button) != nullptr;
}

// Rows count from 1 across the sections of the list.
bool ScreenHost::tapRow(int number)
{
    ui::TableView* table = frontmost<ui::TableView>(*window_, screen_->tView().get());
    if (!table || number < 1)
        return false;
    int remaining = number - 1;
    for (int section = 0; section < table->numberOfSections(); ++section) {
        const int rows = table->numberOfRowsInSection(section);
        if (remaining >= rows) {
            remaining -= rows;
            continue;
        }
        const ui::IndexPath path{section, remaining};
        table->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
        const ui::Rect rect = table->rectForRowAtIndexPath(path);
        const ui::Point point =
            table->convertPointToView({rect.minX() + rect.width() / 2, rect.minY() + rect.height() / 2}, window_.get());
        return ui::tap(*window_, point) != nullptr;
    }
    return false;
}

// The tablet turned as the user would turn it: the screen hears of it first.
bool ScreenHost::rotate(ui::InterfaceOrientation orientation)
{
    auto& pad = static_cast<DetailsViewController&>(*screen_);
    const ui::InterfaceOrientation from = ui::Application::shared().statusBarOrientation();
    pad.willRotateToInterfaceOrientationDuration(orientation, 0);
    window_->rotateTo(orientation);
    pad.didRotateFromInterfaceOrientation(from);
    return true;
}

void ScreenHost::endRecording()
{
    const auto recording = [this] {
        return screen_->speechRecognizer() && screen_->speechRecognizer()->recording();
    };
    if (!recording())
        return;
    foundation::RunLoop::main().runUntil([&recording] { return !recording(); }, longestRecording_);
    if (!recording())
        return;
    say("Touch", "micButton, to end the recording");
    ui::tapView(*screen_->micButton());
}

bool ScreenHost::voicePending() const
{
    const std::shared_ptr<SpeechToTextModule>& recorder = screen_->speechRecognizer();
    return awaitingVoice_ && recorder && (recorder->recording() || recorder->processing());
}

bool ScreenHost::speaking() const
{
    return !spokenStem_.empty() &&
           (screen_->numberOfTextsToBeSpokenOut() > 0 || !screen_->audioPlayerQueue().empty());
}

void ScreenHost::endStep()
{
    endRecording();
    // What the step left for the main loop runs even when the dialog looks
    // settled already: it may still change it.
    foundation::RunLoop::main().runOnce(0);
    const std::shared_ptr<ContextHandler>& handler = AppController::currentModel()->contextHandler();
    foundation::RunLoop::main().runUntil(
        [this, &handler] {
            const std::shared_ptr<ActionStack>& stack = handler->contextStack();
            const bool waiting = stack->count() == 1 && stack->topElement()->shouldWaitForAnswer();
            // A status post reports back by itself, after its login and request.
            const bool posting = screen_->facebookPost() != nullptr;
            return !waiting && !posting && !voicePending() && !speaking() && ui::View::animationsInFlight() == 0;
        },
        kLongestStep);
    printScreen();
    writePicture();
    std::fflush(out_);
}

void ScreenHost::printScreen()
{
    const auto& rows = AppController::currentModel()->displayObjects();
    shownRows_.resize(std::min(shownRows_.size(), rows.size()));
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto row = std::dynamic_pointer_cast<DisplayObject>(rows[index]);
        if (!row)
            continue;
        std::vector<std::string> texts;
        if (row->displayCell())
            collectTexts(*row->displayCell(), texts);
        std::string shown = row->inputText();
        for (const std::string& text : texts)
            shown += "\n  " + text;
        if (index < shownRows_.size() && shownRows_[index] == shown)
            continue;
        std::fprintf(out_, "Row %zu: %s\n", index + 1, shown.c_str());
        if (index < shownRows_.size())
            shownRows_[index] = shown;
        else
            shownRows_.push_back(shown);
    }
    // An alert that went away is forgotten: a later one may take its place.
    const auto& alerts = ui::Application::shared().visibleAlerts();
    std::erase_if(shownAlerts_, [&alerts](const void* shown) {
        return std::none_of(alerts.begin(), alerts.end(), [shown](const auto& alert) { return alert.get() == shown; });
    });
    for (const std::shared_ptr<ui::ButtonListView>& alert : alerts) {
        if (std::find(shownAlerts_.begin(), shownAlerts_.end(), alert.get()) != shownAlerts_.end())
            continue;
        shownAlerts_.push_back(alert.get());
        std::string buttons;
        for (int index = 0; index < alert->numberOfButtons(); ++index)
            buttons += (index ? ", " : "") + alert->buttonTitleAtIndex(index);
        if (dynamic_cast<const ui::ActionSheet*>(alert.get()))
            std::fprintf(out_, "Sheet: %s [%s]\n", alert->title().c_str(), buttons.c_str());
        else
            std::fprintf(out_, "Alert: %s: %s [%s]\n", alert->title().c_str(), alert->message().c_str(),
                         buttons.c_str());
    }
    // What is over the conversation: a presented screen, or the tablet's popover.
    std::shared_ptr<ui::ViewController> shown = screen_->presentedViewController();
    if (const auto* pad = dynamic_cast<const DetailsViewController*>(screen_.get());
        !shown && pad && pad->popOverController() && pad->popOverController()->isPopoverVisible())
        shown = pad->popOverController()->contentViewController();
    if (shown.get() != shownController_ && shown)
        say("Shows", shown->className());
    shownController_ = shown.get();
    const std::vector<std::string>& opened = ui::Application::shared().openedURLs();
    for (; shownURLs_ < opened.size(); ++shownURLs_)
        say("Opens", opened[shownURLs_]);
}

void ScreenHost::writePicture()
{
    if (screensDir_.empty())
        return;
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", ++pictures_);
    const std::string path = (std::filesystem::path(screensDir_) / name).string();
    if (!ui::render(*window_, path))
        say("Cannot write", path);
}

void ScreenHost::didStartRecording()
{
    awaitingVoice_ = true;
    say("Character", "listening");
}

void ScreenHost::didStopRecording()
{
    say("Character", "stopped listening");
}

void ScreenHost::didConvertVoiceToText(const std::string& text)
{
    awaitingVoice_ = false;
    say("Heard", text);
}

void ScreenHost::startMainAnimationOfContext(bool start, const std::shared_ptr<Context>& context)
{
    if (!start) {
        awaitingVoice_ = false;
        say("Character", "understood nothing");
    }
    else {
        say("Character", "talking" + (context ? " about " + context->myClass().name() : std::string()));
        writeSpokenPiece();
    }
}

void ScreenHost::writeSpokenPiece()
{
    if (spokenStem_.empty() || !screen_->player())
        return;
    const foundation::Data& clip = screen_->player()->globalData();
    const bool wav = clip.size() > 4 && std::equal(clip.begin(), clip.begin() + 4, "RIFF");
    const std::string path = spokenStem_ + "-answer-" + std::to_string(++spokenPieces_) + (wav ? ".wav" : ".mp3");
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size()));
    say(file ? "Spoken" : "Cannot write", path);
}

void ScreenHost::stopSpeech()
{
    say("Character", "stops talking");
}

void ScreenHost::displayOnStatusLabelString(const std::string& text)
{
    say("Status", text);
}

void ScreenHost::swipedLeft()
{
    say("Page", "back to the character");
}

void ScreenHost::presentModalWithController(const std::shared_ptr<ui::ViewController>& controller)
{
    screen_->presentViewController(controller, false);
}

void ScreenHost::dissmissSettings(bool animated)
{
    if (const std::shared_ptr<ui::ViewController>& shown = screen_->presentedViewController())
        say("Closes", shown->className());
    screen_->dismissViewController(animated);
}

void ScreenHost::showActionSheetForWithNameArrayWithTitle(const std::string&, const std::vector<std::string>& choices,
                                                          const std::string& title)
{
    // The screen hears every button as it is tapped.
    auto sheet = std::make_shared<ui::ActionSheet>(title, screen_.get(), "Cancel", "", choices);
    sheet->showInView(*window_);
}

void ScreenHost::dissmissActionSheetAnimationIndex(void* sheet, bool animated, int index)
{
    static_cast<ui::ActionSheet*>(sheet)->dismissWithClickedButtonIndex(index, animated);
}

void ScreenHost::say(const char* label, const std::string& text)
{
    std::fprintf(out_, "%s: %s\n", label, text.c_str());
}

}  // namespace quorva
