/*
 * Answers a question from a property list of phrases and fixed replies, with no network request.
 * The question loses punctuation and blanks, each phrase its white space, and alike() then
 * compares the two. A null result means no question text, no list or no match.
 */
#include "app/answers/InstantAnswerProvider.h"

#include "app/answers/Answer.h"
#include "app/answers/Question.h"
#include "app/dialog/Constants.h"
#include "app/dialog/StringComparison.h"

namespace quorva {

namespace {

std::string withoutPunctuationAndBlanks(const std::string& text)
{
    std::string cleaned;
    for (const char c : text) {
        // "Well, what's up?" becomes "Wellwhat'sup": apostrophes and letter case are kept.
        if (c != ',' && c != '.' && c != '?' && c != ';' && c != ':' && c != '!' && c != ' ')
            cleaned.push_back(c);
    }
    return cleaned;
}

}  // namespace

std::shared_ptr<Answer> InstantAnswerProvider::getAnswerOfQuestion(const Question& question) const
{
    const std::optional<std::string> text = question.questionString();
    if (!text)
        return nullptr;
    const std::optional<foundation::Dictionary> answers = Constants::getPlistWithName("BotAnswersList");
    if (!answers)
        return nullptr;
    const std::string cleaned = withoutPunctuationAndBlanks(*text);
    for (const auto& [phrase, reply] : *answers) {
        const std::string* replyText = reply.string();
        // An entry whose reply is not text is passed over, and the first match in the dictionary's
        // order ends the search.
        if (!replyText || !alike(Constants::removeWhiteSpaces(phrase), cleaned))
            continue;
        auto answer = std::make_shared<Answer>(Answer::chatBotAPI);
        answer->setAnswerString(*replyText);
        answer->setAnswerIsFake(false);
        return answer;
    }
    return nullptr;
}

}  // namespace quorva
