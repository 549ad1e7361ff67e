/*
 * Holds the one set of scripting answers that the component rules ask for. The current pointer
 * starts at a built-in object that knows no scripts, and a scripting host may swap in its own.
 */
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"

namespace
{
class NoScriptingHooks final : public ComponentScriptingHooks
{
public:
    int GetScriptValidity(Object&) override { return kScriptValid; }
    bool IsEditorScript(Object&) override { return false; }
    ScriptingClass* GetScriptClass(Object&) override { return nullptr; }
    Object* FindScriptForClass(ScriptingClass&) override { return nullptr; }
    Object* FindScriptByClassName(const std::string&) override { return nullptr; }
    ScriptingClass* ClassForClassID(int) override { return nullptr; }
    bool IsInterface(ScriptingClass&) override { return false; }
    bool IsGeneric(ScriptingClass&) override { return false; }
    bool IsSubclassOf(ScriptingClass&, ScriptingClass&) override { return false; }
    std::string GetClassNamespace(ScriptingClass&) override { return {}; }
    std::string GetClassName(ScriptingClass&) override { return {}; }
    std::vector<ScriptingClass*> GetRequiredComponentTypes(ScriptingClass&) override { return {}; }
    Object* GetBehaviourScript(Component&) override { return nullptr; }
    void SetBehaviourScript(Component&, Object*) override {}
    bool IsBehaviourBeingDestroyed(Component&) override { return false; }
};

NoScriptingHooks gNoScriptingHooks;
// Never null, so the getter can dereference it without a check.
ComponentScriptingHooks* gComponentScriptingHooks = &gNoScriptingHooks;
} // namespace

// The object is borrowed, not owned. A host must keep it alive while it is installed and pass null
// before destroying it, which brings back the built-in answers.
void SetComponentScriptingHooks(ComponentScriptingHooks* hooks)
{
    gComponentScriptingHooks = hooks != nullptr ? hooks : &gNoScriptingHooks;
}

ComponentScriptingHooks& GetComponentScriptingHooks()
{
    return *gComponentScriptingHooks;
}
