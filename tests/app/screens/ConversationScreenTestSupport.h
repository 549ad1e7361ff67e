/*
 * Provides the shared base of the conversation screen tests. A test calls load() first, with the
 * network state and defaults it needs, because the fixture loads nothing by itself and its helpers
 * read the model made there. The screen then reports to the overlay double, which turns the calls
 * it records into strings in order of arrival, so a test can compare a whole sequence at once.
 */
#pragma once
// The conversation screen loaded over a test model, with a double of the
// overlay it sits on that writes down what it is asked.

#include "app/dialog/Model.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PondraWolframViewController.h"
#include "app/screens/PondraWolframViewControllerDelegate.h"
#include "External/audiokit/output/Wav.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace quorva::test {

// The overlay's part, written down as it is asked.
class RecordingOverlay final : public PondraWolframViewControllerDelegate {
public:
    void didStartRecording() override { calls.push_back("didStartRecording"); }
    void didStopRecording() override { calls.push_back("didStopRecording"); }
    void didConvertVoiceToText(const std::string& text) override { calls.push_back("didConvertVoiceToText " + text); }
    void startMainAnimationOfContext(bool start, const std::shared_ptr<Context>& context) override
    {
        // A start without a context reads "startMainAnimation YES nil" and a stop with one reads
        // "startMainAnimation NO context".
        calls.push_back(std::string("startMainAnimation ") + (start ? "YES" : "NO") + (context ? " context" : " nil"));
    }
    // Not recorded, like setSpeakingCompleted and forceStoppedAudioPlayback below, so tests that
    // compare the complete list do not depend on these calls.
    void startSpeech() override {}
    void stopSpeech() override { calls.push_back("stopSpeech"); }
    void setSpeakingCompleted(bool) override {}
    void forceStoppedAudioPlayback() override {}
    void displayOnStatusLabelString(const std::string& text) override { calls.push_back("status " + text); }
    void didFinishLoadingDisplayObject(DisplayObject&) override { calls.push_back("didFinishLoadingDisplayObject"); }
    void makeAnimationIdle() override { calls.push_back("makeAnimationIdle"); }
    void swipedLeft() override { calls.push_back("swipedLeft"); }
    void presentModalWithController(const std::shared_ptr<ui::ViewController>& controller) override
    {
        calls.push_back("present " + controller->className());
        // Holds on to the controller, so it outlives the call and a test can work with it.
        presented = controller;
    }
    void dissmissSettings(bool) override { calls.push_back("dissmissSettings"); }
    void showActionSheetForWithNameArrayWithTitle(const std::string& name, const std::vector<std::string>& choices,
                                                  const std::string& title) override
    {
        // Title "T", name "n" and choices "a" and "b" are written as "sheet T for n: a b".
        std::string shown = "sheet " + title + " for " + name + ":";
        for (const std::string& choice : choices)
            shown += " " + choice;
        calls.push_back(shown);
    }
    void dissmissActionSheetAnimationIndex(void*, bool, int index) override
    {
        calls.push_back("dissmissActionSheet " + std::to_string(index));
    }

    std::vector<std::string> calls;
    std::shared_ptr<ui::ViewController> presented;
};

class ConversationScreenTest : public ScreensTest {
protected:
    // A screen loaded again replaces the earlier one and its model.
    void load(bool online = true, const foundation::Dictionary& defaults = {{"SPEAKENTIRERESULT", 1}})
    {
        screen.reset();
        // Needed before the next line: make_unique would otherwise build the new model while the
        // old one still exists.
        model.reset();
        model = std::make_unique<TemporaryModel>(online, defaults);
        screen = makeScreen();
        // Set before view() loads the screen, so that calls made during loading are recorded too.
        screen->setDelegate(&overlay);
        screen->view();
        screen->stopIntro();
    }
    // Virtual so that a derived fixture can have load() set up a subclass of the screen.
    virtual std::shared_ptr<PondraWolframViewController> makeScreen()
    {
        return std::make_shared<PondraWolframViewController>();
    }
    void TearDown() override
    {
        screen.reset();
        model.reset();
        ScreensTest::TearDown();
    }
    // The first star opens the unique_ptr and the second asks the TemporaryModel for its model.
    // Before load() the pointer is null and this must not be called.
    Model& theModel() { return **model; }
    std::shared_ptr<DisplayObject> row(std::size_t index)
    {
        // An index past the end throws from at(), and a row of another type comes back as null.
        return std::dynamic_pointer_cast<DisplayObject>(theModel().displayObjects().at(index));
    }
    // Types into the current row's header as the keyboard would, ending with return.
    void type(const std::string& text)
    {
        // Needs at least one row: with none, size() - 1 wraps to the largest index and at()
        // throws.
        ui::TextView& header = *row(theModel().displayObjects().size() - 1)->headerView()->headerTextView();
        header.setText(text);
        header.becomeFirstResponder();
        header.insertText("\n");
    }
    static foundation::Data clip()
    {
        // One channel of 8000 samples at 8000 per second makes a clip of one second, so a piece is
        // still playing when the next statement runs.
        return audiokit::EncodeWav(std::vector<float>(8000, 0.2f), 1, 8000, audiokit::SampleEncoding::Pcm16);
    }

    std::unique_ptr<TemporaryModel> model;
    RecordingOverlay overlay;
    // Declared last, so even without TearDown the screen is destroyed before the overlay it calls
    // and the model it was loaded over.
    std::shared_ptr<PondraWolframViewController> screen;
};

}  // namespace quorva::test
