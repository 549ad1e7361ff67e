#pragma once

#include <cstdint>
#include <vector>

#include "External/occlusionkit/Geometry.h"

namespace occlusionkit
{
// Boxes to bake from. A target cell is seen from a view cell when the two
// overlap; otherwise through the first gate whose box overlaps both; else
// never. A static object is seen as well as the best target cell it overlaps
// (always before any gate, a lower gate before a higher one); an object in no
// target cell is no occlusion target and is always seen.
struct BakeInput
{
    struct StaticObject
    {
        Box bounds;
        // The caller's index of the object.
        int objectIndex = 0;
    };
    struct Gate
    {
        Box bounds;
        // The caller's index of the gate, numbered after the objects.
        int objectIndex = 0;
    };

    std::vector<Box> viewCells;
    std::vector<Box> targetCells;
    std::vector<StaticObject> objects;
    std::vector<Gate> gates;
    bool resultsFinal = false;
};

// The bytes of the data format (README.md).
std::vector<std::uint8_t> Bake(const BakeInput& input);
} // namespace occlusionkit
