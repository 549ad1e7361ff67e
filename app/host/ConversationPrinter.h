#pragma once
// Shows a conversation as text, one line per step: the user's words, the
// context chosen, the question it asks and the message it ends with.

#include "app/dialog/IContextHandlerDelegate.h"

#include <cstdio>

namespace quorva {

class ContextHandler;

class ConversationPrinter final : public IContextHandlerDelegate {
public:
    explicit ConversationPrinter(std::FILE* out) : out_(out) {}

    // Hands one utterance to the handler and shows what it led to.
    void converse(ContextHandler& handler, const std::string& utterance);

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

    std::FILE* out_;
    bool shownSinceInput_ = false;
};

}  // namespace quorva
