#pragma once
// Shows a conversation as text, one line per step: the user's words, the
// context chosen, the question it asks and the message it ends with, and the
// animation the character plays at each step, and the places or movies an
// answer found.

#include "app/dialog/IContextHandlerDelegate.h"

#include <cstdio>
#include <functional>

namespace quorva {

class ContextHandler;
class RobotAnimation;

class ConversationPrinter final : public IContextHandlerDelegate {
public:
    explicit ConversationPrinter(std::FILE* out) : out_(out) {}

    // Hands one utterance to the handler and shows what it led to; speaker
    // names who said it.
    void converse(ContextHandler& handler, const std::string& utterance, const char* speaker = "You");
    // The character waiting for a question.
    void showIdleCharacter();
    // Who speaks the answers aloud; nobody by default.
    void setSpeaker(std::function<void(const std::string&)> speaker) { speaker_ = std::move(speaker); }

    void didFindMainContext(const std::shared_ptr<Context>& context) override;
    void didFindContextRequiresInput(const std::shared_ptr<Context>& context, bool requiresInput) override;
    void didFinishAllContextsDisplayMessageSpeakOut(bool completed, const std::optional<std::string>& message,
                                                   bool speakOut) override;
    void didResolveInput(const std::string& input) override;
    void hasTextReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                         const std::optional<foundation::Data>& voiceData) override;
    void queryFoundOutOfContext(const foundation::Value& input) override;
    bool respondsToSelector(std::string_view selector) const override;

private:
    void show(const char* label, const std::string& text);
    void showCharacter(const std::shared_ptr<RobotAnimation>& animation);
    // The places and movies the context's answer found, one line each.
    void showResultRecords(const Context& context);

    std::FILE* out_;
    // The request under way; its animation closes it.
    std::shared_ptr<Context> mainContext_;
    bool shownSinceInput_ = false;
    std::function<void(const std::string&)> speaker_;
};

}  // namespace quorva
