/*
 * Registers two callbacks that look the records up afresh on each call, going from the context to
 * its question and on to the question's answer; they yield an empty array when a step is absent or
 * of another kind.
 */
#include "app/host/ResultRecordSources.h"

#include "app/answers/MovieAnswer.h"
#include "app/answers/PlacesAnswer.h"
#include "app/dialog/QueryContext.h"
#include "app/screens/ResultRecords.h"

namespace quorva {

namespace {

// The answer of a query context's question, when it is of the kind asked for.
template <class AnswerKind>
std::shared_ptr<AnswerKind> answerOfContext(const Context& context) {
    // The pointer form of dynamic_cast gives null for another kind of context, where the reference
    // form would throw; each later step passes that null on.
    const auto* query = dynamic_cast<const QueryContext*>(&context);
    const std::shared_ptr<IQuestion> question = query ? query->question() : nullptr;
    return question ? std::dynamic_pointer_cast<AnswerKind>(question->answer()) : nullptr;
}

}  // namespace

void installResultRecordSources() {
    ResultRecords::setPlacesSource([](const Context& context) {
        foundation::Array records;
        if (const auto answer = answerOfContext<PlacesAnswer>(context))
            for (const auto& place : answer->placesArray()) records.emplace_back(place);
        return records;
    });
    ResultRecords::setMoviesSource([](const Context& context) {
        const auto answer = answerOfContext<MovieAnswer>(context);
        return answer ? answer->movieResults() : foundation::Array{};
    });
}

}  // namespace quorva
