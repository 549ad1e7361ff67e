// Feeds arbitrary replies of the encyclopedia to its provider.
// It reports to its question exactly once, whatever the reply holds.
#include "app/answers/WikipediaParser.h"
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
    require(reportsOf<quorva::WikipediaParser>("who is ada lovelace") == 1, "one report");
    return 0;
}
