#include "app/host/ScreenHost.h"

#include "app/dialog/ActionStack.h"
#include "app/dialog/Context.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/DetailsViewController.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/OverlayMaker.h"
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
// Where the engine would draw the character.
const ui::Color kBackdrop = ui::Color::rgba(0.35f, 0.45f, 0.55f);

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
    // The overlay goes with the host, not at the end of the process.
    if (overlay_) {
        AppController::shared().setOverlayView(std::make_shared<RecordingOverlay>());
        AppController::shared().setWindow(nullptr);
    }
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
    window_->setBackgroundColor(kBackdrop);
    AppController::shared().setWindow(window_);
    // The tablet's overlay on a tablet, with the tablet's conversation screen.
    installOverlayMaker();
    overlay_ = std::dynamic_pointer_cast<UserActionOverlayViewController>(AppController::shared().provideOverlayView());
    window_->setRootViewController(overlay_);
    // The window shows it: it is about to appear.
    overlay_->viewWillAppear(false);
    screen_ = overlay_->myWolframAlphaViewController();
    screen_->setDelegate(this);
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
    showConversationPage();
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
        const ui::Rect screen = window_->bounds();
        done = ui::swipe(*window_, {screen.minX() + screen.width() / 2, screen.minY() + screen.height() / 2},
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
        {"robotButton", overlay_->robotButton().get()},
    };
    ui::Button* button = outlets.contains(name) ? outlets.at(name) : buttonTitled(*window_, name);
    if (!button || button->isHidden())
        return false;
    if (button->isDescendantOfView(screen_->view().get()))
        showConversationPage();
    if (!ui::tapView(*button))
        return false;
    // The character's touch asks for the recording from a background
    // operation, which posts it to the main loop.
    overlay_->operationQueue().waitUntilAllOperationsAreFinished();
    foundation::RunLoop::main().runOnce();
    return true;
}

// Rows count from 1 across the sections of the list.
bool ScreenHost::tapRow(int number)
{
    showConversationPage();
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
    printOverlay();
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
    const std::shared_ptr<ui::ViewController> shown = shownOverConversation();
    if (shown.get() != shownController_ && shown)
        say("Shows", shown->className());
    shownController_ = shown.get();
    const std::vector<std::string>& opened = ui::Application::shared().openedURLs();
    for (; shownURLs_ < opened.size(); ++shownURLs_)
        say("Opens", opened[shownURLs_]);
}

std::shared_ptr<ui::ViewController> ScreenHost::shownOverConversation() const
{
    // The screen presents its tweet itself; everything else goes through the overlay.
    if (const std::shared_ptr<ui::ViewController>& shown = screen_->presentedViewController())
        return shown;
    if (const std::shared_ptr<ui::ViewController>& shown = overlay_->presentedViewController())
        return shown;
    if (const auto* pad = dynamic_cast<const DetailsViewController*>(screen_.get());
        pad && pad->popOverController() && pad->popOverController()->isPopoverVisible())
        return pad->popOverController()->contentViewController();
    return nullptr;
}

// The conversation screen's controls and rows are on the overlay's second
// page: the user turns to it first.
void ScreenHost::showConversationPage()
{
    if (overlay_->characterPageShown())
        overlay_->previousButtonClicked();
}

void ScreenHost::printOverlay()
{
    for (const ObjectMessage& message : takeEnqueuedObjectMessages())
        say(message.objectName.c_str(), message.methodName);
    const int page = overlay_->pageControl()->currentPage();
    if (page != shownPage_)
        say("Page", page == 0 ? "the character" : "the conversation");
    shownPage_ = page;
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
    overlay_->didStartRecording();
}

void ScreenHost::didStopRecording()
{
    say("Character", "stopped listening");
    overlay_->didStopRecording();
}

void ScreenHost::didConvertVoiceToText(const std::string& text)
{
    awaitingVoice_ = false;
    say("Heard", text);
    overlay_->didConvertVoiceToText(text);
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
    overlay_->startMainAnimationOfContext(start, context);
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
    overlay_->stopSpeech();
}

void ScreenHost::displayOnStatusLabelString(const std::string& text)
{
    say("Status", text);
    overlay_->displayOnStatusLabelString(text);
}

void ScreenHost::swipedLeft()
{
    overlay_->swipedLeft();
}

void ScreenHost::presentModalWithController(const std::shared_ptr<ui::ViewController>& controller)
{
    overlay_->presentModalWithController(controller);
}

void ScreenHost::dissmissSettings(bool animated)
{
    if (const std::shared_ptr<ui::ViewController>& shown = overlay_->presentedViewController())
        say("Closes", shown->className());
    overlay_->dissmissSettings(animated);
}

void ScreenHost::say(const char* label, const std::string& text)
{
    std::fprintf(out_, "%s: %s\n", label, text.c_str());
}

}  // namespace quorva
