/*
 * Runs the conversation screen on phone and tablet: it takes a question by voice or typing, shows
 * it as a new row and hands it to the model's context handler. A spoken question passes from
 * micButtonClicked through the recogniser's callbacks to provideInput; a typed one goes from
 * keyboardButtonClicked through the text view's return key to the same place. The flag padScreen_
 * selects the tablet's differences, many of which are only a matter of order. The input type,
 * overlay state and display state decide whether listening restarts by itself and whether a
 * running query survives. The view must be loaded before the other methods run, since they use its
 * controls untested.
 */
#include "app/screens/PondraWolframViewController.h"

#include "app/dialog/ActionSubscription.h"
#include "app/dialog/Constants.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/Model.h"
#include "app/dialog/StringComparison.h"
#include "app/host/AppController.h"
#include "app/screens/AlertPresenter.h"
#include "app/screens/DetailViewController.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PlaceResultViewController.h"
#include "app/screens/PondraWolframViewControllerDelegate.h"
#include "app/screens/SettingsViewController.h"
#include "app/speech/Player.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/AlertView.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/SwipeGestureRecognizer.h"

#include <set>

namespace quorva {

namespace {

constexpr const char* kNoNetworkNotification = "NO_NETWORK_AVAILABLE_NOTIFICATION";
constexpr float kTallPhoneHeight = 568;

// An empty image name leaves the button without a picture, as the full-screen button needs. The
// action takes no argument, so the sender is dropped here.
std::shared_ptr<ui::Button> makeButton(ui::Rect frame, const std::string& title, const std::string& image,
                                       std::function<void()> action)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    if (!image.empty())
        button->setImage(ui::Image::imageNamed(image));
    button->addTarget([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    return button;
}

}  // namespace

// The height must match exactly: 568 points picks the "Five" nib, while 480 or a tablet's height
// picks the plain one.
std::string PondraWolframViewController::nibNameForDevice()
{
    return ui::Device::screenBounds().height() == kTallPhoneHeight ? "PondraWolframViewControllerFive"
                                                                   : "PondraWolframViewController";
}

PondraWolframViewController::PondraWolframViewController(std::string nibName) : QuorvaViewController(std::move(nibName))
{
}

PondraWolframViewController::PondraWolframViewController(PadScreen, std::string nibName)
    : QuorvaViewController(std::move(nibName)), padScreen_(true)
{
}

// The flag behind alive_ goes false first, so a start already posted to the main loop does
// nothing. The delegate is dropped before playback stops, so that nothing set off by the teardown
// reaches it. What follows cuts the ties of objects that may outlive the screen and still point to
// it.
PondraWolframViewController::~PondraWolframViewController()
{
    *alive_ = false;
    delegate_ = nullptr;
    stopAudioPlayback();
    for (const foundation::NotificationCenter::ObserverToken& token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    if (speechRecognizer_)
        speechRecognizer_->setDelegate(nullptr);
    if (facebookPost_)
        facebookPost_->setDelegate(nullptr);
    if (mainDetailViewController_)
        mainDetailViewController_->setDelegate(nullptr);
    // The alert is held weakly, so it may already be gone; only a living one still needs its
    // delegate cleared.
    if (const std::shared_ptr<ui::AlertView> alert = tweetAlert_.lock())
        alert->setDelegate(nullptr);
    if (tView_) {
        tView_->setDataSource(nullptr);
        tView_->setDelegate(nullptr);
    }
    // The model is not owned here and its rows can live on after the screen, so each DisplayObject
    // row must forget it as response handler.
    if (model_) {
        for (const std::shared_ptr<IDisplayObject>& row : model_->displayObjects())
            if (auto displayRow = std::dynamic_pointer_cast<DisplayObject>(row))
                displayRow->setResponseHandler(nullptr);
        // The handler is cleared only while it still names this screen; if another screen has
        // since become its delegate, that link must stay.
        if (model_->contextHandler() && model_->contextHandler()->delegate() == this)
            model_->contextHandler()->setDelegate(nullptr);
    }
}

// The nib: the splash behind everything, the table over the screen, the hint
// label, the microphone between the keyboard and settings buttons at the
// foot, and the full-screen button that ends typing above all of them.
void PondraWolframViewController::loadView()
{
    const ui::Rect screen = ui::Device::screenBounds();
    const float width = screen.width();
    const float height = screen.height();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::whiteColor());

    // On a 568-point screen the table runs from 20 to 488, ten points above the foot at 498. The
    // two fading views cover its first 60 points (20 to 80) and its last 60 (428 to 488), so a
    // change to the table's frame must be carried over to them.
    tView_ = std::make_shared<ui::TableView>(ui::Rect{0, 20, width, height - 100});
    tView_->setDataSource(this);
    tView_->setDelegate(this);
    tView_->setSectionHeaderHeight(kHeaderHeight);
    tView_->setSectionFooterHeight(kFooterHeight);
    root->addSubview(tView_);

    topDownScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 20, width, 0});
    root->addSubview(topDownScrollView_);
    transparentImageView_ = std::make_shared<ui::View>(ui::Rect{0, 20, width, 60});
    transparentImageView_->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(transparentImageView_);
    maskImageView_ = std::make_shared<ui::ImageView>();
    maskImageView_->setFrame({0, height - 140, width, 60});
    root->addSubview(maskImageView_);

    auto label = std::make_shared<ui::Label>(ui::Rect{20, 120, width - 40, 120});
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(label);
    setPleaseClickLabel(label);

    // The different offsets put the three buttons on one centre line. With the foot at 498, the
    // side buttons span 511 to 555 and the microphone 503 to 563, both centred on 533.
    const float footTop = height - 70;
    keyboardButton_ = makeButton({4, footTop + 13, 96, 44}, "Keyboard", "keyboard.png", [this] { keyboardButtonClicked(); });
    micButton_ = makeButton({width / 2 - 30, footTop + 5, 60, 60}, "", "microphone.png", [this] { micButtonClicked(); });
    settingsButton_ = makeButton({width - 100, footTop + 13, 96, 44}, "Settings", "settings.png",
                                 [this] { settingsButtonClicked(); });
    for (const auto& button : {keyboardButton_, micButton_, settingsButton_}) {
        button->setTitleColor(ui::Color::grayColor());
        root->addSubview(button);
    }
    activeMicrophone_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("activeMicrophone.png"));
    activeMicrophone_->setFrame(micButton_->frame());
    // The lit microphone lies exactly over the button, so it must let touches through or a second
    // touch could not end the recording. It is shown and hidden by its alpha alone.
    activeMicrophone_->setUserInteractionEnabled(false);
    activeMicrophone_->setAlpha(0);
    root->addSubview(activeMicrophone_);
    activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::Rect{width / 2 - 10, footTop - 25, 20, 20});
    root->addSubview(activityIndicator_);

    fullScreenButton_ = makeButton({0, 0, width, height}, "", "", [this] { fullScreenKeyboardButtonClicked(); });
    root->addSubview(fullScreenButton_);

    // A tablet turned on its side keeps the table filling the screen and the
    // buttons at its foot.
    const unsigned fillWidth = ui::ViewAutoresizingFlexibleWidth;
    const unsigned fill = fillWidth | ui::ViewAutoresizingFlexibleHeight;
    // A flexible top margin keeps a view's distance from the bottom edge when the height changes.
    // One flexible side margin then holds a button to the opposite side, and two keep the middle
    // pieces centred.
    const unsigned foot = ui::ViewAutoresizingFlexibleTopMargin;
    tView_->setAutoresizingMask(fill);
    fullScreenButton_->setAutoresizingMask(fill);
    for (ui::View* view : std::initializer_list<ui::View*>{topDownScrollView_.get(), transparentImageView_.get(), label.get()})
        view->setAutoresizingMask(fillWidth);
    maskImageView_->setAutoresizingMask(fillWidth | foot);
    keyboardButton_->setAutoresizingMask(foot | ui::ViewAutoresizingFlexibleRightMargin);
    settingsButton_->setAutoresizingMask(foot | ui::ViewAutoresizingFlexibleLeftMargin);
    for (ui::View* view :
         std::initializer_list<ui::View*>{micButton_.get(), activeMicrophone_.get(), activityIndicator_.get()})
        view->setAutoresizingMask(foot | ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    // The tablet's splash is made when its view has loaded. Nothing slides
    // the phone's away, so it lies behind the conversation as its backdrop.
    if (!padScreen_) {
        splashImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("splash.png"));
        splashImageView_->setFrame({0, -20, width, height});
        splashImageView_->setUserInteractionEnabled(false);
        root->insertSubviewAtIndex(splashImageView_, 0);
    }
    setView(root);
}

void PondraWolframViewController::viewDidLoad()
{
    // Before the introduction starts, so that its offline alert shows.
    installAlertPresenter();
    QuorvaViewController::viewDidLoad();
    tView_->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
        [this](ui::SwipeGestureRecognizer&) { rightSwipe(); }, ui::SwipeDirectionRight));
    // The model must have its context handler, with this screen as delegate, before any question
    // can be asked, because provideInput uses the handler without a test.
    model_ = AppController::currentModel().get();
    if (model_)
        model_->createContextHandlerWithDelegate(this);

    transparentImageView_->setHidden(!padScreen_);
    maskImageView_->setHidden(!padScreen_);
    const ui::Rect fadeFrame = transparentImageView_->frame();
    ui::GradientLayer gradient;
    gradient.frame = {0, 0, fadeFrame.width(), fadeFrame.height()};
    // As a mask, only the alpha of these colours counts: 0, 1, 1, 0 leaves the white strip solid
    // in the middle and fades it out at its top and bottom edges.
    gradient.colors = {ui::Color::whiteColor(0, 0), ui::Color::whiteColor(0, 1), ui::Color::whiteColor(0, 1), ui::Color::whiteColor(0, 0)};
    auto mask = std::make_shared<ui::View>(gradient.frame);
    // A filled background would make the whole mask opaque and undo the fade.
    mask->setBackgroundColor(std::nullopt);
    mask->layer().sublayers.push_back(gradient);
    transparentImageView_->layer().mask = mask;

    finishedLoadingCell_ = false;
    // This button covers the screen above everything else. Left visible, it would take the touches
    // meant for the table and the buttons, so it shows only during typing.
    fullScreenButton_->setHidden(true);
    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    // The tablet shows no place detail page of its own.
    if (!padScreen_) {
        // The null sender accepts the notification from any place list, as each list posts with
        // itself as sender. The tokens are kept because the handlers capture this screen and the
        // destructor has to remove them.
        observers_.push_back(center.addObserver(
            kSelectedPlacesResultNotification, nullptr,
            [this](const foundation::Notification& notification) { selectPlacesResult(notification); }));
    }
    observers_.push_back(center.addObserver(kNoNetworkNotification, nullptr,
                                            [this](const foundation::Notification&) { handleConnectionFailure(); }));
    observers_.push_back(center.addObserver(
        kActionSubscriptionNotification, nullptr,
        [this](const foundation::Notification& notification) { handleSubscriptionToActions(notification); }));
}

bool PondraWolframViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const
{
    return padScreen_ || orientation == ui::InterfaceOrientation::Portrait;
}

// A missing model counts as offline. A caller that goes on only after true may therefore use
// model_ without testing it, as micButtonClicked does. On failure the alert has already been
// shown.
bool PondraWolframViewController::checkConnection() const
{
    if (model_ && model_->connectedToInternet())
        return true;
    Constants::showAlertWithMessage("Sorry", "No Internet Connection");
    return false;
}

bool PondraWolframViewController::recording() const
{
    return speechRecognizer_ && speechRecognizer_->recording();
}

// A recording the user turned away from: nothing is recognised.
void PondraWolframViewController::dropRecording()
{
    if (!recording())
        return;
    speechRecognizer_->stopRecording(false);
    activeMicrophone_->setAlpha(0);
}

// Works as a switch: while a recording runs, a touch ends it and sends it to be recognised;
// otherwise a new one starts. Speech and playback are silenced in both cases, before the recorder
// is looked at.
void PondraWolframViewController::micButtonClicked()
{
    if (!checkConnection())
        return;
    stopIntro();
    displaySupportLabel(false);
    if (padScreen_) {
        stopAudioPlayback();
        activeMicrophone_->setAlpha(1);
    } else {
        activeMicrophone_->setAlpha(1);
        model_->stopMusic();
        stopAudioPlayback();
    }
    removeLastDisplayObjectAndRefreshDisplay(true);
    if (recording()) {
        stopVoiceRecording();
        return;
    }
    // Stops a beep left over from the previous recording, which would otherwise still sound while
    // the microphone opens.
    if (startEndRecordingSoundPlayer_ && startEndRecordingSoundPlayer_->isPlaying())
        startEndRecordingSoundPlayer_->stopPlayBack();
    // The tablet starts the recorder before it tells the overlay.
    if (padScreen_ && !startActualRecording())
        return;
    if (delegate_)
        delegate_->didStartRecording();
    if (!padScreen_)
        startActualRecording();
}

// The posted call may run after the screen is gone. The weak pointer then fails to lock, or the
// flag reads false if destruction has begun, and nothing happens. Since it ends in
// micButtonClicked, it stops a recording that is running by then.
void PondraWolframViewController::startRecordingInMainThread()
{
    std::weak_ptr<bool> alive = alive_;
    foundation::RunLoop::postToMain([this, alive] {
        if (const std::shared_ptr<bool> screen = alive.lock(); screen && *screen)
            micButtonClicked();
    });
}

bool PondraWolframViewController::startActualRecording()
{
    displaySupportLabel(false);
    activeMicrophone_->setAlpha(1);
    pretendFree();
    // The old recogniser is cut off before it is replaced, so a late result from it cannot appear
    // as the answer to the new recording.
    if (speechRecognizer_)
        speechRecognizer_->setDelegate(nullptr);
    speechRecognizer_ = std::make_shared<SpeechToTextModule>("en-US", false, 1);
    speechRecognizer_->setDelegate(this);
    // Zero marks the question as spoken and keyboardButtonClicked sets 1 for a typed one. Only
    // after zero does startAutomaticRecording listen again, so typing once stops the hands-free
    // exchange until the microphone is used.
    questionInputType_ = 0;
    speechRecognizer_->beginRecording();
    // The recorder's own state is the result, so a start that failed comes back as false and
    // callers can stop there.
    return speechRecognizer_->recording();
}

// Passes true where dropRecording passes false: this recording is finished and goes on to be
// recognised. The lit microphone is left to speechStopRecording or the caller.
void PondraWolframViewController::stopVoiceRecording()
{
    if (speechRecognizer_)
        speechRecognizer_->stopRecording(true);
}

bool PondraWolframViewController::startAutomaticRecording()
{
    // Waiting speech and playing music are tested before stopAudioPlayback, so a refusal for
    // either leaves the sound alone. A refusal by the later tests comes after playback has been
    // stopped.
    if (numberOfTextsToBeSpokenOut() != 0)
        return false;
    if (model_ && model_->musicIsPlaying())
        return false;
    stopAudioPlayback();
    // Listening restarts only with the automatic setting on, after a spoken question and with
    // overlay state 0. Opening the settings sets that state to 1, which keeps the microphone
    // closed behind them.
    if (!model_ || !model_->settings()->interactionAutomatic() || questionInputType_ != 0 ||
        quorvaOverlayState() != 0)
        return false;
    // The tablet tells the overlay before it starts the recorder.
    if (padScreen_ && delegate_)
        delegate_->didStartRecording();
    if (!startActualRecording())
        return false;
    if (!padScreen_ && delegate_)
        delegate_->didStartRecording();
    return true;
}

void PondraWolframViewController::playBeepSound()
{
    if (startEndRecordingSoundPlayer_ && startEndRecordingSoundPlayer_->isPlaying())
        startEndRecordingSoundPlayer_->stopPlayBack();
    // The player is made on first use and kept. Without a model or beep data the method returns
    // silently, and the next call tries again.
    if (!startEndRecordingSoundPlayer_) {
        const std::optional<foundation::Data> beep = model_ ? model_->beepSoundData() : std::nullopt;
        if (!beep)
            return;
        startEndRecordingSoundPlayer_ = Player::sharedPlayerWithData(*beep);
    }
    startEndRecordingSoundPlayer_->startPlayBack();
}

// Bridges the gap between the end of the recording and the recognised text: the spinner started
// here runs until didRecognizeResponse or requestFailedWithError takes over.
void PondraWolframViewController::speechStopRecording()
{
    playBeepSound();
    activeMicrophone_->setAlpha(0);
    pretendBusy();
    if (delegate_)
        delegate_->didStopRecording();
}

void PondraWolframViewController::didRecognizeResponse(const std::optional<std::string>& text)
{
    finishedLoadingCell_ = false;
    // Missing and empty text are treated alike: no row is made, the spinner stops, and listening
    // may start again by itself if startAutomaticRecording allows it.
    if (!text || text->empty()) {
        if (delegate_)
            delegate_->startMainAnimationOfContext(false, nullptr);
        pretendFree();
        startAutomaticRecording();
        return;
    }
    if (delegate_)
        delegate_->didConvertVoiceToText(*text);
    // The row must be made before currentRow is used, as its result is not tested here. The quotes
    // are for the header only; the handler is given the plain recognised text.
    createNewDisplayObject(nullptr);
    currentRow()->setInputText(addQuotes(*text));
    tView_->reloadData();
    scrollDisplayToIndex(lastSection());
    provideInput(*text);
}

void PondraWolframViewController::requestFailedWithError(const std::string& error)
{
    activeMicrophone_->setAlpha(0);
    pretendFree();
    if (delegate_)
        delegate_->startMainAnimationOfContext(false, nullptr);
    Constants::showAlertWithMessage("Sorry", error);
}

void PondraWolframViewController::keyboardButtonClicked()
{
    // The tablet takes typing offline: the dialog says when it needs the network.
    if (!padScreen_ && !checkConnection())
        return;
    stopIntro();
    if (delegate_)
        delegate_->stopSpeech();
    displaySupportLabel(false);
    // Only the phone may rely on model_ here, because only the phone has passed checkConnection.
    if (!padScreen_)
        model_->stopMusic();
    // Turning to the keyboard discards the recording, so a half-spoken question does not arrive as
    // a row beside the typed one.
    if (recording()) {
        dropRecording();
        if (startEndRecordingSoundPlayer_ && startEndRecordingSoundPlayer_->isPlaying())
            startEndRecordingSoundPlayer_->stopPlayBack();
    }
    pretendFree();
    fullScreenButton_->setHidden(false);
    stopAudioPlayback();
    questionInputType_ = 1;
    createNewDisplayObject(nullptr);
    if (!padScreen_)
        APP_LOG(" keyboardButtonClicked reloadData ");
    tView_->reloadData();
    scrollDisplayToIndex(lastSection());
    // The row opens for typing only after the table has been reloaded and scrolled to it.
    currentRow()->prepareForInput();
    // Measured after the reload, so the new row is counted. A content height of 700 gives 400;
    // content shorter than 300 gives a negative number.
    heightOfTableViewContent_ = static_cast<int>(tView_->contentSize().height - 300);
}

void PondraWolframViewController::textViewDidBeginEditing(ui::TextView& textView)
{
    pretendFree();
    fullScreenButton_->setHidden(false);
    if (!padScreen_ && recording()) {
        stopVoiceRecording();
        activeMicrophone_->setAlpha(0);
    }
    scrollDisplayToIndex(lastSection());
    // The header shows its question in quotes, but the user edits it without them. Every quote is
    // removed, including those inside the text.
    std::string text = textView.text();
    std::erase(text, '"');
    textView.setText(text);
}

bool PondraWolframViewController::textViewShouldChangeTextInRangeReplacementText(ui::TextView& textView,
                                                                                 foundation::Range,
                                                                                 const std::string& replacement)
{
    // Only a replacement that is exactly one line end finishes the question; all other changes go
    // into the text as they are.
    if (replacement != "\n")
        return true;
    const std::string text = stripExtraSpaceFromString(textView.text());
    textView.setText(text);
    if (const std::shared_ptr<DisplayObject> row = currentRow())
        row->inputReceived();
    fullScreenButton_->setHidden(true);
    // The return key is taken here: its line end never joins the header.
    if (refreshDisplayIfInputInvalid(text))
        return false;
    provideInput(text);
    if (padScreen_) {
        // The tablet first removes every quote, then adds one pair, so the input say "hi" is shown
        // as "say hi". The handler has already received the text with its inner quotes.
        std::string unquoted = text;
        std::erase(unquoted, '"');
        textView.setText("\"" + unquoted + "\"");
    } else {
        textView.setText(addQuotes(text));
    }
    if (player_ && player_->isPlaying())
        player_->stopPlayBack();
    return false;
}

// Each pass removes one space from the first pair found, so three spaces take two passes to become
// one. Tabs and line ends are trimmed at the ends but kept inside. For "  weather   today " the
// pairs shrink to single spaces, the first letter is at 1 and the last at 13, and 13 - 1 + 1 = 13
// characters remain. Text of blanks alone gives an empty string.
std::string PondraWolframViewController::stripExtraSpaceFromString(const std::string& text)
{
    std::string stripped = text;
    for (std::size_t pair; (pair = stripped.find("  ")) != std::string::npos;)
        stripped.erase(pair, 1);
    const char* blanks = " \t\r\n";
    const std::size_t first = stripped.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return stripped.substr(first, stripped.find_last_not_of(blanks) - first + 1);
}

// A touch outside the keyboard ends typing without calling provideInput, so the text is not sent
// as a question. The row is closed first and its text then checked.
void PondraWolframViewController::fullScreenKeyboardButtonClicked()
{
    fullScreenButton_->setHidden(true);
    cancelRunningQuery();
    if (const std::shared_ptr<DisplayObject> row = currentRow()) {
        row->inputReceived();
        refreshDisplayIfInputInvalid(row->inputText());
    }
    if (padScreen_)
        tView_->reloadData();
}

void PondraWolframViewController::settingsButtonClicked()
{
    dropRecording();
    setQuorvaOverlayState(1);
    auto settings = std::make_shared<SettingsViewController>("SettingsViewController");
    settings->setDelegate(this);
    if (delegate_)
        delegate_->presentModalWithController(settings);
}

void PondraWolframViewController::rightSwipe()
{
    if (delegate_)
        delegate_->swipedLeft();
}

void PondraWolframViewController::provideInput(const foundation::Value& input)
{
    pretendBusy();
    const std::shared_ptr<ContextHandler>& handler = model_->contextHandler();
    // In display state 1 the input belongs to the context in progress, so the new row is tied to
    // the current subcontext. This comes before the handler sees the input, which may change which
    // subcontext is current. Cancel commands and input that is not a string are passed on without
    // that tie.
    if (quorvaDisplayState() == 1 && input.string() && !ContextHandler::commandToCancelAction(*input.string())) {
        if (const std::shared_ptr<DisplayObject> row = currentRow())
            row->setContext(handler->currentSubContext());
    }
    handler->provideInput(input);
}

void PondraWolframViewController::cancelRunningQuery()
{
    // In display state 1 the contexts are kept, so closing the keyboard does not end the exchange
    // that provideInput would continue.
    if (quorvaDisplayState() != 1 && model_ && model_->contextHandler())
        model_->contextHandler()->removeAllContexts();
}

void PondraWolframViewController::pretendBusy()
{
    activityIndicator_->setHidden(false);
    activityIndicator_->startAnimating();
}

void PondraWolframViewController::pretendFree()
{
    activityIndicator_->stopAnimating();
    activityIndicator_->setHidden(true);
}

void PondraWolframViewController::handleConnectionFailure()
{
    pretendFree();
}

// One answer for the settings screen, the rows and the table.
bool PondraWolframViewController::respondsToSelector(const std::string& selector) const
{
    // These names must match the selectors callers ask for, letter by letter. An optional method
    // added to the class stays unused by callers that ask first until it is listed here.
    static const std::set<std::string, std::less<>> implemented = {
        "clearHistory",
        "doneWithModalViewController",
        "doneWithDetailViewController",
        "tableView:heightForRowAtIndexPath:",
        "tableView:heightForHeaderInSection:",
        "tableView:heightForFooterInSection:",
        "tableView:viewForHeaderInSection:",
        "tableView:viewForFooterInSection:",
    };
    // The tablet leaves a row's request to be redrawn unanswered.
    return implemented.contains(selector) || (selector == "displayObjectNeedsToRefresh:" && !padScreen_);
}

void PondraWolframViewController::clearHistory()
{
    if (padScreen_)
        pretendFree();
    stopAudioPlayback();
    heightOfTableViewContent_ = 0;
    // Contexts are removed before the model clears its rows, and the table is reloaded only after
    // that, so it does not ask for rows that are gone.
    cancelRunningQuery();
    if (!padScreen_)
        pretendFree();
    model_->clearHistory();
    if (!padScreen_)
        APP_LOG(" clearHistory reloadData ");
    tView_->reloadData();
    maskImageView_->setAlpha(0);
    transparentImageView_->setAlpha(0);
    if (!padScreen_)
        startAutomaticRecording();
}

// The tablet's settings sit in a popover that leaves the recorder and the
// overlay state alone.
void PondraWolframViewController::doneWithModalViewController()
{
    if (delegate_)
        delegate_->dissmissSettings(false);
    // The state must be back at 0 before startAutomaticRecording below, which refuses to listen in
    // any other state.
    if (!padScreen_)
        setQuorvaOverlayState(0);
    if (model_->rearrangeDisplayObjects())
        tView_->reloadData();
    if (!padScreen_)
        startAutomaticRecording();
}

// Slides the splash out to the left by at least its own width: 320 on the phone, 1024 on the
// tablet, where the 768-wide portrait picture ends 256 points beyond the edge. The picture is
// tested inside the animation because it may not exist.
void PondraWolframViewController::removeSplash()
{
    ui::Rect away{-320, -20, 320, 480};
    if (padScreen_) {
        away = ui::isLandscape(ui::Application::shared().statusBarOrientation()) ? ui::Rect{-1024, 0, 1024, 748}
                                                                                 : ui::Rect{-1024, 0, 768, 1004};
    }
    ui::View::animateWithDuration(1.0, [this, away] {
        if (splashImageView_)
            splashImageView_->setFrame(away);
    });
}

}  // namespace quorva
