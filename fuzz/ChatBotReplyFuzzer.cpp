// Feeds arbitrary replies of the chat services to every chat provider; the
// first byte picks the provider and whether it is asked for a desperate
// answer. Each reports to its question exactly once, whatever the reply holds.
#include "app/answers/AlanBot.h"
#include "app/answers/AliceBot.h"
#include "app/answers/LeeBot.h"
#include "app/answers/ZandrelBot.h"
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
    if (size == 0)
        return 0;
    serveReply(data + 1, size - 1);
    const bool desperate = (data[0] & 4) != 0;
    const char* const question = "how are you today";
    int reports = 0;
    switch (data[0] & 3) {
    case 0:
        reports = reportsOf<quorva::AlanBot>(question, desperate);
        break;
    case 1:
        reports = reportsOf<quorva::AliceBot>(question, desperate);
        break;
    case 2:
        reports = reportsOf<quorva::LeeBot>(question, desperate);
        break;
    default:
        reports = reportsOf<quorva::ZandrelBot>(question, desperate);
        break;
    }
    require(reports == 1, "one report");
    return 0;
}
