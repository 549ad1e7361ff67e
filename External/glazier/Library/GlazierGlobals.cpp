/*
 * Holds the process-wide state of the shader language in one function-local static, created on
 * first use. InitGlazierGlobals fills it and CleanupGlazierGlobals empties it, and the pair can be
 * repeated. The accessors read and write that state without locking.
 */
#include "External/glazier/Library/GlazierGlobals.h"

#include <climits>
#include <memory>

#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/ShaderTags.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace Glazier
{
namespace
{
constexpr int kDefaultTexEnvCount = 6;

struct Globals
{
    PropertySheet* globalProperties = nullptr;
    std::unique_ptr<TexEnv[]> defaultTexEnvs;
    int maximumLOD = INT_MAX;
    int sceneFogMode = 0;
};

Globals& GetGlobals()
{
    static Globals globals;
    return globals;
}

// The caller owns the returned array; both callers pass it straight to the unique_ptr in Globals.
TexEnv* MakeDefaultTexEnvs()
{
    auto* envs = new TexEnv[kDefaultTexEnvCount];
    for (int dimension = 0; dimension < kDefaultTexEnvCount; ++dimension)
        envs[dimension].InitFromDefault(dimension, -1, -1, 0);
    return envs;
}
} // namespace

void InitGlazierGlobals()
{
    Globals& globals = GetGlobals();
    // The property sheet doubles as the sign that initialisation has been done; cleanup sets it to
    // null so that a later call builds everything again.
    if (globals.globalProperties != nullptr)
        return;
    globals.maximumLOD = INT_MAX;
    globals.globalProperties = new PropertySheet();
    globals.defaultTexEnvs.reset(MakeDefaultTexEnvs());
}

void CleanupGlazierGlobals()
{
    Globals& globals = GetGlobals();
    if (globals.globalProperties != nullptr)
        globals.globalProperties->Release();
    globals.globalProperties = nullptr;
    // References handed out by GetDefaultTexEnv end here and must not be kept past this call.
    globals.defaultTexEnvs.reset();
    FastPropertyName::Cleanup();
    CleanupShaderTags();
    CleanupShaderKeywords();
}

PropertySheet* GetGlobalProperties()
{
    return GetGlobals().globalProperties;
}

TexEnv& GetDefaultTexEnv(int dimension)
{
    Globals& globals = GetGlobals();
    // Built on demand, so the environments can be used without InitGlazierGlobals.
    if (globals.defaultTexEnvs == nullptr)
        globals.defaultTexEnvs.reset(MakeDefaultTexEnvs());
    // Index 5 is the catch-all: both -1 and 9 end up there.
    if (dimension < 0 || dimension >= kDefaultTexEnvCount)
        dimension = kDefaultTexEnvCount - 1;
    return globals.defaultTexEnvs[dimension];
}

int GetGlobalMaximumLOD()
{
    return GetGlobals().maximumLOD;
}

void SetGlobalMaximumLOD(int lod)
{
    GetGlobals().maximumLOD = lod;
}

int GetSceneFogMode()
{
    return GetGlobals().sceneFogMode;
}

void SetSceneFogMode(int mode)
{
    GetGlobals().sceneFogMode = mode;
}
} // namespace Glazier
