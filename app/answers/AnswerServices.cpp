/*
 * Stores two functions in the dialog classes, one making questions and one classifying text.
 * Neither captures anything, so both stay valid after the installer returns.
 */
#include "app/answers/AnswerServices.h"

#include "app/answers/Question.h"
#include "app/answers/QuestionInterpreter.h"
#include "app/dialog/ContextFactory.h"
#include "app/dialog/QueryContext.h"

namespace quorva {

void installAnswerServices()
{
    QueryContext::setQuestionMaker(
        [](IPondraQuestionDelegate* delegate) { return std::make_shared<Question>(delegate); });
    ContextFactory::setQuestionClassifier(
        [](const std::string& text) { return QuestionInterpreter().questionType(text); });
}

}  // namespace quorva
