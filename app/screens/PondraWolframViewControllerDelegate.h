#pragma once
// What the conversation screen asks of the page it sits on (the character
// overlay): every animation, status text and page change goes through it; the
// screen never talks to the character itself.

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace quorva {

class Context;
class DisplayObject;

class PondraWolframViewControllerDelegate {
public:
    virtual ~PondraWolframViewControllerDelegate() = default;

    virtual void didStartRecording() = 0;
    virtual void didStopRecording() = 0;
    virtual void didConvertVoiceToText(const std::string& text) = 0;
    // YES with the last row's context when a spoken piece starts; NO with nil
    // when recognition gave nothing.
    virtual void startMainAnimationOfContext(bool start, const std::shared_ptr<Context>& context) = 0;
    virtual void startSpeech() = 0;
    virtual void stopSpeech() = 0;
    virtual void setSpeakingCompleted(bool completed) = 0;
    virtual void forceStoppedAudioPlayback() = 0;
    virtual void displayOnStatusLabelString(const std::string& text) = 0;
    virtual void didFinishLoadingDisplayObject(DisplayObject& row) = 0;
    virtual void makeAnimationIdle() = 0;
    virtual void swipedLeft() = 0;
    virtual void presentModalWithController(const std::shared_ptr<ui::ViewController>& controller) = 0;
    virtual void dissmissSettings(bool animated) = 0;
    virtual void showActionSheetForWithNameArrayWithTitle(const std::string& name,
                                                          const std::vector<std::string>& choices,
                                                          const std::string& title) = 0;
    virtual void dissmissActionSheetAnimationIndex(void* sheet, bool animated, int index) = 0;
};

}  // namespace quorva
