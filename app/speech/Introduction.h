#pragma once
// One sentence of the start-up introduction: its speech is fetched piece by
// piece, joined, played with a Player, and an animation from its group is
// shown on the character overlay while it plays. Main thread only.

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/Value.h"
#include "app/speech/TTSEngine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class Introduction;
class Player;
class RobotAnimation;

class IntroductionDelegate {
public:
    virtual ~IntroductionDelegate() = default;
    // The sentence's audio is complete.
    virtual void finishedTTS(Introduction& introduction) = 0;
    // The sentence has been spoken (or could not be).
    virtual void finishedPlayer(Introduction& introduction) = 0;
};

class Introduction final : public ITTSCompletionDelegate, public std::enable_shared_from_this<Introduction> {
public:
    Introduction() = default;
    ~Introduction() override;
    Introduction(const Introduction&) = delete;
    Introduction& operator=(const Introduction&) = delete;

    // Fetches the sentence's audio; nothing without a sentence.
    void startTTS();
    void createTTSEngine(std::optional<std::string> language);
    void didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip) override;
    void playIntroduction();
    void createAudioPlayerWithData(const foundation::Data& data);
    void audioDidFinishPlaying(const foundation::Notification& notification);
    void stopIntroduction();

    const std::optional<std::string>& introductionString() const { return introductionString_; }
    void setIntroductionString(std::optional<std::string> text) { introductionString_ = std::move(text); }
    const std::optional<std::string>& animationPlistNameString() const { return animationPlistNameString_; }
    void setAnimationPlistNameString(std::optional<std::string> name) { animationPlistNameString_ = std::move(name); }
    IntroductionDelegate* delegate() const { return delegate_; }
    void setDelegate(IntroductionDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<Introduction>& nextIntroduction() const { return nextIntroduction_; }
    void setNextIntroduction(std::shared_ptr<Introduction> next) { nextIntroduction_ = std::move(next); }
    std::shared_ptr<Introduction> prevIntroduction() const { return prevIntroduction_.lock(); }
    void setPrevIntroduction(const std::shared_ptr<Introduction>& previous) { prevIntroduction_ = previous; }
    int noOfVoiceData() const { return noOfVoiceData_; }
    const foundation::Data& introVoiceMutableData() const { return introVoiceMutableData_; }
    const std::shared_ptr<Player>& introPlayer() const { return introPlayer_; }
    const std::shared_ptr<RobotAnimation>& introAnimation() const { return introAnimation_; }

private:
    void stopObservingPlayer();

    std::optional<std::string> introductionString_;
    IntroductionDelegate* delegate_ = nullptr;
    std::shared_ptr<Player> introPlayer_;
    std::unique_ptr<TTSEngine> introTTSEngine_;
    int noOfVoiceData_ = 0;
    std::vector<foundation::Data> introVoiceMutableArray_;
    foundation::Data introVoiceMutableData_;
    std::optional<std::string> animationPlistNameString_;
    std::shared_ptr<Introduction> nextIntroduction_;
    std::weak_ptr<Introduction> prevIntroduction_;  // weak: the chain owns forwards
    std::shared_ptr<RobotAnimation> introAnimation_;
    foundation::NotificationCenter::ObserverToken playerObserver_;
};

}  // namespace quorva
