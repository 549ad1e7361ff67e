#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "External/glazier/Compiler/ParserStructures.h"

class ShaderErrors;

namespace Glazier
{
class IntShader;

// Finds another shader by name for UsePass (which may parse it first); null
// when there is none, including a shader whose parse is still under way.
using ShaderFinder = std::function<const IntShader*(const std::string& name)>;

// Parses and builds a shader. The parse structures are handed back through
// parsed even when the build is refused: on a failed parse, on any error
// message, and when no subshader is left ("No subshaders can run on this
// graphics card", unless the shader said Fallback Off).
std::unique_ptr<IntShader> ParseShader(const char* text, std::size_t length, int renderer,
                                       std::unique_ptr<ParserShader>& parsed, ShaderErrors& errors,
                                       const ShaderFinder& findShader);

// The runtime shader of a parse: default properties, subshaders whose passes
// could all be found, fallback and dependencies, and the subshader choice.
std::unique_ptr<IntShader> BuildIntShader(const ParserShader& parsed, ShaderErrors& errors,
                                          const ShaderFinder& findShader);
} // namespace Glazier
