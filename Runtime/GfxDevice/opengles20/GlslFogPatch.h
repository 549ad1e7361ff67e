#pragma once

#include <cstddef>
#include <string>

// GLSL ES programs do not compute fog themselves: a fogged variant of a
// program gets a fog factor in its vertex text and a blend towards the fog
// colour in its fragment text. True when both texts could be patched.
bool PatchGlslForFog(std::string& vertexText, std::string& fragmentText, int fogMode);

// Moves position past the next ';' and the line breaks after it; false when
// there is no ';' or nothing follows.
bool SkipToNextStatement(const std::string& text, std::size_t& position);

// Whether a uniform is an array, and whether its name ends in "[0]".
bool IsArrayUniformName(const char* name, std::size_t length, int arraySize, bool& endsWithZeroIndex);
