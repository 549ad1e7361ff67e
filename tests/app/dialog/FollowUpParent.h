#pragma once
// A parent for one follow-up under test: it records what reaches it (the
// answered follow-up, a confirmation, the words it was resolved to) and asks
// nothing further.

#include "app/dialog/Context.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva::test {

class FollowUpParent : public Context {
public:
    void setDataFields(const std::shared_ptr<Context>& subContext) override { answered.push_back(subContext); }
    void receivedConfirmation(bool confirmed) override { confirmation = confirmed; }

    // Makes a follow-up of type T whose parent is this one.
    template <class T, class... Arguments>
    std::shared_ptr<T> makeFollowUp(Arguments&&... arguments)
    {
        auto followUp = std::make_shared<T>(std::forward<Arguments>(arguments)...);
        followUp->initWithParentContext(shared_from_this());
        return followUp;
    }

    std::vector<std::shared_ptr<Context>> answered;
    std::optional<bool> confirmation;
};

}  // namespace quorva::test
