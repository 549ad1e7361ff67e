#pragma once

#include <cstddef>
#include <memory>

#include "External/glazier/Compiler/ParserStructures.h"

class ShaderErrors;

namespace Glazier
{
// Parses one shader text into its parse structures, keeping only the GPU
// program variants meant for the renderer. Messages go to errors; a syntax
// error ("Parse error: syntax error") gives null, as does nesting deeper than
// the parser allows ("Parse error: memory exhausted").
std::unique_ptr<ParserShader> ParseShaderText(const char* text, std::size_t length, int renderer,
                                              ShaderErrors& errors);

// Whether a sub-program tagged with platforms (a blank-separated list such as
// "opengl d3d9 ") is meant for the renderer.
bool IsSubProgramForRenderer(const char* platforms, int renderer);
} // namespace Glazier
