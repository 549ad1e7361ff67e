#pragma once
// The part of an answer record that a query context reads when the answer
// arrives. The answer services' record implements it.

#include <optional>
#include <string>

namespace quorva {

class IAnswer {
public:
    virtual ~IAnswer() = default;

    virtual void setSourceAPI(int api) = 0;
    // The code of the service that answered; the views are chosen by it.
    virtual int sourceAPI() const { return 0; }
    // A fake answer is spoken from the recording its text names, never as text.
    virtual bool answerIsFake() const = 0;
    virtual std::optional<std::string> answerString() const = 0;
};

}  // namespace quorva
