#pragma once
// The terminal as the phone: the conversation screen runs headless in the
// phone's window, typed lines are typed into it, lines beginning with "/" are
// touches, and what the screen shows is printed (row headers and texts,
// status texts, alerts and sheets, screens shown over it, a place's page
// laid over it, addresses opened, items sent to the outbox) and, after each
// step, written as a numbered PNG.
// The character's overlay is the screen, over a plain backdrop or, with the
// engine, over the GL view the engine draws the character in: the host
// listens in on what the conversation screen tells the overlay, prints it and
// hands it on, and prints the overlay's messages to the character as the
// engine takes them.

#include "app/screens/UserActionOverlayViewController.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/Application.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class View;
class Window;
}

namespace quorva {

class PondraWolframViewController;

class ScreenHost final : public PondraWolframViewControllerDelegate {
public:
    // screensDir empty: no pictures are written.
    ScreenHost(std::FILE* out, std::string screensDir);
    ~ScreenHost() override;
    ScreenHost(const ScreenHost&) = delete;
    ScreenHost& operator=(const ScreenHost&) = delete;

    // Answers false with a message when the pictures' folder cannot be written.
    bool prepare(std::string& error);
    // The longest a voice recording lasts before the host presses the
    // microphone again to end it: the spoken file's length and some silence.
    void setLongestRecording(double seconds) { longestRecording_ = seconds; }
    // Every piece of speech the screen plays is written to
    // "<stem>-answer-<n>.wav" (or .mp3).
    void speakAnswersInto(std::string stem) { spokenStem_ = std::move(stem); }
    // Loads the screen in a window of its own (the app model must be made),
    // or takes the window the shell's launch made, whose GL view carries the
    // overlay the overlay maker (installOverlayMaker) made.
    void start(std::shared_ptr<ui::Window> launchedWindow = nullptr);
    // One line of the user: typed words or a "/" command.
    void handleLine(const std::string& line);
    PondraWolframViewController& screen() const { return *screen_; }

    void didStartRecording() override;
    void didStopRecording() override;
    void didConvertVoiceToText(const std::string& text) override;
    void startMainAnimationOfContext(bool start, const std::shared_ptr<Context>& context) override;
    void startSpeech() override { overlay_->startSpeech(); }
    void stopSpeech() override;
    void setSpeakingCompleted(bool completed) override { overlay_->setSpeakingCompleted(completed); }
    void forceStoppedAudioPlayback() override { overlay_->forceStoppedAudioPlayback(); }
    void displayOnStatusLabelString(const std::string& text) override;
    void didFinishLoadingDisplayObject(DisplayObject& row) override { overlay_->didFinishLoadingDisplayObject(row); }
    void makeAnimationIdle() override { overlay_->makeAnimationIdle(); }
    void swipedLeft() override;
    void presentModalWithController(const std::shared_ptr<ui::ViewController>& controller) override;
    void dissmissSettings(bool animated) override;
    void showActionSheetForWithNameArrayWithTitle(const std::string& name, const std::vector<std::string>& choices,
                                                  const std::string& title) override
    {
        overlay_->showActionSheetForWithNameArrayWithTitle(name, choices, title);
    }
    void dissmissActionSheetAnimationIndex(void* sheet, bool animated, int index) override
    {
        overlay_->dissmissActionSheetAnimationIndex(sheet, animated, index);
    }

private:
    void type(const std::string& text);
    void command(const std::string& line);
    bool tapNamed(const std::string& name);
    bool tapRow(int number);
    bool rotate(ui::InterfaceOrientation orientation);
    bool moveFinger(const std::vector<ui::Point>& points);
    bool tapPin(int number);
    // Runs the main loop until the dialog has settled, the answer has been
    // spoken, no animation runs and no transfer is under way (pictures, a
    // place's details), then prints and pictures the screen.
    void endStep();
    // A recording still running once the longest recording is over is ended
    // by a second press of the microphone, as the user would.
    void endRecording();
    // Words may still come: a recording runs or was handed to recognition.
    // A recording dropped unheard (the keyboard or the settings pressed
    // while it ran) ends the wait.
    bool voicePending() const;
    bool speaking() const;
    void writeSpokenPiece();
    void printScreen();
    void printOverlay();
    // What shows over the conversation: a screen presented over it or over
    // the overlay, or the tablet's popover.
    std::shared_ptr<ui::ViewController> shownOverConversation() const;
    void showConversationPage();
    // A place's page laid over the conversation or the overlay by hand (not
    // presented): its texts, the first as its name.
    void printPlacePage();
    ui::View* placePageOver(ui::ViewController& screen) const;
    // The overlay, then the conversation screen under it.
    std::array<ui::ViewController*, 2> screens() const;
    void writePicture();
    void say(const char* label, const std::string& text);

    std::FILE* out_;
    std::string screensDir_;
    int pictures_ = 0;
    double longestRecording_ = 0;
    std::string spokenStem_;
    int spokenPieces_ = 0;
    // From the start of a recording until its words, or nothing, came back.
    bool awaitingVoice_ = false;
    // The overlay's page at the last step.
    int shownPage_ = 0;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<UserActionOverlayViewController> overlay_;
    std::shared_ptr<PondraWolframViewController> screen_;
    std::vector<std::string> shownRows_;
    std::vector<const void*> shownAlerts_;
    const void* shownController_ = nullptr;
    std::size_t shownURLs_ = 0;
    std::size_t shownMovies_ = 0;
    foundation::NotificationCenter::ObserverToken outboxToken_;
    foundation::NotificationCenter::ObserverToken movieEndToken_;
    // The screens' own views, so that a page laid over them stands out.
    std::vector<const ui::View*> ownViews_;
    // The place's page as last printed; empty when none.
    std::string shownPlacePage_;
};

}  // namespace quorva
