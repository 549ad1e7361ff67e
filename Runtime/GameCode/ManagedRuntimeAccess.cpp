/*
 * Holds the one pointer through which the scripting host is reached, aimed at a do-nothing host
 * while none is installed, so callers get a usable reference without a null check.
 */
#include "Runtime/GameCode/ManagedRuntimeAccess.h"

namespace
{
class NoManagedRuntime final : public ManagedRuntimeAccess
{
public:
    std::string GetScriptFullClassName(Component&) override { return {}; }
    ScriptingClass* GetScriptInstanceClass(Component&) override { return nullptr; }
    // True lets the caller go on deleting the behaviour.
    bool CallDisableMessages(Component&) override { return true; }
    void ReleaseScriptInstance(Component&) override {}
    void CallPreUnloadMethod() override {}
    void CollectAllGenerations() override {}
};

NoManagedRuntime gNoManagedRuntime;
ManagedRuntimeAccess* gManagedRuntimeAccess = &gNoManagedRuntime;
} // namespace

void SetManagedRuntimeAccess(ManagedRuntimeAccess* access)
{
    gManagedRuntimeAccess = access != nullptr ? access : &gNoManagedRuntime;
}

ManagedRuntimeAccess& GetManagedRuntimeAccess()
{
    return *gManagedRuntimeAccess;
}
