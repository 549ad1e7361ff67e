#pragma once

#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

// Triangle j of a strip is (s[j], s[j+1], s[j+2]) with its first two
// vertices exchanged when j is odd, so every triangle keeps one winding. A
// triangle that repeats an index is degenerate and counts for nothing.
int CountNonDegenerateStripTriangles(const std::uint16_t* strip, int count);
// Writes the non-degenerate triangles of the strip as index triples.
void StripToTriangleList(const std::uint16_t* strip, int count, std::uint16_t* triangles);
void StripToTriangleList32(const std::uint16_t* strip, int count, std::uint32_t* triangles);
// Appends the strip's triangles after the vector's contents; false, with the
// vector unchanged, when it cannot grow.
bool AppendStripAsTriangles(const std::uint16_t* strip, int count, LabelledUInt32Vector& triangles);

// Turns a triangle list into one strip. 1 when it succeeds (strip then holds
// it, its old contents dropped); 0 with strip unchanged when the list has no
// whole triangle, an edge is shared by three or more triangles, or memory
// cannot be had.
int StripifyTriangles(const std::uint32_t* indices, int indexCount, LabelledUInt32Vector& strip);
