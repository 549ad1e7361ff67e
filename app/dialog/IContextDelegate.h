#pragma once
// How a context reports to the dialog handler: a follow-up to push, text or
// audio to speak, or a clearer form of the user's words.

#include "Frameworks/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class Context;

class IContextDelegate {
public:
    virtual ~IContextDelegate() = default;

    virtual void didFindNewContext(const std::shared_ptr<Context>& context) = 0;

    virtual void textReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                              const std::optional<foundation::Data>& voiceData)
    {
        (void)text;
        (void)voiceData;
    }
    virtual void didResolveInputToString(const std::string& text) { (void)text; }
};

}  // namespace quorva
