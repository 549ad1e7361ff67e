#pragma once

#include "Runtime/Filters/Misc/GlyphRasterizer.h"

// Puts a rasterizer (null: the null rasterizer) in place for one test and
// the engine's back afterwards.
class ScopedGlyphRasterizer
{
public:
    explicit ScopedGlyphRasterizer(GlyphRasterizer* rasterizer) : m_Previous(&GetGlyphRasterizer())
    {
        SetGlyphRasterizer(rasterizer);
    }
    ~ScopedGlyphRasterizer() { SetGlyphRasterizer(m_Previous); }
    ScopedGlyphRasterizer(const ScopedGlyphRasterizer&) = delete;
    ScopedGlyphRasterizer& operator=(const ScopedGlyphRasterizer&) = delete;

private:
    GlyphRasterizer* m_Previous;
};
