#pragma once

#include <string_view>

// The text of a file of tools/datafolder/shaders, built into the tool; empty
// when there is no such file.
std::string_view EmbeddedShaderSource(std::string_view fileName);
