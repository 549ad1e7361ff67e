/*
 * Lists six indices a quad: quad 1 gives 5 6 4 6 7 4. Zero or negative counts give an empty list.
 */
#include "Runtime/GfxDevice/GLQuadIndices.h"

std::vector<std::uint16_t> MakeQuadIndices(int quadCount)
{
    std::vector<std::uint16_t> indices;
    indices.reserve(static_cast<std::size_t>(quadCount > 0 ? quadCount : 0) * 6);
    for (int quad = 0; quad < quadCount; ++quad)
    {
        const auto v = static_cast<std::uint16_t>(quad * 4);
        for (int offset : {1, 2, 0, 2, 3, 0})
            indices.push_back(static_cast<std::uint16_t>(v + offset));
    }
    return indices;
}
