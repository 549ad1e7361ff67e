#include "External/glazier/Library/PassTextureStage.h"

#include "External/glazier/Library/PropertyLookup.h"
#include "External/glazier/Library/TexEnv.h"

namespace Glazier
{
namespace
{
constexpr int kAnyDimension = 5;
}

TexEnv& GetStageTexEnv(const PassTextureStage& stage, const PropertySheet* props)
{
    int source = 0;
    TexEnv& env = LookupTexEnv(props, stage.textureId, kAnyDimension, source);
    if (stage.matrixId != -1)
        env.UseMatrixProperty(stage.matrixId);
    return env;
}

void QueryStageTexGen(const PassTextureStage& stage, int& outDimension, int& outTexGen, const PropertySheet* props)
{
    LookupTexEnvModes(props, stage.textureId, outDimension, outTexGen);
}
} // namespace Glazier
