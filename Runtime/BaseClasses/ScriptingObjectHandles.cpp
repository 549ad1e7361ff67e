#include "Runtime/BaseClasses/ScriptingObjectHandles.h"

namespace
{
// Stands in while no scripting runtime runs: no twin can be kept alive, so
// there is nothing to hold or release.
class NoScriptingObjectHandles final : public ScriptingObjectHandles
{
public:
    std::uint32_t NewStrongHandle(ScriptingObject*) override { return 0; }
    std::uint32_t NewWeakHandle(ScriptingObject*) override { return 0; }
    ScriptingObject* GetHandleTarget(std::uint32_t) override { return nullptr; }
    void FreeHandle(std::uint32_t) override {}
    void ClearCachedNativePointer(ScriptingObject*) override {}
};

NoScriptingObjectHandles gNoScriptingObjectHandles;
ScriptingObjectHandles* gScriptingObjectHandles = &gNoScriptingObjectHandles;
} // namespace

void SetScriptingObjectHandles(ScriptingObjectHandles* handles)
{
    gScriptingObjectHandles = handles != nullptr ? handles : &gNoScriptingObjectHandles;
}

ScriptingObjectHandles& GetScriptingObjectHandles()
{
    return *gScriptingObjectHandles;
}
