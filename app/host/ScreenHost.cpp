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
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/media/MoviePlayerController.h"
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/ButtonListView.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/MapView.h"
#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/ScrollView.h"
#include "Frameworks/ui/TabBar.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/Touch.h"
#include "Frameworks/ui/Window.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace quorva {

namespace {

// A question may try its provider, the encyclopedia and the chat answer.
constexpr foundation::TimeInterval kLongestStep = 150;
// Where the engine would draw the character.
const ui::Color kBackdrop = ui::Color::rgba(0.35f, 0.45f, 0.55f);
constexpr foundation::TimeInterval kSettleTime = 0.1;
// A drag moves the finger in this many frames.
constexpr int kDragSteps = 10;
constexpr foundation::TimeInterval kFrameTime = 1.0 / 60;

// count points written as numbers between blanks ("10 20"), in the window's
// points; nothing when the text holds anything else.
std::optional<std::vector<ui::Point>> pointsOf(const std::string& text, std::size_t count)
{
    std::vector<float> numbers;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at != end) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        float number = 0;
        const auto parsed = std::from_chars(at, end, number);
        if (parsed.ec != std::errc() || !std::isfinite(number))
            return std::nullopt;
        numbers.push_back(number);
        at = parsed.ptr;
    }
    if (numbers.size() != count * 2)
        return std::nullopt;
    std::vector<ui::Point> points;
    for (std::size_t index = 0; index < numbers.size(); index += 2)
        points.push_back({numbers[index], numbers[index + 1]});
    return points;
}

// A wait's length: a finite number of seconds, 0 or more.
std::optional<double> secondsOf(const std::string& text)
{
    double seconds = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(seconds) ||
        seconds < 0)
        return std::nullopt;
    return seconds;
}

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

// Taps the item of that title in the frontmost tab bar that has one.
bool tapTabNamed(ui::View& view, const std::string& title)
{
    if (view.isHidden())
        return false;
    const auto& subviews = view.subviews();
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview)
        if (tapTabNamed(**subview, title))
            return true;
    auto* bar = dynamic_cast<ui::TabBar*>(&view);
    if (!bar)
        return false;
    for (std::size_t index = 0; index < bar->items().size(); ++index) {
        if (bar->items()[index].title != title)
            continue;
        const ui::Rect item = bar->rectForItemAtIndex(static_cast<int>(index));
        ui::View* root = bar;
        while (root->superview())
            root = root->superview();
        const ui::Point middle =
            bar->convertPointToView({item.minX() + item.width() / 2, item.minY() + item.height() / 2}, nullptr);
        return ui::tap(*root, middle) != nullptr;
    }
    return false;
}

// Scrolls every scrolling view around view so that rect (in view's bounds)
// is in sight, as a user scrolls to reach it (a list in a conversation row,
// a button low on a page).
void bringIntoSight(ui::View& view, ui::Rect rect)
{
    for (ui::View* around = view.superview(); around; around = around->superview()) {
        auto* scroller = dynamic_cast<ui::ScrollView*>(around);
        if (!scroller)
            continue;
        const ui::Point top = view.convertPointToView({rect.minX(), rect.minY()}, scroller);
        const ui::Rect sight = scroller->bounds();
        if (top.y >= sight.minY() && top.y + rect.height() <= sight.maxY())
            continue;
        const float highest = std::max(0.0f, scroller->contentSize().height - sight.height());
        const float wanted = top.y + rect.height() / 2 - sight.height() / 2;
        scroller->setContentOffset({sight.minX(), std::clamp(wanted, 0.0f, highest)}, false);
    }
}

}  // namespace

ScreenHost::ScreenHost(std::FILE* out, std::string screensDir) : out_(out), screensDir_(std::move(screensDir))
{
    outboxToken_ = foundation::NotificationCenter::defaultCenter().addObserver(
        compose::kOutboxDidWriteNotification, nullptr,
        [this](const foundation::Notification& notification) {
            say("Outbox", notification.userInfo.get("path").stringOr());
        });
    movieEndToken_ = foundation::NotificationCenter::defaultCenter().addObserver(
        media::MoviePlayerController::kPlaybackDidFinishNotification, nullptr,
        [this](const foundation::Notification& notification) {
            if (const auto* movie = notification.objectAs<media::MoviePlayerController>())
                say("Movie ends", movie->contentURL());
        });
}

ScreenHost::~ScreenHost()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(outboxToken_);
    foundation::NotificationCenter::defaultCenter().removeObserver(movieEndToken_);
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

void ScreenHost::start(std::shared_ptr<ui::Window> launchedWindow)
{
    if (launchedWindow) {
        // The shell's launch made the window with the overlay over its GL view.
        window_ = std::move(launchedWindow);
        AppController::shared().setWindow(window_);
        overlay_ = std::dynamic_pointer_cast<UserActionOverlayViewController>(AppController::shared().overlayView());
    } else {
        window_ = std::make_shared<ui::Window>();
        window_->setBackgroundColor(kBackdrop);
        AppController::shared().setWindow(window_);
        // The tablet's overlay on a tablet, with the tablet's conversation screen.
        installOverlayMaker();
        overlay_ =
            std::dynamic_pointer_cast<UserActionOverlayViewController>(AppController::shared().provideOverlayView());
        window_->setRootViewController(overlay_);
    }
    // The window shows it: it is about to appear.
    overlay_->viewWillAppear(false);
    screen_ = overlay_->myWolframAlphaViewController();
    screen_->setDelegate(this);
    window_->makeKeyAndVisible();
    // Both screens are loaded by now: what is laid over them later stands out.
    for (ui::ViewController* screen : screens()) {
        for (const std::shared_ptr<ui::View>& own : screen->view()->subviews())
            ownViews_.push_back(own.get());
    }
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
// row's header, the return key. While an alert or sheet waits for its
// answer, or where the tap opens no empty row (no connection), the words are
// refused: typing them into an earlier row would change what was asked.
void ScreenHost::type(const std::string& text)
{
    say("You", text);
    const auto refuse = [this, &text] { say("Not typed", text + " (the screen takes no typing now)"); };
    if (!ui::Application::shared().visibleAlerts().empty()) {
        refuse();
        return;
    }
    showConversationPage();
    ui::tapView(*screen_->keyboardButton());
    const std::shared_ptr<IDisplayObject> current = AppController::currentModel()->currentDisplayObject();
    const auto row = std::dynamic_pointer_cast<DisplayObject>(current);
    if (!row || !ui::Application::shared().visibleAlerts().empty() ||
        !row->headerView()->headerTextView()->text().empty()) {
        refuse();
        return;
    }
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
    } else if (verb == "/pin") {
        int number = 0;
        const auto parsed = std::from_chars(argument.data(), argument.data() + argument.size(), number);
        done = parsed.ec == std::errc() && parsed.ptr == argument.data() + argument.size() && tapPin(number);
    } else if (verb == "/swipe" && (argument == "left" || argument == "right")) {
        const ui::Rect screen = window_->bounds();
        done = ui::swipe(*window_, {screen.minX() + screen.width() / 2, screen.minY() + screen.height() / 2},
                         argument == "left" ? ui::SwipeDirectionLeft : ui::SwipeDirectionRight);
    } else if (const std::optional<double> seconds = secondsOf(argument); verb == "/wait" && seconds) {
        foundation::RunLoop::main().runFor(*seconds);
        done = true;
    } else if (const std::optional<std::vector<ui::Point>> points = pointsOf(argument, verb == "/drag" ? 2 : 1);
               (verb == "/touch" || verb == "/drag") && points) {
        done = moveFinger(*points);
    } else {
        say("Unknown command", line + " (commands: /tap NAME, /row N, /pin N, /swipe left|right, /touch X Y, "
                                      "/drag X1 Y1 X2 Y2" +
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
    if (tapTabNamed(*window_, name))
        return true;
    ui::Button* button = outlets.contains(name) ? outlets.at(name) : buttonTitled(*window_, name);
    if (!button || button->isHidden())
        return false;
    if (button->isDescendantOfView(screen_->view().get()))
        showConversationPage();
    bringIntoSight(*button, button->bounds());
    if (!ui::tapView(*button))
        return false;
    // The character's touch asks for the recording from a background
    // operation, which posts it to the main loop.
    overlay_->operationQueue().waitUntilAllOperationsAreFinished();
    foundation::RunLoop::main().runOnce();
    return true;
}

// A finger pressed at the first point, moved in even steps to the last and
// lifted, a frame apart, so that a view taking touch sequences (the player's
// GL view, under the overlay) sees each step in a frame of its own.
bool ScreenHost::moveFinger(const std::vector<ui::Point>& points)
{
    foundation::RunLoop& loop = foundation::RunLoop::main();
    ui::TouchScreen screen(*window_);
    const int finger = screen.press(points.front(), loop.now());
    if (finger < 0)
        return false;
    const ui::Point from = points.front();
    const ui::Point to = points.back();
    const int steps = points.size() > 1 ? kDragSteps : 0;
    for (int step = 1; step <= steps; ++step) {
        loop.runFor(kFrameTime);
        const float along = static_cast<float>(step) / static_cast<float>(steps);
        screen.move(finger, {from.x + (to.x - from.x) * along, from.y + (to.y - from.y) * along}, loop.now());
    }
    loop.runFor(kFrameTime);
    screen.lift(finger, loop.now());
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
        bringIntoSight(*table, table->rectForRowAtIndexPath(path));
        const ui::Rect rect = table->rectForRowAtIndexPath(path);
        const ui::Point point =
            table->convertPointToView({rect.minX() + rect.width() / 2, rect.minY() + rect.height() / 2}, window_.get());
        return ui::tap(*window_, point) != nullptr;
    }
    return false;
}

// The tablet turned as the user would turn it: the overlay and its
// conversation screen hear of it from the window.
bool ScreenHost::rotate(ui::InterfaceOrientation orientation)
{
    window_->rotateTo(orientation);
    return true;
}

// The user opens pin N's callout (moving the map until it shows) and
// touches the callout's button.
bool ScreenHost::tapPin(int number)
{
    showConversationPage();
    ui::MapView* map = frontmost<ui::MapView>(*window_, nullptr);
    if (!map || number < 1)
        return false;
    std::vector<std::shared_ptr<ui::MapAnnotation>> pins = map->annotations();
    std::erase(pins, map->userLocation());
    if (static_cast<std::size_t>(number) > pins.size())
        return false;
    const std::shared_ptr<ui::MapAnnotation>& pin = pins[static_cast<std::size_t>(number - 1)];
    map->selectAnnotation(pin);
    ui::MapAnnotationView* view = map->viewForAnnotation(*pin);
    auto* button = view ? dynamic_cast<ui::Control*>(view->rightCalloutAccessoryView().get()) : nullptr;
    if (!button)
        return false;
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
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
    return screen_->numberOfTextsToBeSpokenOut() > 0 || !screen_->audioPlayerQueue().empty();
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
            return !waiting && !posting && !voicePending() && !speaking() && ui::View::animationsInFlight() == 0 &&
                   foundation::URLConnection::runningCount() == 0;
        },
        kLongestStep);
    // A moment more for what redraws on a timer (the camera view's markers).
    foundation::RunLoop::main().runFor(kSettleTime);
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
    printPlacePage();
    const std::shared_ptr<ui::ViewController> shown = shownOverConversation();
    if (shown.get() != shownController_ && shown)
        say("Shows", shown->className());
    shownController_ = shown.get();
    const std::vector<std::string>& opened = ui::Application::shared().openedURLs();
    for (; shownURLs_ < opened.size(); ++shownURLs_)
        say("Opens", opened[shownURLs_]);
    const std::vector<media::PlayedMovie> movies = media::MoviePlayerController::playedMovies();
    // Movies forgotten since (by the player's clean-up) start the count again.
    if (movies.size() < shownMovies_)
        shownMovies_ = 0;
    for (; shownMovies_ < movies.size(); ++shownMovies_)
        say("Plays movie", movies[shownMovies_].contentURL);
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

std::array<ui::ViewController*, 2> ScreenHost::screens() const
{
    // The overlay's views lie over the conversation's.
    return {overlay_.get(), screen_.get()};
}

// The view laid over the screen's own views by hand, under any sheet or
// screen presented over it (printed by themselves); nullptr when none.
ui::View* ScreenHost::placePageOver(ui::ViewController& screen) const
{
    const auto& views = screen.view()->subviews();
    for (auto view = views.rbegin(); view != views.rend(); ++view) {
        const bool presented = screen.presentedViewController() && screen.presentedViewController()->view() == *view;
        if (presented || dynamic_cast<const ui::ButtonListView*>(view->get()))
            continue;
        if (std::find(ownViews_.begin(), ownViews_.end(), view->get()) != ownViews_.end())
            return nullptr;
        return view->get();
    }
    return nullptr;
}

void ScreenHost::printPlacePage()
{
    std::string shown;
    for (ui::ViewController* screen : screens()) {
        ui::View* page = placePageOver(*screen);
        if (!page)
            continue;
        std::vector<std::string> texts;
        collectTexts(*page, texts);
        for (const std::string& text : texts)
            shown += (shown.empty() ? "" : "\n  ") + text;
        break;
    }
    if (shown == shownPlacePage_)
        return;
    if (shown.empty())
        say("Closes", shownPlacePage_.substr(0, shownPlacePage_.find('\n')));
    else
        say("Place page", shown);
    shownPlacePage_ = shown;
}

void ScreenHost::writePicture()
{
    if (screensDir_.empty())
        return;
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", ++pictures_);
    const std::string path = (std::filesystem::path(screensDir_) / name).string();
    // Alerts float over every window, in no view tree: the picture lays them
    // over the window for as long as it takes to draw it.
    std::vector<std::shared_ptr<ui::View>> floating;
    for (const std::shared_ptr<ui::ButtonListView>& alert : ui::Application::shared().visibleAlerts()) {
        if (alert->superview())
            continue;
        window_->addSubview(alert);
        floating.push_back(alert);
    }
    if (!ui::render(*window_, path))
        say("Cannot write", path);
    for (const std::shared_ptr<ui::View>& alert : floating)
        alert->removeFromSuperview();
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
