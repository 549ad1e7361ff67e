#pragma once
// One topic's keyword hits during one analysis.

#include <atomic>
#include <cstdint>
#include <string>

namespace quorva {

class QuestionContext {
public:
    explicit QuestionContext(std::string context) : context_(std::move(context)) {}

    // The topic's name, as the "Contexts" file lists it.
    const std::string& context() const { return context_; }
    std::int32_t rank() const { return rank_.load(); }
    void setRank(std::int32_t rank) { rank_.store(rank); }

private:
    std::string context_;
    std::atomic<std::int32_t> rank_{0};
};

}  // namespace quorva
