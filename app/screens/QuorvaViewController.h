#pragma once
// What the phone and tablet conversation screens share: the dialog and overlay
// states, the hint label shown until the user first asks something, and the
// start-up introduction while it runs.

#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/ViewController.h"

#include <memory>
#include <string>

namespace quorva {

class IntroductionFactory;

class QuorvaViewController : public ui::ViewController {
public:
    static constexpr const char* kSupportText =
        "Please touch the face to speak or use the keyboard to type out your question. Swipe the screen to the "
        "left to return to the robot view.";

    using ui::ViewController::ViewController;
    ~QuorvaViewController() override;

    // 1 while a follow-up question waits for the user's answer.
    int quorvaDisplayState() const { return quorvaDisplayState_; }
    void setQuorvaDisplayState(int state) { quorvaDisplayState_ = state; }
    // 1 while something is shown over the conversation; recording never
    // restarts by itself then.
    int quorvaOverlayState() const { return quorvaOverlayState_; }
    void setQuorvaOverlayState(int state) { quorvaOverlayState_ = state; }
    // Audio pieces of the text being spoken that have not started yet.
    int numberOfTextsToBeSpokenOut() const { return numberOfTextsToBeSpokenOut_; }
    void setNumberOfTextsToBeSpokenOut(int count) { numberOfTextsToBeSpokenOut_ = count; }
    // The body and subject of a message or mail between the action's
    // notification and its composer or sheet choice.
    const std::string& contentOfMessageOrMailString() const { return contentOfMessageOrMailString_; }
    void setContentOfMessageOrMailString(std::string content) { contentOfMessageOrMailString_ = std::move(content); }
    const std::string& titleForMail() const { return titleForMail_; }
    void setTitleForMail(std::string title) { titleForMail_ = std::move(title); }
    const std::shared_ptr<ui::Label>& pleaseClickLabel() const { return pleaseClickLabel_; }
    const std::shared_ptr<IntroductionFactory>& introductionFactory() const { return introductionFactory_; }

    void viewDidLoad() override;
    void displaySupportLabel(bool show);
    void stopIntro();
    bool prefersStatusBarHidden() const override { return true; }
    virtual void mailToEmailaddress(const std::string&) {}
    virtual void messageNumber(const std::string&) {}

protected:
    void setPleaseClickLabel(std::shared_ptr<ui::Label> label) { pleaseClickLabel_ = std::move(label); }

private:
    int quorvaDisplayState_ = 0;
    int quorvaOverlayState_ = 0;
    int numberOfTextsToBeSpokenOut_ = 0;
    std::string contentOfMessageOrMailString_;
    std::string titleForMail_;
    std::shared_ptr<ui::Label> pleaseClickLabel_;
    std::shared_ptr<IntroductionFactory> introductionFactory_;
};

}  // namespace quorva
