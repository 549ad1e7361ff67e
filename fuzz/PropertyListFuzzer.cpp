// Feeds arbitrary text to the XML property-list reader. What it accepts must
// come back through the writer: the written document reads again, and
// writing that gives the same document.
#include "Frameworks/foundation/PropertyList.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorva::fuzz;
    const auto value = foundation::propertyListParse(asText(data, size));
    if (!value)
        return 0;
    const std::string written = foundation::propertyListWrite(*value);
    const auto reread = foundation::propertyListParse(written);
    require(reread.has_value(), "a written property list reads again");
    require(foundation::propertyListWrite(*reread) == written, "writing what was read back gives the same document");
    return 0;
}
