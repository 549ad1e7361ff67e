#pragma once
// The character's start-up introduction: the sentences of the bundle's
// "Indroduction_Animation" list, spoken one after the other in the order of
// their "index", each with an animation of its "Animation" group. Offline, an
// alert says so and nothing is fetched. Main thread only.

#include "app/speech/Introduction.h"

#include <memory>

namespace quorva {

class IntroductionFactory final : public IntroductionDelegate {
public:
    IntroductionFactory() = default;
    ~IntroductionFactory() override;
    IntroductionFactory(const IntroductionFactory&) = delete;
    IntroductionFactory& operator=(const IntroductionFactory&) = delete;

    void start();
    // Ends the series at once: playback and animation stop, nothing more is fetched.
    void stop();
    void finishedTTS(Introduction& introduction) override;
    void finishedPlayer(Introduction& introduction) override;

    const std::shared_ptr<Introduction>& currentIntroduction() const { return currentIntroduction_; }

private:
    std::shared_ptr<Introduction> currentIntroduction_;
};

}  // namespace quorva
