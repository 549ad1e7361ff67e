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
    if (stage.matrixId == -1)
        return env;
    if (source == kPropertyFromSheet)
    {
        env.UseMatrixProperty(stage.matrixId);
        return env;
    }
    // A shared environment (global, built-in or default) must not keep one
    // stage's matrix for every later user: this draw gets a copy.
    static TexEnv stageCopy;
    stageCopy = env;
    stageCopy.UseMatrixProperty(stage.matrixId);
    return stageCopy;
}

void QueryStageTexGen(const PassTextureStage& stage, int& outDimension, int& outTexGen, const PropertySheet* props)
{
    LookupTexEnvModes(props, stage.textureId, outDimension, outTexGen);
}
} // namespace Glazier
