#pragma once
// The one entry of the dialog engine: routes every utterance (or picked date,
// contact or music) either to the pending follow-up or, as a new request, to
// the context the factory chooses, and reports each step to its delegate.
// Contexts reach it through weak references, so it must be owned by a
// shared_ptr (std::make_shared<ContextHandler>()).

#include "app/dialog/ActionStack.h"
#include "app/dialog/IContextDelegate.h"
#include "Frameworks/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class IContextHandlerDelegate;

class ContextHandler : public IContextDelegate, public std::enable_shared_from_this<ContextHandler> {
public:
    ContextHandler();
    ~ContextHandler() override = default;
    ContextHandler(const ContextHandler&) = delete;
    ContextHandler& operator=(const ContextHandler&) = delete;

    void provideInput(const foundation::Value& input);
    static bool commandToCancelAction(const std::string& text);
    void removeAllContexts();
    void actionCompletedDisplayMessageShouldSpeak(bool completed, const std::optional<std::string>& message,
                                                 bool speak);
    // The pending follow-up, never the main context.
    std::shared_ptr<Context> currentSubContext() const;

    void didFindNewContext(const std::shared_ptr<Context>& context) override;
    void textReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                      const std::optional<foundation::Data>& voiceData) override;
    void didResolveInputToString(const std::string& text) override;

    const std::shared_ptr<ActionStack>& contextStack() const { return contextStack_; }
    IContextHandlerDelegate* delegate() const { return delegate_; }
    void setDelegate(IContextHandlerDelegate* delegate) { delegate_ = delegate; }

private:
    void startNewRequest(const foundation::Value& input);
    bool mainContextWaitsAlone() const;

    std::shared_ptr<ActionStack> contextStack_;
    IContextHandlerDelegate* delegate_ = nullptr;
};

}  // namespace quorva
