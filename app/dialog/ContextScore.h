#pragma once
// How well one context class fits an utterance.

#include <optional>
#include <string>

namespace quorva {

class ContextClass;

struct ContextScore {
    enum class ComparisonResult { same = 0, descending = 1 };

    int score = 0;
    std::optional<std::string> matchingKeyword;
    const ContextClass* myClass = nullptr;

    // Higher scores sort first: the receiver orders after a higher score and
    // is never said to order before anything, so a stable sort keeps ties in
    // the order they were collected.
    ComparisonResult compare(const ContextScore& other) const
    {
        return score < other.score ? ComparisonResult::descending : ComparisonResult::same;
    }
};

}  // namespace quorva
