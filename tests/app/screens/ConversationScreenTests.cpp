/*
 * Takes the conversation screen through typed, spoken and picked requests, their answers, the
 * speech that follows and the rows left in the history. Tests act through the screen's methods,
 * taps and notifications, then check the model's rows, the visible alerts and the overlay's list
 * of calls. Setting a row's type to 1 finishes it, so that the next request opens a new row
 * instead of reusing it. The end of a spoken clip is imitated by stopping its player and posting
 * the finish notification, and the recorded calls are cleared where the setup would add its own.
 */
#include "app/answers/Answer.h"
#include "app/dialog/Constants.h"
#include "app/dialog/ContactWrapper.h"
#include "app/dialog/WolframContext.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/Model.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PondraWolframViewController.h"
#include "app/screens/PondraWolframViewControllerDelegate.h"
#include "app/speech/Player.h"
#include "Frameworks/contacts/Person.h"
#include "External/audiokit/output/Wav.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/AlertView.h"
#include "Frameworks/ui/Touch.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/AnswerViewsTestSupport.h"
#include "tests/app/screens/ConversationScreenTestSupport.h"
#include "tests/app/screens/ReferenceDrawing.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "tests/app/screens/TestMicrophones.h"

#include <algorithm>

namespace quorva::test {
namespace {

TEST_F(ConversationScreenTest, LoadShowsTheHintAndHidesTheFadingViews)
{
    load();
    EXPECT_EQ(screen->pleaseClickLabel()->text(), QuorvaViewController::kSupportText);
    EXPECT_FALSE(screen->pleaseClickLabel()->isHidden());
    EXPECT_TRUE(screen->transparentImageView()->isHidden());
    EXPECT_TRUE(screen->maskImageView()->isHidden());
    const std::vector<ui::Color>& colors = screen->transparentImageView()->layer().mask->layer().sublayers.at(0).colors;
    ASSERT_EQ(colors.size(), 4u);
    // The mask's gradient is clear at both ends and opaque between them, so the image fades out at
    // its two edges.
    EXPECT_EQ(std::vector<float>({colors[0].alpha, colors[1].alpha, colors[2].alpha, colors[3].alpha}),
              std::vector<float>({0, 1, 1, 0}));
    EXPECT_EQ(theModel().contextHandler()->delegate(), screen.get());
    EXPECT_TRUE(ui::swipe(*screen->view(), {160, 200}, ui::SwipeDirectionRight));
    // A swipe to the right is what the overlay receives as swipedLeft. As the whole list is
    // compared, loading the screen must not have made a recorded call either.
    EXPECT_EQ(overlay.calls, std::vector<std::string>{"swipedLeft"});
}

TEST_F(ConversationScreenTest, TheFootsButtonsAndTheSplashHaveTheirPictures)
{
    load();
    for (const auto& button : {screen->keyboardButton(), screen->micButton(), screen->settingsButton()})
        EXPECT_NE(button->image(), nullptr) << button->title();
    EXPECT_NE(screen->activeMicrophone()->image(), nullptr);
    EXPECT_NE(screen->splashImageView()->image(), nullptr);
    EXPECT_EQ(screen->view()->subviews().front(), screen->splashImageView()) << "behind the conversation, which "
                                                                               "nothing slides it away from";
}

TEST_F(ConversationScreenTest, OfflineButtonsOnlyAlert)
{
    load(false);
    // Bound by reference, so the size and the last alert read below include those added after this
    // line.
    const auto& alerts = ui::Application::shared().visibleAlerts();
    const std::size_t shownAtLoad = alerts.size();  // the introduction's own, offline
    screen->micButtonClicked();
    screen->keyboardButtonClicked();
    // One alert for each of the two buttons, on top of those shown at load.
    ASSERT_EQ(alerts.size(), shownAtLoad + 2);
    EXPECT_EQ(alerts.back()->title(), "Sorry");
    EXPECT_EQ(alerts.back()->message(), "No Internet Connection");
    EXPECT_TRUE(theModel().displayObjects().empty());
    EXPECT_TRUE(overlay.calls.empty());
    EXPECT_FALSE(screen->pleaseClickLabel()->isHidden());
}

TEST_F(ConversationScreenTest, StartingOfflineShowsTheAlertAtOnce)
{
    Constants::setAlertPresenter(nullptr);  // as at the app's start
    const std::size_t before = ui::Application::shared().visibleAlerts().size();
    load(false);
    const auto& alerts = ui::Application::shared().visibleAlerts();
    // No button is pressed here, so the single new alert has to come from loading the screen
    // itself.
    ASSERT_EQ(alerts.size(), before + 1);
    EXPECT_EQ(alerts.back()->title(), "Sorry");
    EXPECT_EQ(alerts.back()->message(), "No Internet Connection");
}

TEST_F(ConversationScreenTest, StripsBlanks)
{
    // Blanks at both ends go and a run of them inside shrinks to one. A newline at the end counts
    // as a blank, and text made only of blanks becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"  what   is  2+2 ", "what is 2+2"}, {"   ", ""}, {"a\n", "a"}, {"one", "one"}};
    for (const auto& [typed, stripped] : cases)
        EXPECT_EQ(PondraWolframViewController::stripExtraSpaceFromString(typed), stripped) << typed;
}

TEST_F(ConversationScreenTest, ReturnSendsTheTidiedTextAndQuotesTheHeader)
{
    load();
    screen->keyboardButtonClicked();
    ASSERT_EQ(theModel().displayObjects().size(), 1u);
    EXPECT_FALSE(screen->fullScreenButton()->isHidden());
    // 1 stands for a typed question. Automatic recording is held back after one.
    EXPECT_EQ(screen->questionInputType(), 1);
    type("  what   is  2+2 ");
    EXPECT_EQ(row(0)->inputText(), "\"what is 2+2\"");
    EXPECT_TRUE(screen->fullScreenButton()->isHidden());
    // Accepts either outcome: the request may have put a context on the stack already, or it may
    // still be under way with the spinner turning.
    EXPECT_EQ(theModel().contextHandler()->contextStack()->count() > 0 || screen->activityIndicator()->isAnimating(),
              true);
}

TEST_F(ConversationScreenTest, BlanksSendNothingAndKeyboardTwiceLeavesOneRow)
{
    load();
    screen->keyboardButtonClicked();
    screen->keyboardButtonClicked();
    // The first row is still open, so the second click goes on with it instead of adding another.
    EXPECT_EQ(theModel().displayObjects().size(), 1u);
    type("    ");
    // The blanks are stripped to an empty text, and the open row is then taken away rather than
    // left behind unsent.
    EXPECT_TRUE(theModel().displayObjects().empty());
    EXPECT_EQ(theModel().currentDisplayObject(), nullptr);
}

TEST_F(ConversationScreenTest, APickedContactShowsItsNameWhileTheDialogGetsTheContact)
{
    load();
    screen->keyboardButtonClicked();
    row(0)->setDisplayObjectType(1);
    auto contact = std::make_shared<ContactWrapper>(
        std::make_shared<const contacts::Person>(std::string("Ann"), std::string("Lee")), ContactWrapper::kPhoneNumbers);
    screen->displayObjectDidProvideInput(*row(0), foundation::Value(contact));
    ASSERT_EQ(theModel().displayObjects().size(), 2u);
    EXPECT_EQ(row(1)->inputText(), "\"Ann Lee\"");
}

TEST_F(ConversationScreenTest, ScrollingAnEmptyHistoryLogsAndMovesNothing)
{
    load();
    std::vector<std::string> lines;
    const foundation::LogSink previous =
        foundation::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    screen->scrollDisplayToIndex(-1);
    // Put back before the checks: the sink writes to a local vector, and a failing ASSERT leaves
    // the function at once, which would leave a sink pointing at a vector that is gone.
    foundation::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("scrollDisplayToIndex : "), std::string::npos);
    EXPECT_EQ(screen->tView()->contentOffset().y, 0);
}

TEST_F(ConversationScreenTest, FadeFollowsTheOffset)
{
    // Here d is the first argument less the second. Between -390 and -380 the values follow (-380
    // - d) / 10, so -389 gives 0.9 and -381 gives 0.1. At both ends the factor is back at 1, and
    // the two last cases guard those edges.
    const std::pair<int, float> cases[] = {{-389, 0.9f}, {-385, 0.5f}, {-381, 0.1f}, {-390, 1.0f}, {-380, 1.0f}};
    for (const auto& [d, factor] : cases)
        EXPECT_FLOAT_EQ(PondraWolframViewController::fetchAlpha(d + 100, 100), factor) << d;
}

TEST_F(ConversationScreenTest, PiecesPlayInOrderAndSpeechEndsAfterTheLast)
{
    load();
    screen->keyboardButtonClicked();
    overlay.calls.clear();
    screen->setNumberOfTextsToBeSpokenOut(3);
    for (int piece = 0; piece < 3; ++piece)
        screen->didReceiveResponseFromTTS(clip());
    // The piece being played stays at the front of the queue until it ends, so all three are
    // counted although the first has started.
    EXPECT_EQ(screen->audioPlayerQueue().size(), 3u);
    for (int piece = 0; piece < 3; ++piece) {
        Player* playing = screen->player().get();
        EXPECT_EQ(playing, screen->audioPlayerQueue().front().get());
        playing->stopPlayBack();
        foundation::NotificationCenter::defaultCenter().post(Player::kPlaybackDidFinishNotification, playing);
    }
    // The first start comes when the first clip arrives, the other two when the end of one piece
    // starts the next. After the third end nothing is left to play, so the status text returns and
    // then the speech is stopped, in that order.
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"startMainAnimation YES nil", "startMainAnimation YES nil",
                                                       "startMainAnimation YES nil",
                                                       "status Touch me to ask your question", "stopSpeech"}));
    EXPECT_EQ(screen->numberOfTextsToBeSpokenOut(), 0);
}

// New speech empties the queue while the last piece still plays: its pieces
// start when that piece ends instead of waiting forever.
TEST_F(ConversationScreenTest, SpeechThatComesWhileAPieceStillPlaysFollowsIt)
{
    load();
    screen->setNumberOfTextsToBeSpokenOut(1);
    screen->didReceiveResponseFromTTS(clip());
    // A shared pointer, because the queue is emptied below while this player is still needed to
    // post its own end.
    const std::shared_ptr<Player> first = screen->player();
    ASSERT_TRUE(first && first->isPlaying());
    // The last argument says that the message is spoken, so new speech is on its way. This call
    // empties the queue but leaves the first piece playing.
    screen->didFinishAllContextsDisplayMessageSpeakOut(true, std::string("Done."), true);
    screen->setNumberOfTextsToBeSpokenOut(1);
    screen->didReceiveResponseFromTTS(clip());
    ASSERT_EQ(screen->audioPlayerQueue().size(), 1u);
    const std::shared_ptr<Player> next = screen->audioPlayerQueue().front();
    EXPECT_FALSE(next->isPlaying());
    overlay.calls.clear();

    first->stopPlayBack();
    foundation::NotificationCenter::defaultCenter().post(Player::kPlaybackDidFinishNotification, first.get());
    EXPECT_EQ(screen->player(), next);
    EXPECT_TRUE(next->isPlaying());
    // The count of awaited pieces is down to 0 while the last one still plays, so 0 alone does not
    // mean that the speech is over.
    EXPECT_EQ(screen->numberOfTextsToBeSpokenOut(), 0);
    // One start and nothing else: the end of the first piece must not be taken for the end of the
    // speech, which would add a status text and stopSpeech.
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"startMainAnimation YES nil"}));

    next->stopPlayBack();
    foundation::NotificationCenter::defaultCenter().post(Player::kPlaybackDidFinishNotification, next.get());
    EXPECT_TRUE(screen->audioPlayerQueue().empty());
    EXPECT_EQ(overlay.calls.back(), "stopSpeech");
}

TEST_F(ConversationScreenTest, AMissingClipEndsSpeechInsteadOfWaitingForever)
{
    load();
    screen->setNumberOfTextsToBeSpokenOut(3);
    // Three pieces are awaited and the first brings no sound. The count drops from 3 to 0 at once,
    // without waiting for the two others.
    screen->didReceiveResponseFromTTS(std::nullopt);
    EXPECT_EQ(screen->numberOfTextsToBeSpokenOut(), 0);
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"status Touch me to ask your question", "stopSpeech"}));
}

TEST_F(ConversationScreenTest, SettingsAreShownOverTheConversationAndClosedByTheScreen)
{
    load();
    ui::tapView(*screen->settingsButton());
    EXPECT_EQ(screen->quorvaOverlayState(), 1);
    screen->doneWithModalViewController();
    EXPECT_EQ(screen->quorvaOverlayState(), 0);
    // The screen neither shows nor closes the settings itself: both steps go through the overlay,
    // while the screen keeps its overlay state in step.
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"present SettingsViewController", "dissmissSettings"}));
}


TEST_F(ConversationScreenTest, RecognisedWordsMakeAQuotedRowAndNothingHeardEndsQuietly)
{
    load();
    screen->didRecognizeResponse(std::nullopt);
    EXPECT_TRUE(theModel().displayObjects().empty());
    EXPECT_TRUE(screen->activityIndicator()->isHidden());
    screen->didRecognizeResponse(std::string("tell me a joke"));
    ASSERT_EQ(theModel().displayObjects().size(), 1u);
    EXPECT_EQ(row(0)->inputText(), "\"tell me a joke\"");
    // Just the first two calls and their order are fixed, so whatever the request adds after them
    // does not matter here.
    EXPECT_EQ(overlay.calls.at(0), "startMainAnimation NO nil");
    EXPECT_EQ(overlay.calls.at(1), "didConvertVoiceToText tell me a joke");
}

TEST_F(ConversationScreenTest, TheEndOfRecordingBeepsAndShowsTheSpinner)
{
    load();
    screen->speechStopRecording();
    ASSERT_NE(screen->startEndRecordingSoundPlayer(), nullptr) << "the bundle's end1.mp3";
    // The active microphone is made invisible through its alpha, so a check of isHidden() would
    // not tell whether it went away.
    EXPECT_EQ(screen->activeMicrophone()->alpha(), 0);
    EXPECT_FALSE(screen->activityIndicator()->isHidden());
    EXPECT_EQ(overlay.calls, std::vector<std::string>{"didStopRecording"});
}

TEST_F(ConversationScreenTest, AFollowUpIsShownAndMarksTheScreenAsAsking)
{
    load();
    screen->keyboardButtonClicked();
    overlay.calls.clear();
    std::vector<std::string> lines;
    const foundation::LogSink previous =
        foundation::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    screen->didFindContextRequiresInput(std::make_shared<ChoosingContext>(ViewControllerChoice::genericActions(),
                                                                          std::string("Which one?")),
                                        true);
    foundation::setLogSink(previous);
    // 1 means that the screen waits for the answer to a follow-up. The final message below sets it
    // back to 0.
    EXPECT_EQ(screen->quorvaDisplayState(), 1);
    EXPECT_NE(std::find(overlay.calls.begin(), overlay.calls.end(), "status Which one?"), overlay.calls.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Message string of subcontext :; Which one?"), lines.end());
    screen->didFinishAllContextsDisplayMessageSpeakOut(true, std::string("Done."), false);
    EXPECT_EQ(screen->quorvaDisplayState(), 0);
    EXPECT_NE(std::find(overlay.calls.begin(), overlay.calls.end(), "status Touch me to ask your question"),
              overlay.calls.end());
}

TEST_F(ConversationScreenTest, TheSeventhFinishedRowDropsTheOldest)
{
    load(true, {{"MAXHISTORYCOUNT", 6}});
    for (int request = 0; request < 7; ++request) {
        screen->keyboardButtonClicked();
        row(theModel().displayObjects().size() - 1)->setDisplayObjectType(1);
    }
    // Seven finished rows stand although the limit is 6: opening a row does not trim the history.
    // That waits until a row reports that its content has changed.
    ASSERT_EQ(theModel().displayObjects().size(), 7u);
    const std::shared_ptr<DisplayObject> newest = row(6);
    screen->displayObjectDidChangeContent(*newest);
    ASSERT_EQ(theModel().displayObjects().size(), 6u);
    // The oldest row fell off the front and the others moved up by one, so the row that was at 6
    // is now at 5.
    EXPECT_EQ(row(5), newest);
    EXPECT_TRUE(screen->finishedLoadingCell());
}

TEST_F(ConversationScreenTest, AnInputLeftOutOfItsFollowUpGetsAFreshRow)
{
    load();
    screen->keyboardButtonClicked();
    row(0)->setDisplayObjectType(1);
    screen->keyboardButtonClicked();
    screen->queryFoundOutOfContext(std::string("play music"));
    // The second row was still open, so the total stays at two: the empty row does not remain
    // beside the one that carries the words.
    ASSERT_EQ(theModel().displayObjects().size(), 2u);
    EXPECT_EQ(row(1)->inputText(), "\"play music\"");
    EXPECT_EQ(theModel().currentDisplayObject(), row(1));
}

TEST_F(ConversationScreenTest, AutomaticRecordingWaitsForItsConditions)
{
    load(true, {{"InteractionAutomatic", false}});
    EXPECT_FALSE(screen->startAutomaticRecording());
    load(true, {{"InteractionAutomatic", true}});
    // From here one obstacle at a time is set and then cleared again, so each refusal has a single
    // cause: an open overlay, speech still awaited, a typed question.
    screen->setQuorvaOverlayState(1);
    EXPECT_FALSE(screen->startAutomaticRecording());
    screen->setQuorvaOverlayState(0);
    screen->setNumberOfTextsToBeSpokenOut(2);
    EXPECT_FALSE(screen->startAutomaticRecording());
    screen->setNumberOfTextsToBeSpokenOut(0);
    screen->keyboardButtonClicked();  // a typed request is not followed by recording
    EXPECT_FALSE(screen->startAutomaticRecording());
    // The refusals come before a recognizer is made, unlike a recording that is started and then
    // fails.
    EXPECT_EQ(screen->speechRecognizer(), nullptr);
}

// Whichever way the recording starts, a recorder that cannot hear ends the
// request at once: the character idles and an alert says why.
TEST_F(ConversationScreenTest, ARecordingThatCannotHearEndsTheRequestWithAnAlert)
{
    // Lives for the whole test, so that both ways of starting meet the same lack of a microphone.
    MissingMicrophone microphone;
    for (const bool automatic : {false, true}) {
        load(true, {{"KeyBoardInputAllowed", true}, {"InteractionAutomatic", true}});
        overlay.calls.clear();
        if (automatic)
            EXPECT_FALSE(screen->startAutomaticRecording());
        else
            screen->micButtonClicked();
        // The recognizer must exist, which shows that a recording was really tried and not refused
        // beforehand.
        ASSERT_NE(screen->speechRecognizer(), nullptr) << automatic;
        EXPECT_FALSE(screen->speechRecognizer()->recording()) << automatic;
        EXPECT_EQ(overlay.calls.back(), "startMainAnimation NO nil") << automatic;
        EXPECT_FLOAT_EQ(screen->activeMicrophone()->alpha(), 0) << automatic;
        ASSERT_EQ(ui::Application::shared().visibleAlerts().size(), 1u) << automatic;
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // message and leaves the reason after it open.
        EXPECT_EQ(ui::Application::shared().visibleAlerts()[0]->message().rfind("Cannot record: ", 0), 0u);
        // Closes the alert, so that the second round can again expect exactly one.
        ui::Application::shared().visibleAlerts()[0]->tapButtonAtIndex(0);
    }
}

TEST_F(ConversationScreenTest, AConversationOfThreeRowsMatchesItsReference)
{
    load();
    // A typed question with its chat answer.
    screen->keyboardButtonClicked();
    // The answer is made by hand and given to the screen directly, so the picture does not depend
    // on what a request would bring back.
    auto answer = std::make_shared<Answer>(Answer::chatBotAPI);
    answer->setAnswerString("Hello! I am doing well, thank you for asking.");
    auto chat = contextAnsweredWith<WolframContext>(answer);
    // Already in quotes, because the text is set without going through the sending step that would
    // add them.
    row(0)->headerView()->headerTextView()->setText("\"how are you\"");
    row(0)->inputReceived();
    screen->didFindMainContext(chat);
    row(0)->refreshDisplayCell();
    row(0)->setDisplayObjectType(1);
    // A follow-up question.
    screen->keyboardButtonClicked();
    row(1)->setInputText("\"send a message\"");
    row(1)->inputReceived();
    screen->didFindMainContext(std::make_shared<ChoosingContext>());
    screen->didFindContextRequiresInput(
        std::make_shared<ChoosingContext>(ViewControllerChoice::genericActions(), std::string("Whom shall I write to?")),
        true);
    row(1)->setDisplayObjectType(1);
    // A picked contact.
    auto contact = std::make_shared<ContactWrapper>(
        std::make_shared<const contacts::Person>(std::string("Ann"), std::string("Lee")), ContactWrapper::kPhoneNumbers);
    screen->displayObjectDidProvideInput(*row(1), foundation::Value(contact));
    ASSERT_EQ(theModel().displayObjects().size(), 3u);
    // Adding rows may have scrolled the list, so it goes back to the top. The layout is then
    // brought up to date before anything is measured or drawn.
    screen->tView()->setContentOffset({0, 0});
    screen->view()->layoutIfNeeded();
    EXPECT_EQ(screen->tView()->rectForHeaderInSection(0).height(), PondraWolframViewController::kHeaderHeight);
    EXPECT_EQ(screen->tView()->footerViewForSection(0)->frame().width(), PondraWolframViewController::kFooterWidth);
    expectMatchesReference(*screen->view(), "conversation-three-rows");
}

TEST_F(ConversationScreenTest, TheCharactersTouchReachesTheMicrophoneOnlyOnTheMainLoop)
{
    // Offline on purpose: the alert shown when the microphone is pressed is the visible sign that
    // the call has arrived.
    load(false);
    const std::size_t alertsBefore = ui::Application::shared().visibleAlerts().size();
    screen->startRecordingInMainThread();
    // Nothing may happen before the run loop turns, since the call only leaves work for the main
    // loop.
    EXPECT_EQ(ui::Application::shared().visibleAlerts().size(), alertsBefore);
    foundation::RunLoop::main().runFor(0.01);
    EXPECT_EQ(ui::Application::shared().visibleAlerts().size(), alertsBefore + 1);  // offline: the microphone's alert
}

TEST_F(ConversationScreenTest, NoNetworkOnlyHidesTheSpinner)
{
    load();
    screen->pretendBusy();
    foundation::NotificationCenter::defaultCenter().post("NO_NETWORK_AVAILABLE_NOTIFICATION");
    EXPECT_TRUE(screen->activityIndicator()->isHidden());
    // Empty over both steps: neither pretendBusy nor the notification says anything to the
    // overlay.
    EXPECT_TRUE(overlay.calls.empty());
}

TEST_F(ConversationScreenTest, TappedWordsStartAnEditableRowAndTheOldRowStays)
{
    load();
    screen->keyboardButtonClicked();
    type("what is the time");
    row(0)->setDisplayObjectType(1);
    screen->didResolveInput("what is the time now");
    // The resolved words replace the quoted ones, without quotes, even though the row is already
    // finished.
    EXPECT_EQ(row(0)->inputText(), "what is the time now");
    screen->displayObjectDidSelectText(*row(0), "what is the time now");
    ASSERT_EQ(theModel().displayObjects().size(), 2u);
    EXPECT_EQ(row(0)->inputText(), "what is the time now");
    EXPECT_EQ(row(1)->inputText(), "what is the time now");
    // The tapped words count as typed input, so the new row can be edited like one opened with the
    // keyboard button.
    EXPECT_EQ(screen->questionInputType(), 1);
}

TEST_F(ConversationScreenTest, SilentSpeechShowsOnlyUnspokenFinalMessages)
{
    load(true, {{"SPEAKENTIRERESULT", 0}});
    screen->keyboardButtonClicked();
    overlay.calls.clear();
    // With SPEAKENTIRERESULT at 0 the text is offered for speech, but no piece is awaited and the
    // count stays at 0.
    screen->hasTextReadyToBeSpokenVoiceData(std::string("Paris."), std::nullopt);
    screen->didFinishAllContextsDisplayMessageSpeakOut(true, std::string("Done."), true);
    EXPECT_EQ(screen->numberOfTextsToBeSpokenOut(), 0);
    EXPECT_TRUE(std::find(overlay.calls.begin(), overlay.calls.end(), "status Touch me to ask your question") ==
                overlay.calls.end());
    // The same message, now marked as not spoken. This time the status text has to appear, as no
    // end of speech will bring it.
    screen->didFinishAllContextsDisplayMessageSpeakOut(true, std::string("Done."), false);
    EXPECT_NE(std::find(overlay.calls.begin(), overlay.calls.end(), "status Touch me to ask your question"),
              overlay.calls.end());
}

TEST_F(ConversationScreenTest, CutSpeechHearsNothingMoreFromItsPlayers)
{
    load();
    screen->setNumberOfTextsToBeSpokenOut(2);
    screen->didReceiveResponseFromTTS(clip());
    screen->didReceiveResponseFromTTS(clip());
    Player* dropped = screen->audioPlayerQueue().back().get();
    // Keeps the player alive once the queue lets go of it, so the raw pointer posted below still
    // refers to an object and not to an address that may be reused.
    const std::shared_ptr<Player> keep = screen->audioPlayerQueue().back();
    screen->stopAudioPlayback();
    overlay.calls.clear();
    foundation::NotificationCenter::defaultCenter().post(Player::kPlaybackDidFinishNotification, dropped);
    // A player that was still listened to would start the next piece or end the speech here, and
    // either would leave a call in the list.
    EXPECT_TRUE(overlay.calls.empty());
    EXPECT_TRUE(screen->audioPlayerQueue().empty());
}

}  // namespace
}  // namespace quorva::test
