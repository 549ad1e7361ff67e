/*
 * Drives the phone and iPad overlays through their public calls and checks paging, status texts,
 * animation states and the messages sent to the character engine. Page 0 is the character and page
 * 1 the conversation; the page buttons move between them and pause or resume the engine. Voice and
 * answer callbacks change the label and a numbered animation state, 0 being idle. The fixture
 * loads an overlay over a temporary model, and time moves when a test advances the clock. Engine
 * messages gather in one shared queue, so tests drain it before the step they want to observe.
 */
#include "app/answers/Answer.h"
#include "app/dialog/Model.h"
#include "app/dialog/PlacesContext.h"
#include "app/dialog/Settings.h"
#include "app/dialog/TranslatorContext.h"
#include "app/host/AppController.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/OverlayMaker.h"
#include "app/screens/PondraWolframViewController.h"
#include "app/screens/UserActionOverlayViewController_iPad.h"
#include "app/screens/UserActionOverlayViewController_iphone.h"
#include "app/speech/RobotAnimation.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/Random.h"
#include "Frameworks/ui/Touch.h"
#include "Frameworks/ui/Window.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/AnswerViewsTestSupport.h"
#include "tests/app/screens/ReferenceDrawing.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "tests/app/screens/TestMicrophones.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace quorva::test {
namespace {

using ::testing::ElementsAre;

// With zero for each draw, whatever is picked at random comes out the same in each run, so
// animation messages can be compared by name and count.
class ZeroRandom : public foundation::RandomSource {
public:
    std::uint32_t nextUInt32() override { return 0; }
};

class UserActionOverlayTest : public ScreensTest {
protected:
    // The app controller is shared between tests, so the engine is unpaused here in case an
    // earlier test left it paused. The base set-up runs first.
    void SetUp() override
    {
        ScreensTest::SetUp();
        foundation::RandomSource::setCurrent(std::make_shared<ZeroRandom>());
        AppController::shared().pauseMirun(false);
    }
    // The overlay goes before the model it was loaded over, then the leftover engine messages are
    // drained so they cannot show up in the next test's sent(). The base tear-down comes last,
    // mirroring SetUp.
    void TearDown() override
    {
        overlay.reset();
        model.reset();
        takeEnqueuedObjectMessages();
        foundation::RandomSource::setCurrent(nullptr);
        ScreensTest::TearDown();
    }
    // The order matters: the nib name depends on the device, and the stored defaults must be in
    // the model before view() loads the overlay, which reads the preferred page and label setting
    // from them.
    void load(const ui::DeviceFacts& device = ui::DeviceFacts::tallPhone(), const foundation::Dictionary& defaults = {})
    {
        useDevice(device);
        model = std::make_unique<TemporaryModel>(true, defaults);
        overlay = std::make_shared<UserActionOverlayViewController_iphone>(AppController::overlayNibName());
        overlay->view();
        overlay->wolframAlphaViewController()->stopIntro();
    }
    Settings& settings() { return *(*model)->settings(); }
    // Empties the shared queue and returns the method names in sending order, failing the test if
    // a message is meant for another object. Calling it and ignoring the result discards what
    // earlier steps sent.
    std::vector<std::string> sent()
    {
        std::vector<std::string> names;
        for (const ObjectMessage& message : takeEnqueuedObjectMessages()) {
            EXPECT_EQ(message.objectName, "Arvie");
            names.push_back(message.methodName);
        }
        return names;
    }
    int page() const { return overlay->pageControl()->currentPage(); }
    // A row of the context, as the conversation screen reports it loaded.
    void finishRow(const std::shared_ptr<Context>& context, UserActionOverlayViewController* target = nullptr)
    {
        // The row is stored in the fixture so that it stays alive after this call. A null target
        // means the phone overlay; the iPad tests pass their own, because overlay is null there.
        rows.push_back(std::make_shared<DisplayObject>(context, nullptr));
        (target ? target : overlay.get())->didFinishLoadingDisplayObject(*rows.back());
    }
    static long count(const std::vector<std::string>& names, const std::string& name)
    {
        return std::count(names.begin(), names.end(), name);
    }
    // Either text may be nullopt, which lets a test tell a missing interpretation from a missing
    // answer.
    static std::shared_ptr<Answer> answer(std::optional<std::string> interpretation, std::optional<std::string> text)
    {
        auto record = std::make_shared<Answer>();
        record->setInputInterpretation(std::move(interpretation));
        record->setAnswerString(std::move(text));
        return record;
    }

    std::unique_ptr<TemporaryModel> model;
    std::shared_ptr<UserActionOverlayViewController_iphone> overlay;
    std::vector<std::shared_ptr<DisplayObject>> rows;
};

TEST_F(UserActionOverlayTest, PhoneLoadLaysOutTwoPagesForTheScreenHeight)
{
    struct Case {
        ui::DeviceFacts device;
        float height;
        const char* conversationNib;
    };
    // This device has the 568-point screen of the tall phone but is expected to get the 480-point
    // layout and the shorter nib, so the screen size alone does not decide.
    const ui::DeviceFacts tallPod{"iPod touch", ui::UserInterfaceIdiom::Phone, {320, 568}, "6.1"};
    for (const Case& test : {Case{ui::DeviceFacts::tallPhone(), 568, "PondraWolframViewControllerFive"},
                             Case{ui::DeviceFacts::phone(), 480, "PondraWolframViewController"},
                             Case{tallPod, 480, "PondraWolframViewController"}}) {
        load(test.device);
        SCOPED_TRACE(test.device.model + " " + std::to_string(test.height));
        EXPECT_EQ(overlay->statusLabel()->text(), "Touch me to ask your question");
        EXPECT_EQ(overlay->statusBackgroundView()->layer().cornerRadius, 10);
        EXPECT_EQ(overlay->view()->subviews().back().get(), overlay->pageControl().get());
        EXPECT_FALSE(overlay->pageControl()->isHidden());
        EXPECT_TRUE(overlay->scrollView()->isPagingEnabled());
        EXPECT_EQ(overlay->animationState(), 0);
        EXPECT_EQ(overlay->wolframAlphaViewController()->nibName(), test.conversationNib);
        EXPECT_EQ(overlay->wolframAlphaViewController()->delegate(), overlay.get());
        // The conversation page starts one point past the 320-point character page, while the
        // content width is exactly two pages, 640.
        EXPECT_EQ(overlay->wolframAlphaViewController()->view()->frame().origin.x, 321);
        EXPECT_EQ(overlay->scrollView()->contentSize().width, 640);
        EXPECT_EQ(overlay->pageControl()->numberOfPages(), 2);
        EXPECT_EQ(overlay->robotControlsView()->frame(), (ui::Rect{0, 0, 320, test.height}));
        EXPECT_TRUE(overlay->prefersStatusBarHidden());
        const std::vector<std::string> messages = sent();
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[0], "stopAllAnimations");
        // The second message is either a start animation or a plain one, so both name forms are
        // accepted.
        EXPECT_TRUE(messages[1].ends_with("Start") || messages[1].starts_with("animate")) << messages[1];
        // Both are released before the next case loads, overlay first, so that no two overlays or
        // models overlap.
        overlay.reset();
        model.reset();
    }
}

TEST_F(UserActionOverlayTest, PreviousPagesToTheConversationAndPausesTheEngineEvenWhenThere)
{
    load();
    overlay->previousButtonClicked();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(overlay->scrollView()->contentOffset().x, 320);
    EXPECT_TRUE(AppController::shared().isMirunPaused());
    EXPECT_TRUE(overlay->pageControl()->isHidden());
    EXPECT_EQ(settings().preferredPageNumber(), 1);
    // The button's point is converted to window coordinates and hit-tested from the overlay's
    // root, so a view lying over the conversation page would make this fail.
    const ui::Button& keyboard = *overlay->wolframAlphaViewController()->keyboardButton();
    EXPECT_EQ(overlay->view()->hitTest(keyboard.convertPointToView({10, 10}, nullptr)), &keyboard)
        << "the conversation's controls take touches";

    // The engine is resumed by hand while page 1 is still showing. The second click changes no
    // page but must pause it again, so pausing cannot hang on a page change.
    AppController::shared().pauseMirun(false);
    overlay->previousButtonClicked();
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(AppController::shared().isMirunPaused());
    EXPECT_TRUE(overlay->pageControl()->isHidden());
}

TEST_F(UserActionOverlayTest, NextReturnsToTheCharacterAndDoesNothingThere)
{
    load();
    // Already on the character page, this click must leave the page and the running engine as they
    // are.
    overlay->nextButtonClicked();
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(AppController::shared().isMirunPaused());

    overlay->previousButtonClicked();
    // Drops the messages from loading and paging, so that the first message read below comes from
    // the return to the character.
    sent();
    foundation::LogCapture log;
    overlay->nextButtonClicked();
    EXPECT_EQ(page(), 0);
    // The character page rests at offset 1, not 0; the conversation page rests at 320.
    EXPECT_EQ(overlay->scrollView()->contentOffset().x, 1);
    EXPECT_FALSE(AppController::shared().isMirunPaused());
    EXPECT_FALSE(overlay->pageControl()->isHidden());
    EXPECT_EQ(settings().preferredPageNumber(), 0);
    EXPECT_TRUE(log.contains("] 1"));
    // The state was idle: the plain idle animation, and no idle timer since
    // the conversation page still showed when it was set.
    EXPECT_EQ(sent().at(0), "stopAllAnimations");
    // A minute is enough for delayed animations to show up. One animateIdle is expected and no
    // further stopAllAnimations.
    clock_->advance(60);
    const std::vector<std::string> later = sent();
    EXPECT_EQ(count(later, "animateIdle"), 1);
    EXPECT_EQ(count(later, "stopAllAnimations"), 0);
}

TEST_F(UserActionOverlayTest, RotationDuringAPageMoveEndsOnTheRecordedPage)
{
    load(ui::DeviceFacts::phone());
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(overlay);
    overlay->previousButtonClicked();
    // The turn comes straight after the click, before the clock moves, so the page move is still
    // under way. The final offset must follow the recorded page, not wherever the scroll view
    // happened to be.
    window->rotateTo(ui::InterfaceOrientation::LandscapeLeft);
    clock_->advance(1);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(overlay->scrollView()->contentOffset().x, 320);
    overlay->nextButtonClicked();
    window->rotateTo(ui::InterfaceOrientation::Portrait);
    clock_->advance(1);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(overlay->scrollView()->contentOffset().x, 1);
}

// A stored 7 is clamped to 1 and a stored -3 to 0. Opening on page 1 this way hides the page
// control but does not pause the engine, unlike reaching it with the button.
TEST_F(UserActionOverlayTest, StoredPageOpensThatPageClampedAndLeavesTheEngineRunning)
{
    struct Case {
        std::int64_t stored;
        int page;
    };
    for (const Case& test : {Case{1, 1}, Case{0, 0}, Case{7, 1}, Case{-3, 0}}) {
        load(ui::DeviceFacts::phone(), {{Settings::preferredPageNumberKey, test.stored}});
        SCOPED_TRACE(test.stored);
        EXPECT_EQ(page(), test.page);
        EXPECT_EQ(overlay->scrollView()->contentOffset().x, test.page == 1 ? 320 : 1);
        EXPECT_EQ(overlay->pageControl()->isHidden(), test.page == 1);
        EXPECT_FALSE(AppController::shared().isMirunPaused());
        overlay.reset();
        model.reset();
    }
}

TEST_F(UserActionOverlayTest, SwipesPageAndTheRightOneEndsTyping)
{
    load();
    EXPECT_TRUE(ui::swipe(*overlay->view(), {160, 100}, ui::SwipeDirectionLeft));
    EXPECT_EQ(page(), 1);
    // The text view is put inside the overlay's view and made first responder, so the right swipe
    // has an editor to end as well as a page to turn.
    const auto field = std::make_shared<ui::TextView>();
    overlay->view()->addSubview(field);
    field->becomeFirstResponder();
    ASSERT_EQ(ui::Application::shared().firstResponder(), field.get());
    EXPECT_TRUE(ui::swipe(*overlay->view(), {160, 100}, ui::SwipeDirectionRight));
    EXPECT_EQ(ui::Application::shared().firstResponder(), nullptr);
    EXPECT_EQ(page(), 0);
}

TEST_F(UserActionOverlayTest, RecognisedTextIsQuotedAndOnlyExactReminderWordsOpenTheConversation)
{
    load();
    struct Case {
        const char* text;
        int page;
    };
    // Matching is on the whole text and is case-sensitive: "Remind me" and "remind me now" stay on
    // page 0, while "remind me" and "set reminder" go to page 1.
    for (const Case& test : {Case{"Remind me", 0}, Case{"remind me now", 0}, Case{"remind me", 1},
                             Case{"set reminder", 1}}) {
        // Returns to page 0 before each text. Without it "set reminder" would pass just because
        // "remind me" had already opened the conversation.
        overlay->nextButtonClicked();
        foundation::LogCapture log;
        overlay->didConvertVoiceToText(test.text);
        EXPECT_EQ(overlay->statusLabel()->text(), std::string("\"") + test.text + "\"");
        EXPECT_EQ(page(), test.page) << test.text;
        EXPECT_THAT(log.lines(), ::testing::Contains(std::string("\nText Received:") + test.text + "\n"));
    }
}

// The states met here are 1 while recording, 2 while processing, 3 once the main animation starts
// and 0 when idle. The calls run on one overlay, so each expectation depends on the state left by
// the step before.
TEST_F(UserActionOverlayTest, ScreenMessagesSetStatesAndTexts)
{
    load();
    foundation::LogCapture log;
    overlay->didStartRecording();
    EXPECT_TRUE(log.contains("Going to start animation"));
    EXPECT_EQ(overlay->animationState(), 1);
    EXPECT_EQ(overlay->statusLabel()->text(), "Please say something");
    overlay->didStopRecording();
    EXPECT_EQ(overlay->animationState(), 2);
    EXPECT_EQ(overlay->statusLabel()->text(), "Processing....");
    // Starting the main animation moves the state on to 3 but leaves the processing text on the
    // label.
    overlay->startMainAnimationOfContext(true, nullptr);
    EXPECT_EQ(overlay->animationState(), 3);
    EXPECT_EQ(overlay->statusLabel()->text(), "Processing....");
    overlay->forceStoppedAudioPlayback();
    EXPECT_EQ(overlay->animationState(), 0);
    // A forced playback stop ends state 3 but not state 2: stopping old audio while a new request
    // is being processed must not make the character idle.
    overlay->didStopRecording();
    overlay->forceStoppedAudioPlayback();
    EXPECT_EQ(overlay->animationState(), 2);
    // Passing false goes back to idle and restores the opening prompt.
    overlay->startMainAnimationOfContext(false, nullptr);
    EXPECT_EQ(overlay->animationState(), 0);
    EXPECT_EQ(overlay->statusLabel()->text(), "Touch me to ask your question");

    // Discards the messages of the steps above, so the count covers what makeAnimationIdle sends
    // within one second.
    sent();
    overlay->makeAnimationIdle();
    clock_->advance(1);
    EXPECT_EQ(count(sent(), "animateIdle"), 1);
}

TEST_F(UserActionOverlayTest, FinishedRowShowsItsAnswerAndFreesTheLabelButtonUntilTheNextText)
{
    load();
    EXPECT_FALSE(overlay->statusLabelButton()->isUserInteractionEnabled());
    // With both texts present the interpretation wins over the answer; the answer is shown further
    // down, when the interpretation is nullopt.
    finishRow(contextAnsweredWith<QueryContext>(answer("the question understood", "the answer")));
    EXPECT_EQ(overlay->statusLabel()->text(), "the question understood");
    EXPECT_TRUE(overlay->statusLabelButton()->isUserInteractionEnabled());
    EXPECT_EQ(page(), 0);
    // The finished row does not turn the page itself; it enables the label button, and the tap
    // then opens the conversation.
    ui::tapView(*overlay->statusLabelButton());
    EXPECT_EQ(page(), 1);

    finishRow(contextAnsweredWith<QueryContext>(answer(std::nullopt, "the answer")));
    EXPECT_EQ(overlay->statusLabel()->text(), "the answer");
    // A text set directly is not tied to a finished row, so the button is disabled again.
    overlay->displayOnStatusLabelString("Processing...");
    EXPECT_FALSE(overlay->statusLabelButton()->isUserInteractionEnabled());

    // A translation has no answer record here; its result string goes on the label instead.
    auto translation = std::make_shared<TranslatorContext>();
    translation->translaterWithResult("bonjour");
    finishRow(translation);
    EXPECT_EQ(overlay->statusLabel()->text(), "bonjour");
}

TEST_F(UserActionOverlayTest, AnswerWithoutTextLeavesNoTextAndStopSpeechThenKeepsTheState)
{
    load();
    overlay->didStopRecording();
    // With neither text in the answer the label text becomes nullopt, and stopSpeech then leaves
    // state 2 in place.
    finishRow(contextAnsweredWith<QueryContext>(answer(std::nullopt, std::nullopt)));
    EXPECT_EQ(overlay->statusLabelText(), std::nullopt);
    overlay->stopSpeech();
    EXPECT_EQ(overlay->animationState(), 2);

    // Once the label has been given a string in place of nullopt, the same stopSpeech call returns
    // the state to idle.
    overlay->displayOnStatusLabelString("");
    overlay->stopSpeech();
    EXPECT_EQ(overlay->animationState(), 0);
}

TEST_F(UserActionOverlayTest, SelectionListsAndNearbyPlaceListsOpenTheConversation)
{
    struct Case {
        std::shared_ptr<Context> context;
        int page;
    };
    load();
    const std::vector<std::shared_ptr<Context>> candidates{std::make_shared<ChoosingContext>()};
    // Both the kind of context and the exact sentence count. The places sentence opens page 1 from
    // a PlacesContext, but not without "i found", and not when a QueryContext carries it.
    for (const Case& test : {
             Case{std::make_shared<ChoosingContext>(ViewControllerChoice::selectionList(candidates, 0)), 1},
             Case{contextAnsweredWith<PlacesContext>(answer(std::nullopt, "These are the nearest places i found")), 1},
             Case{contextAnsweredWith<PlacesContext>(answer(std::nullopt, "These are the nearest places")), 0},
             Case{contextAnsweredWith<QueryContext>(answer(std::nullopt, "These are the nearest places i found")), 0},
         }) {
        // Goes back to page 0 so that a page opened by the previous case is not counted for this
        // one.
        overlay->nextButtonClicked();
        finishRow(test.context);
        EXPECT_EQ(page(), test.page) << test.context->myClass().name();
    }
}

TEST_F(UserActionOverlayTest, HiddenSupportLabelStillTakesTextsAndShowsTheLatestWhenTurnedOn)
{
    // The setting is off before loading, so the label, its background and its button all start
    // hidden.
    load(ui::DeviceFacts::tallPhone(), {{Settings::displayRobotSupportLabelKey, false}});
    EXPECT_TRUE(overlay->statusLabel()->isHidden());
    EXPECT_TRUE(overlay->statusBackgroundView()->isHidden());
    EXPECT_TRUE(overlay->statusLabelButton()->isHidden());
    overlay->displayOnStatusLabelString("the latest");
    settings().setDisplayRobotSupportLabel(true);
    // The changed setting is applied when the scroll view is refreshed. The text set while hidden
    // must have been kept, as nothing sets it again.
    overlay->refreshScrollView();
    EXPECT_FALSE(overlay->statusLabel()->isHidden());
    EXPECT_FALSE(overlay->statusLabelButton()->isHidden());
    EXPECT_EQ(overlay->statusLabel()->text(), "the latest");
}

TEST_F(UserActionOverlayTest, ActionSheetListsTheChoicesThenCancel)
{
    load();
    // Two choices give three buttons with Cancel at index 2; an empty list still gives a sheet,
    // with Cancel alone at index 0.
    for (const std::vector<std::string>& choices : {std::vector<std::string>{"Home", "Work"}, std::vector<std::string>{}}) {
        overlay->showActionSheetForWithNameArrayWithTitle("unused", choices, "Which number?");
        const auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(ui::Application::shared().visibleAlerts().back());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "Which number?");
        // The sheet reports to the conversation controller, not to the overlay. The cast picks
        // that controller's delegate base so that the two pointers compare as the same type.
        EXPECT_EQ(sheet->delegate(), static_cast<ui::ActionSheetDelegate*>(overlay->wolframAlphaViewController().get()));
        EXPECT_EQ(sheet->actionSheetStyle(), ui::ActionSheetStyle::BlackOpaque);
        ASSERT_EQ(sheet->numberOfButtons(), static_cast<int>(choices.size()) + 1);
        for (std::size_t index = 0; index < choices.size(); ++index)
            EXPECT_EQ(sheet->buttonTitleAtIndex(static_cast<int>(index)), choices[index]);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "Cancel");
        EXPECT_EQ(sheet->cancelButtonIndex(), static_cast<int>(choices.size()));
        overlay->dissmissActionSheetAnimationIndex(sheet.get(), false, 0);
        EXPECT_FALSE(sheet->isVisible());
    }
}

TEST_F(UserActionOverlayTest, RobotButtonStartsAVoiceRequestFromTheQueue)
{
    // The capture source is replaced before the tap, so recording can start on a machine without a
    // real input device.
    SilentMicrophone microphone;
    load();
    foundation::LogCapture log;
    ui::tapView(*overlay->robotButton());
    // The tap hands its work to the operation queue, so that is emptied first. The state is then
    // awaited on the main run loop for at most five seconds, and the last check fails if it never
    // reached 1.
    overlay->operationQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(log.contains("Record Button clicked"));
    foundation::RunLoop::main().runUntil([this] { return overlay->animationState() == 1; }, 5);
    EXPECT_EQ(overlay->animationState(), 1);
}

TEST_F(UserActionOverlayTest, IntroductionPlaysThroughTheOverlaysAnimation)
{
    load();
    sent();
    auto intro = std::make_shared<RobotAnimation>();
    intro->setAnimationName("animateHello");
    // The start phase lasts one second, so advancing the clock by one moves from Start to Loop,
    // and stopping adds End. The three names are the animation name plus a suffix.
    intro->setStartAnimationDuration(1);
    overlay->setAnimation(intro);
    overlay->startAnimation();
    clock_->advance(1);
    overlay->stopAnimation();
    EXPECT_THAT(sent(), ElementsAre("animateHelloStart", "animateHelloLoop", "animateHelloEnd"));
}

TEST_F(UserActionOverlayTest, BannerTakesItsHeightFromTheConversationPageWhileShownAndLayoutRemovesIt)
{
    load();
    const std::shared_ptr<ui::View>& pageView = overlay->wolframAlphaViewController()->view();
    const float fullHeight = pageView->frame().height();
    overlay->placeAdBanner();
    const std::shared_ptr<AdBannerView> banner = overlay->adBanner();
    ASSERT_TRUE(banner);
    // The banner takes the bottom 50 points of the conversation page and shares its x of 321. For
    // a page 568 high it sits at y 518 and the page shrinks to 518.
    EXPECT_EQ(banner->frame(), (ui::Rect{321, fullHeight - 50, 320, 50}));
    EXPECT_EQ(banner->requests(), 1);
    EXPECT_EQ(banner->delegate(), overlay.get());
    EXPECT_EQ(pageView->frame().height(), fullHeight - 50);

    foundation::LogCapture log;
    // The failure is reported twice on purpose: the 50 points must be given back once, so 518
    // returns to 568 and does not grow to 618.
    overlay->adViewDidFailToReceiveAdWithError(*banner, "no fill");
    overlay->adViewDidFailToReceiveAdWithError(*banner, "no fill");
    EXPECT_TRUE(banner->isHidden());
    EXPECT_EQ(pageView->frame().height(), fullHeight);
    overlay->adViewDidReceiveAd(*banner);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(pageView->frame().height(), fullHeight - 50);
    EXPECT_TRUE(log.contains("UserActionOverlay AD Failed"));
    EXPECT_TRUE(log.contains("UserActionOverlay AD Success"));

    // Laying out again drops the banner and restores the full page height. The local pointer keeps
    // the banner alive, so its missing superview can still be checked.
    overlay->refreshScrollView();
    EXPECT_EQ(overlay->adBanner(), nullptr);
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_EQ(pageView->frame().height(), fullHeight);
}

TEST_F(UserActionOverlayTest, CharacterPageWithItsStatusLabelMatchesItsReference)
{
    load(ui::DeviceFacts::phone());
    overlay->displayOnStatusLabelString("What is the tallest mountain?");
    // Where the engine draws the character, a plain backdrop.
    const auto stage = std::make_shared<ui::View>(ui::Device::screenBounds());
    stage->setBackgroundColor(ui::Color::rgba(0.35f, 0.45f, 0.55f));
    // The conversation page lies beyond the right edge of the character page, so clipping keeps it
    // out of the compared drawing.
    stage->setClipsToBounds(true);
    stage->addSubview(overlay->view());
    expectMatchesReference(*stage, "overlay-character-page");
    // Takes the view off the local stage before the stage goes away, leaving the overlay for
    // TearDown to release.
    overlay->view()->removeFromSuperview();
}

TEST_F(UserActionOverlayTest, GoneOverlayLeavesNoTimerRunning)
{
    load();
    // Messages sent up to the release are dropped next, so anything found after sixty more seconds
    // would have to come from something that outlived the overlay.
    overlay.reset();
    sent();
    clock_->advance(60);
    EXPECT_TRUE(sent().empty());
}

TEST_F(UserActionOverlayTest, AppDelegateMakesTheOverlayForTheDevice)
{
    struct Case {
        ui::DeviceFacts device;
        const char* nib;
        const char* className;
    };
    // provideOverlayView needs a maker to build from. Both phones get the same class with
    // different nibs, while the iPad gets its own class.
    installOverlayMaker();
    for (const Case& test :
         {Case{ui::DeviceFacts::phone(), "UserActionOverlayViewController_iphone", "UserActionOverlayViewController_iphone"},
          Case{ui::DeviceFacts::tallPhone(), "UserActionOverlayViewController_iphoneFive",
               "UserActionOverlayViewController_iphone"},
          Case{ui::DeviceFacts::pad(), "UserActionOverlayViewController_iPad", "UserActionOverlayViewController_iPad"}}) {
        useDevice(test.device);
        EXPECT_EQ(AppController::overlayNibName(), test.nib);
        const auto made = std::dynamic_pointer_cast<ui::ViewController>(AppController::shared().provideOverlayView());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->className(), test.className);
        EXPECT_EQ(made->nibName(), test.nib);
    }
    // The maker and the overlay live in the shared controller, so they are replaced here;
    // otherwise later tests would meet the overlay made for the last device.
    AppController::shared().setOverlayMaker(nullptr);
    AppController::shared().setOverlayView(std::make_shared<RecordingOverlay>());
}

// Adds an iPad overlay beside the inherited phone one, which stays null in these tests. Helpers
// that default to the phone overlay therefore need pad passed to them.
class IPadOverlayTest : public UserActionOverlayTest {
protected:
    void loadPad()
    {
        useDevice(ui::DeviceFacts::pad());
        model = std::make_unique<TemporaryModel>(true);
        pad = std::make_shared<UserActionOverlayViewController_iPad>();
        pad->view();
        // No window shows the overlay at this point, so its appearance call is made by hand after
        // the view has loaded.
        pad->viewWillAppear(false);
        pad->detailsViewController()->stopIntro();
    }
    void TearDown() override
    {
        // The iPad overlay is released before the base tear-down frees the model it was loaded
        // over.
        pad.reset();
        UserActionOverlayTest::TearDown();
    }
    std::shared_ptr<UserActionOverlayViewController_iPad> pad;
};

TEST_F(IPadOverlayTest, LoadRegistersWithTheAppDelegateAndLaysOutIPadPages)
{
    loadPad();
    EXPECT_EQ(AppController::shared().iPadOverlay().get(), static_cast<OverlayView*>(pad.get()));
    // The phone's rule at iPad width: the second page starts at 768 plus 1, and the content is two
    // pages wide, 1536.
    EXPECT_EQ(pad->detailsViewController()->view()->frame().origin.x, 769);
    EXPECT_EQ(pad->scrollView()->contentSize().width, 1536);
    EXPECT_EQ(pad->robotControlsView()->frame(), (ui::Rect{0, 0, 768, 1024}));
    EXPECT_EQ(pad->detailsViewController()->delegate(), pad.get());
    EXPECT_EQ(pad->scrollView()->subviews().back().get(), pad->leftTouchView().get());
}

// Each page fills the turned screen, and every control of the page in view
// lies whole on it, in both orientations and on both pages.
TEST_F(IPadOverlayTest, TurnedTabletLaysBothPagesOutOnTheWholeScreen)
{
    loadPad();
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(pad);
    const std::shared_ptr<DetailsViewController>& screen = pad->detailsViewController();
    // Compares in window coordinates, so rotation and scroll offset are both taken into account. A
    // control that is partly off any edge fails.
    const auto onScreen = [&window](ui::View& view) {
        const ui::Rect shown = view.convertRectToView(view.bounds(), window.get());
        return shown.minX() >= 0 && shown.minY() >= 0 && shown.maxX() <= window->bounds().maxX() &&
               shown.maxY() <= window->bounds().maxY();
    };
    const std::pair<ui::InterfaceOrientation, ui::Size> turns[] = {
        {ui::InterfaceOrientation::LandscapeLeft, {1024, 768}}, {ui::InterfaceOrientation::Portrait, {768, 1024}}};
    for (const auto& [orientation, size] : turns) {
        window->rotateTo(orientation);
        EXPECT_EQ(pad->characterPageShown(), true);
        for (ui::View* control : {pad->statusBackgroundView().get(), static_cast<ui::View*>(pad->statusLabel().get()),
                                  static_cast<ui::View*>(pad->pageControl().get()),
                                  static_cast<ui::View*>(pad->robotButton().get())})
            EXPECT_TRUE(onScreen(*control)) << size.width;
        // In landscape this is x 1025 with a page of 1024 by 768; in portrait it is x 769 with 768
        // by 1024.
        EXPECT_EQ(screen->view()->frame(), (ui::Rect{size.width + 1, 0, size.width, size.height}));

        pad->previousButtonClicked();
        // Lets the page move finish before positions are measured.
        clock_->advance(1);
        const ui::Rect page = screen->view()->convertRectToView(screen->view()->bounds(), window.get());
        // The pages sit one point apart, as the paging has them.
        EXPECT_NEAR(page.minX(), 0, 1);
        EXPECT_EQ(page.minY(), 0);
        EXPECT_EQ(page.size, size);
        for (ui::Button* button : {screen->keyboardButton().get(), screen->micButton().get(),
                                   screen->settingsButton().get()})
            EXPECT_TRUE(onScreen(*button)) << size.width;
        // The loop starts by expecting the character page, so each turn must end back on it.
        pad->nextButtonClicked();
        clock_->advance(1);
    }
}

TEST_F(IPadOverlayTest, ConversationPagePausesTheEngineAndADragBackResumes)
{
    loadPad();
    pad->previousButtonClicked();
    EXPECT_TRUE(AppController::shared().isMirunPaused());
    // The header refresh that follows reaches the real screen.
    clock_->advance(0.3);

    // Imitates a finger drag: the offset is set directly and the end of scrolling is reported by
    // hand. The overlay must work out the page from the offset and resume the engine without a
    // button click.
    pad->scrollView()->setContentOffset({0, 0});
    pad->scrollViewDidEndDecelerating();
    EXPECT_FALSE(AppController::shared().isMirunPaused());

    pad->previousButtonClicked();
    foundation::LogCapture log;
    pad->nextButtonClicked();
    EXPECT_TRUE(log.contains("] 1"));
}

TEST_F(IPadOverlayTest, KeepsTheAnswerOnTheLabelAndAlwaysIdlesAfterSpeech)
{
    loadPad();
    pad->didStartRecording();
    EXPECT_EQ(pad->statusLabel()->text(), "Please say something");
    pad->didStopRecording();
    // The same answer without texts keeps the phone in state 2 after stopSpeech. Here the state
    // must return to 0 although the label text is still nullopt.
    finishRow(contextAnsweredWith<QueryContext>(answer(std::nullopt, std::nullopt)), pad.get());
    pad->startMainAnimationOfContext(true, nullptr);
    pad->stopSpeech();
    EXPECT_EQ(pad->animationState(), 0);
    EXPECT_EQ(pad->statusLabelText(), std::nullopt);
}

TEST_F(IPadOverlayTest, SheetChoicesGoBackToTheConversationPageAndItsDismissalIsLeftToIt)
{
    loadPad();
    const std::shared_ptr<DetailsViewController>& screen = pad->detailsViewController();
    screen->setQuorvaOverlayState(1);
    pad->showActionSheetForWithNameArrayWithTitle("unused", {"Home", "Work"}, "Message to Ann Lee");
    const auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(ui::Application::shared().visibleAlerts().back());
    ASSERT_TRUE(sheet);
    // On the phone this call hides the sheet; on the iPad it must leave it visible, since the
    // conversation screen has to hear the button itself.
    pad->dissmissActionSheetAnimationIndex(sheet.get(), false, 0);
    EXPECT_TRUE(sheet->isVisible());
    // The screen hears the "Cancel" and ends the action.
    sheet->tapButtonAtIndex(sheet->cancelButtonIndex());
    EXPECT_EQ(screen->quorvaOverlayState(), 0);
}

TEST_F(IPadOverlayTest, ModalControllersAreShownOverTheOverlayWithoutTheStatusBar)
{
    loadPad();
    const auto settings = std::make_shared<ui::ViewController>();
    pad->presentModalWithController(settings);
    EXPECT_EQ(pad->presentedViewController(), settings);
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    pad->dissmissSettings(false);
    // The controller is dismissed without animation, yet the clock is moved on before checking
    // that it has gone.
    clock_->advance(1);
    EXPECT_EQ(pad->presentedViewController(), nullptr);
}

TEST_F(IPadOverlayTest, ScriptedAnimationStopsStatesBeingStored)
{
    loadPad();
    RobotAnimation wave;
    wave.setAnimationName("animateWave");
    // While a scripted animation has been started, didStartRecording must not store its state, so
    // the value stays 0 instead of becoming 1.
    pad->animationStates().animateRobotWithAnimation(wave);
    pad->didStartRecording();
    EXPECT_EQ(pad->animationState(), 0);
}

TEST_F(IPadOverlayTest, RobotButtonAsksTheConversationPageToRecord)
{
    SilentMicrophone microphone;
    loadPad();
    pad->robotButtonClicked();
    pad->operationQueue().waitUntilAllOperationsAreFinished();
    // The queued work may finish before the state changes, so the main run loop is run until
    // recording shows as state 1 or five seconds pass. The recognizer is then checked directly,
    // since the state alone does not prove that it records.
    foundation::RunLoop::main().runUntil([this] { return pad->animationState() == 1; }, 5);
    EXPECT_EQ(pad->animationState(), 1);
    EXPECT_TRUE(pad->detailsViewController()->speechRecognizer()->recording());
}

}  // namespace
}  // namespace quorva::test
