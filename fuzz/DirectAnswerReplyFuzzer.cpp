// Feeds arbitrary replies of the direct-answer service to its provider.
// It reports to its question exactly once, whatever the reply holds.
#include "app/answers/TrueKnowledgeParser.h"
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
    require(reportsOf<quorva::TrueKnowledgeParser>("capital of france") == 1, "one report");
    return 0;
}
