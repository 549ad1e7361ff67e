// Feeds arbitrary text to the shader-language scanner and parser, as a
// shader asset's source reaches them, for every renderer's variant choice.
#include "External/glazier/Compiler/GlazierParser.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorva::fuzz;
    if (size == 0)
        return 0;
    // The first byte picks the renderer, the rest is the shader text.
    const int renderer = data[0] % 12;
    ShaderErrors errors;
    const auto shader = Glazier::ParseShaderText(reinterpret_cast<const char*>(data + 1), size - 1, renderer, errors);
    // Not HasErrors: a #warning with the same text and line as the parse
    // error keeps the message a warning, as equal messages are kept once.
    require(shader || !errors.IsEmpty(), "a failed parse says why");
    return 0;
}
