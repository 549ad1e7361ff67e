#include "Runtime/Mono/MonoComponentScriptingHooks.h"

#include <cstring>

#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
MonoClass* ToMono(ScriptingClass& scriptClass)
{
    return reinterpret_cast<MonoClass*>(&scriptClass);
}

class MonoComponentScriptingHooks final : public ComponentScriptingHooks
{
public:
    int GetScriptValidity(Object&) override { return kScriptValid; }
    bool IsEditorScript(Object&) override { return false; }
    ScriptingClass* GetScriptClass(Object&) override { return nullptr; }
    Object* FindScriptForClass(ScriptingClass&) override { return nullptr; }
    Object* FindScriptByClassName(const std::string&) override { return nullptr; }

    ScriptingClass* ClassForClassID(int classID) override
    {
        return reinterpret_cast<ScriptingClass*>(::ClassForClassID(classID));
    }
    bool IsInterface(ScriptingClass& scriptClass) override
    {
        return (mono_class_get_flags(ToMono(scriptClass)) & MONO_TYPE_ATTR_INTERFACE) != 0;
    }
    // Generic definitions and instances carry their arity after a backquote.
    bool IsGeneric(ScriptingClass& scriptClass) override
    {
        return std::strchr(mono_class_get_name(ToMono(scriptClass)), '`') != nullptr;
    }
    bool IsSubclassOf(ScriptingClass& scriptClass, ScriptingClass& baseClass) override
    {
        return mono_class_is_subclass_of(ToMono(scriptClass), ToMono(baseClass), 1) != 0;
    }
    std::string GetClassNamespace(ScriptingClass& scriptClass) override
    {
        return mono_class_get_namespace(ToMono(scriptClass));
    }
    std::string GetClassName(ScriptingClass& scriptClass) override { return mono_class_get_name(ToMono(scriptClass)); }
    std::vector<ScriptingClass*> GetRequiredComponentTypes(ScriptingClass&) override { return {}; }

    Object* GetBehaviourScript(Component&) override { return nullptr; }
    void SetBehaviourScript(Component&, Object*) override {}
    bool IsBehaviourBeingDestroyed(Component&) override { return false; }
};

MonoComponentScriptingHooks gMonoComponentScriptingHooks;
} // namespace

void InstallMonoComponentScriptingHooks()
{
    SetComponentScriptingHooks(&gMonoComponentScriptingHooks);
}
