// Feeds arbitrary replies of the knowledge engine (and of the image search it
// asks next) to the knowledge-engine provider.
// It reports to its question exactly once, whatever the reply holds.
#include "app/answers/QuestionParser.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ReplyFuzzEnvironment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quorva::fuzz::startReplyFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorva::fuzz;
    serveReply(data, size);
    require(reportsOf<quorva::QuestionParser>("what is the capital of france") == 1, "one report");
    return 0;
}
