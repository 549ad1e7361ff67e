#pragma once
// What an answer provider reports to the question that asked it: once, on the
// main thread, an answer record or nothing, with the provider's own source
// code (0 knowledge engine ... 8 places and movies; see Answer).

#include <memory>

namespace quorva {

class Answer;

class IQuestionParserDelegate {
public:
    virtual ~IQuestionParserDelegate() = default;

    virtual void didParseResponseFromAPI(const std::shared_ptr<Answer>& answer, int api) = 0;
    // The report of a provider whose desperateAnswer flag is set.
    virtual void didParseDesperateAnswerResponseFromAPI(const std::shared_ptr<Answer>& answer, int api) = 0;
};

}  // namespace quorva
