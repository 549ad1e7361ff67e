#pragma once
// Joins the answer services to the dialog engine: query contexts get a real
// Question, and the context factory classifies questions with the
// QuestionInterpreter. Called once at start-up, before the first utterance.

namespace quorva {

void installAnswerServices();

}  // namespace quorva
