#pragma once
// What the conversation screen hears from the dialog handler: every step of a
// request, from the context that was chosen to the message it ends with.

#include "Frameworks/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorva {

class Context;

class IContextHandlerDelegate {
public:
    virtual ~IContextHandlerDelegate() = default;

    virtual void didFindMainContext(const std::shared_ptr<Context>& context) = 0;
    virtual void didFindContextRequiresInput(const std::shared_ptr<Context>& context, bool requiresInput) = 0;
    virtual void didFinishAllContextsDisplayMessageSpeakOut(bool completed, const std::optional<std::string>& message,
                                                           bool speakOut) = 0;
    virtual void didResolveInput(const std::string& input) = 0;
    virtual void hasTextReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                                 const std::optional<foundation::Data>& voiceData) = 0;

    // Optional: a pending follow-up refused the input, which now starts a new
    // request. Only sent when respondsToSelector("queryFoundOutOfContext:").
    virtual void queryFoundOutOfContext(const foundation::Value& input) { (void)input; }

    virtual bool respondsToSelector(std::string_view selector) const
    {
        (void)selector;
        return false;
    }
};

}  // namespace quorva
