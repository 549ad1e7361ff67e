#pragma once
// Where the reply fuzz targets run: every outside service answers every
// request with the fuzz input, on a main run loop with a virtual clock, with
// deployment settings for every service, an online model with chat switched
// on, the repository's bundle, and user defaults in a private folder.

#include "app/answers/IQuestionParserDelegate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorva::fuzz {

// Counts the reports a provider sends to its question.
class ReportCounter final : public IQuestionParserDelegate {
public:
    void didParseResponseFromAPI(const std::shared_ptr<Answer>&, int) override { ++reports; }
    void didParseDesperateAnswerResponseFromAPI(const std::shared_ptr<Answer>&, int) override { ++reports; }

    int reports = 0;
};

// Sets the process up once; call from LLVMFuzzerInitialize.
void startReplyFuzzing();

// The body every request gets from now on. The first byte of the input
// chooses where the body is cut in two, as a reply arrives in pieces; the
// rest is the body. Answers the first byte.
std::uint8_t serveReply(const std::uint8_t* data, std::size_t size);

// Runs the main loop until nothing is left to do.
void settle();

// Makes a provider, asks it a question and answers how many reports it sent
// once everything settled.
template <class Provider>
int reportsOf(const std::string& question, bool desperate = false)
{
    ReportCounter counter;
    {
        const auto provider = std::make_shared<Provider>();
        provider->setDelegate(&counter);
        provider->setDesperateAnswer(desperate);
        provider->askQuestion(question);
        settle();
        provider->setDelegate(nullptr);
    }
    settle();
    return counter.reports;
}

}  // namespace quorva::fuzz
