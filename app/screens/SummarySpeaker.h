#pragma once
// Speaks a place's short summary for the detail pages: one engine per text,
// its clips played one at a time in arrival order. Dropping the engine stops
// further clips; clips already queued stay unplayed. Nothing is spoken when
// the settings turn spoken results off, or offline (no engine).

#include "app/speech/Player.h"
#include "app/speech/TTSEngine.h"
#include "Frameworks/foundation/NotificationCenter.h"

#include <memory>
#include <string>
#include <vector>

namespace audiokit {
class Output;
}

namespace quorva {

class SummarySpeaker final : public ITTSCompletionDelegate {
public:
    // output null: the shared audio output; otherwise it must outlive the speaker.
    explicit SummarySpeaker(audiokit::Output* output = nullptr) : output_(output) {}
    ~SummarySpeaker() override;
    SummarySpeaker(const SummarySpeaker&) = delete;
    SummarySpeaker& operator=(const SummarySpeaker&) = delete;

    // " name . Distance is distance . At address ." with every "&" turned
    // into " and ", then every "@" into " at ".
    static std::string summaryText(const std::string& name, const std::string& distance, const std::string& address);
    void speak(const std::string& name, const std::string& distance, const std::string& address);
    // Clears the engine's delegate and lets it go.
    void dropEngine();
    void stopPlayer();
    // Stops the player and lets it and every queued clip go, unplayed.
    void dropPlayers();

    void didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip) override;

    TTSEngine* ttsEngine() const { return ttsEngine_.get(); }
    std::size_t queuedPlayers() const { return audioPlayerQueue_.size(); }
    const std::shared_ptr<Player>& player() const { return player_; }

private:
    struct Queued {
        std::shared_ptr<Player> player;
        foundation::NotificationCenter::ObserverToken token;
    };
    void audioDidFinishPlaying(const Player* finished);

    audiokit::Output* output_;
    std::unique_ptr<TTSEngine> ttsEngine_;
    std::shared_ptr<Player> player_;
    std::vector<Queued> audioPlayerQueue_;
};

}  // namespace quorva
