#pragma once

// How a transform scales, as a bit set: renderers pick cheaper matrix paths
// for unscaled and uniformly scaled objects and flip the triangle winding for
// mirroring ones. World values OR the classes of a whole parent chain, so
// combinations such as ScaleNone | ScaleUniform are normal: test bits.
enum ScaleClass
{
    ScaleNone = 1,
    ScaleUniform = 2,
    ScaleNonUniform = 4,
    // Local: some component is zero or negative. World: the scale mirrors.
    ScaleOddNegative = 8
};
