#pragma once
// The terminal as the phone: the conversation screen runs headless in the
// phone's window, typed lines are typed into it, lines beginning with "/" are
// touches, and what the screen shows is printed (row headers and texts,
// status texts, alerts, a place's page over the conversation, the addresses
// handed to the system to open) and, after each step, written as a numbered
// PNG.
// Until the character's overlay exists, the host is the screen's page: it
// prints the animation requests and presents what it is asked to.

#include "app/screens/PondraWolframViewControllerDelegate.h"

#include <cstdio>
#include <map>
#include <memory>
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
    // Loads the screen in the window (the app model must be made).
    void start();
    // One line of the user: typed words or a "/" command.
    void handleLine(const std::string& line);

    void didStartRecording() override;
    void didStopRecording() override;
    void didConvertVoiceToText(const std::string& text) override;
    void startMainAnimationOfContext(bool start, const std::shared_ptr<Context>& context) override;
    void startSpeech() override {}
    void stopSpeech() override;
    void setSpeakingCompleted(bool) override {}
    void forceStoppedAudioPlayback() override {}
    void displayOnStatusLabelString(const std::string& text) override;
    void didFinishLoadingDisplayObject(DisplayObject&) override {}
    void makeAnimationIdle() override {}
    void swipedLeft() override;
    void presentModalWithController(const std::shared_ptr<ui::ViewController>& controller) override;
    void dissmissSettings(bool animated) override;
    void showActionSheetForWithNameArrayWithTitle(const std::string&, const std::vector<std::string>&,
                                                  const std::string&) override
    {
    }
    void dissmissActionSheetAnimationIndex(void*, bool, int) override {}

private:
    void type(const std::string& text);
    void command(const std::string& line);
    bool tapNamed(const std::string& name);
    bool tapRow(int number);
    bool tapPin(int number);
    // Runs the main loop until the dialog has settled, no animation runs and
    // no transfer is under way (pictures, a place's details),
    // then prints and pictures the screen.
    void endStep();
    // A recording still running once the longest recording is over is ended
    // by a second press of the microphone, as the user would.
    void endRecording();
    void printScreen();
    void printPage();
    void printOpenedAddresses();
    void writePicture();
    void say(const char* label, const std::string& text);

    std::FILE* out_;
    std::string screensDir_;
    int pictures_ = 0;
    double longestRecording_ = 0;
    // From the start of a recording until its words, or nothing, came back.
    bool awaitingVoice_ = false;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<PondraWolframViewController> screen_;
    std::vector<std::string> shownRows_;
    std::vector<const void*> shownAlerts_;
    // The screen's own views, so that a page laid over them stands out.
    std::vector<const ui::View*> ownViews_;
    // The page over the conversation as last printed; empty when none.
    std::string shownPage_;
    std::size_t printedAddresses_ = 0;
};

}  // namespace quorva
