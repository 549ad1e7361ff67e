#pragma once
// Canned answers from the bundle's "BotAnswersList.plist" (question phrases to
// answer texts), read afresh for every question. A phrase matches when it
// equals the question once blanks are dropped from both, punctuation from the
// question, and case is ignored; a phrase that holds punctuation therefore
// never matches.

#include <memory>

namespace quorva {

class Answer;
class Question;

class InstantAnswerProvider {
public:
    // The canned answer (source 6) of the first matching phrase, or nullptr.
    std::shared_ptr<Answer> getAnswerOfQuestion(const Question& question) const;
};

}  // namespace quorva
