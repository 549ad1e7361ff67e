// Feeds arbitrary text to the JSON reader (settings files and service
// replies). What it accepts must come back through the writer: the written
// text reads again, and writing that gives the same text.
#include "Frameworks/foundation/Json.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorva::fuzz;
    const auto value = foundation::jsonParse(asText(data, size));
    if (!value)
        return 0;
    const std::string written = foundation::jsonWrite(*value);
    const auto reread = foundation::jsonParse(written);
    require(reread.has_value(), "written JSON reads again");
    require(foundation::jsonWrite(*reread) == written, "writing what was read back gives the same text");
    return 0;
}
