#pragma once
// What a question tells the context that owns it.

#include <optional>
#include <string>
#include <string_view>

namespace quorva {

class IPondraQuestionDelegate {
public:
    virtual ~IPondraQuestionDelegate() = default;

    // The answer text, or nothing; the code of the service that answered.
    virtual void didFindAnswerFromAPI(const std::optional<std::string>& answer, int api) = 0;

    // Optional: asked through respondsToSelector("playSoundForSearching").
    virtual void playSoundForSearching() {}
    virtual bool respondsToSelector(std::string_view selector) const
    {
        (void)selector;
        return false;
    }
};

}  // namespace quorva
