#pragma once

#include <cstdint>

#include "External/glazier/Library/ShaderValues.h"

namespace Glazier
{
class PropertySheet;
class TexEnv;

// One SetTexture of a pass without GPU programs: what it samples and how the
// fixed-function combiners mix it. The devices turn runs of these into
// texture combiner sets.
struct PassTextureStage
{
    int textureId = -1;
    // -1: the texture's own placement; otherwise the matrix property to use.
    int matrixId = -1;
    // Combiner words: argument sources and operands, operation and scale.
    std::uint32_t colorCombiner = 0x01010000u;
    std::uint32_t alphaCombiner = 0x01050004u;
    ColorValue constantColor;
    bool hasConstantColor = false;
};

// The environment the stage samples with props; a stage naming a matrix
// property makes that environment draw with it.
TexEnv& GetStageTexEnv(const PassTextureStage& stage, const PropertySheet* props);
// The dimension and texgen mode the stage would sample with; -1 and -1 when
// nothing is bound to its property.
void QueryStageTexGen(const PassTextureStage& stage, int& outDimension, int& outTexGen, const PropertySheet* props);
} // namespace Glazier
