/*
 * Runs a chain of sentences one at a time. start sorts the list entries, links them and begins
 * fetching the first; finishedTTS plays a sentence once its audio is in, and finishedPlayer moves
 * on to the next and fetches that. currentIntroduction_ marks the place in the chain and, through
 * the forward links, owns the sentences still to come.
 */
#include "app/speech/IntroductionFactory.h"

#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"

#include <algorithm>

namespace quorva {

IntroductionFactory::~IntroductionFactory()
{
    stop();
}

void IntroductionFactory::start()
{
    if (!Model::currentModelIsOnline()) {
        Constants::showAlertWithMessage("Sorry", "No Internet Connection");
        return;
    }
    const foundation::Dictionary list = Constants::getPlistWithName("Indroduction_Animation").value_or(foundation::Dictionary{});
    std::vector<const foundation::Dictionary*> sentences;
    for (const auto& [key, value] : list)
        if (const foundation::Dictionary* sentence = value.dictionary())
            sentences.push_back(sentence);
    // The sort is stable, so entries with an equal index keep the plist's order. The pointers lead
    // into list, which has to outlive them.
    std::stable_sort(sentences.begin(), sentences.end(), [](const foundation::Dictionary* a, const foundation::Dictionary* b) {
        return a->get("index").doubleValue() < b->get("index").doubleValue();
    });

    currentIntroduction_ = nullptr;
    std::shared_ptr<Introduction> previous;
    for (const foundation::Dictionary* sentence : sentences) {
        auto introduction = std::make_shared<Introduction>();
        if (const std::string* text = sentence->get("Text").string())
            introduction->setIntroductionString(*text);
        if (const std::string* group = sentence->get("Animation").string())
            introduction->setAnimationPlistNameString(*group);
        if (!currentIntroduction_) {
            currentIntroduction_ = introduction;
            introduction->setDelegate(this);
            introduction->startTTS();
        }
        if (previous) {
            introduction->setPrevIntroduction(previous);
            previous->setNextIntroduction(introduction);
        }
        previous = introduction;
    }
}

void IntroductionFactory::stop()
{
    if (!currentIntroduction_)
        return;
    currentIntroduction_->stopIntroduction();
    // A late clip can still reach a sentence that something else holds; without a delegate it has
    // no one to report to.
    currentIntroduction_->setDelegate(nullptr);
    currentIntroduction_ = nullptr;
}

void IntroductionFactory::finishedTTS(Introduction& introduction)
{
    if (!currentIntroduction_)
        return;
    currentIntroduction_ = introduction.shared_from_this();
    currentIntroduction_->playIntroduction();
}

void IntroductionFactory::finishedPlayer(Introduction& introduction)
{
    introduction.setDelegate(nullptr);
    introduction.stopIntroduction();
    // This may drop the factory's last reference to the finished sentence, so introduction stays
    // valid only while its caller holds one, and nothing below uses it.
    currentIntroduction_ = introduction.nextIntroduction();
    if (!currentIntroduction_)
        return;
    currentIntroduction_->setDelegate(this);
    currentIntroduction_->startTTS();
}

}  // namespace quorva
