#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "External/glazier/Compiler/ParserStructures.h"

#include "External/glazier/Library/IntShader.h"

class ShaderErrors;

namespace Glazier
{

// Parses and builds a shader. The parse structures are handed back through
// parsed even when the build is refused: on a failed parse, on any error
// message, and when no subshader is left ("No subshaders can run on this
// graphics card", unless the shader said Fallback Off).
std::unique_ptr<IntShader> ParseShader(const char* text, std::size_t length, int renderer,
                                       std::unique_ptr<ParserShader>& parsed, ShaderErrors& errors,
                                       const ShaderFinder& findShader);

// The runtime shader of a parse: default properties, subshaders whose passes
// could all be found, the fallback's subshaders after them, dependencies, and
// the subshader choice.
std::unique_ptr<IntShader> BuildIntShader(const ParserShader& parsed, ShaderErrors& errors,
                                          const ShaderFinder& findShader);
} // namespace Glazier
