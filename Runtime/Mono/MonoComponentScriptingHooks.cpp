/*
 * Answers the component code's questions about scripts, scripted components and managed classes by
 * forwarding them to Mono, the script assets and the scripting manager. Callers see managed
 * classes only as opaque handles, which are cast to Mono's class pointers on the way in and back
 * on the way out. A single stateless instance is registered by the install function. Lookups that
 * need the manager give null while there is none.
 */
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"

#include <cstring>

#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
// The handle is the Mono class pointer under another type: nothing is converted, and the reference
// must never be read through.
MonoClass* ToMono(ScriptingClass& scriptClass)
{
    return reinterpret_cast<MonoClass*>(&scriptClass);
}

ScriptingClass* ToScripting(MonoClass* klass)
{
    return reinterpret_cast<ScriptingClass*>(klass);
}

// Only script assets are ever handed in as scripts.
MonoScript& AsScript(Object& script)
{
    return static_cast<MonoScript&>(script);
}

// The component types named by the class's required-component attributes, as
// the engine's attribute helper reads them; none when it cannot.
std::vector<ScriptingClass*> RequiredComponentTypes(MonoClass* klass)
{
    MonoMethod* helper = GetCommonScriptingMethod(kCommonGetRequiredComponents);
    if (helper == nullptr)
        return {};
    // The helper takes a managed type object, so the class is wrapped first. A reference argument
    // goes into the parameter array directly, not by its address.
    void* params[] = {mono_type_get_object(mono_domain_get(), mono_class_get_type(klass))};
    auto* types = reinterpret_cast<MonoArray*>(CallStaticMethodLogged(helper, params));
    std::vector<ScriptingClass*> required;
    // A call that yields no array counts as no required components.
    const std::size_t count = types != nullptr ? mono_array_length(types) : 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        auto* type = mono_array_get(types, MonoReflectionType*, i);
        required.push_back(ToScripting(ClassOfSystemType(type)));
    }
    return required;
}

class MonoComponentScriptingHooks final : public ComponentScriptingHooks
{
public:
    int GetScriptValidity(Object& script) override { return AsScript(script).GetScriptKind(); }
    bool IsEditorScript(Object& script) override { return AsScript(script).IsEditorScript(); }
    ScriptingClass* GetScriptClass(Object& script) override { return ToScripting(AsScript(script).GetClass()); }
    Object* FindScriptForClass(ScriptingClass& scriptClass) override
    {
        ScriptingManager* manager = GetScriptingManager();
        return manager != nullptr ? manager->FindScriptForClass(ToMono(scriptClass)) : nullptr;
    }
    Object* FindScriptByClassName(const std::string& className) override
    {
        ScriptingManager* manager = GetScriptingManager();
        return manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    }

    ScriptingClass* ClassForClassID(int classID) override
    {
        // The global qualifier matters: without it the name would find this method and recurse
        // forever. The free function reads the published class table and needs no manager.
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
        // The last argument makes implemented interfaces count as bases. Mono also counts a class
        // as a subclass of itself, so equal arguments give true.
        return mono_class_is_subclass_of(ToMono(scriptClass), ToMono(baseClass), 1) != 0;
    }
    std::string GetClassNamespace(ScriptingClass& scriptClass) override
    {
        return mono_class_get_namespace(ToMono(scriptClass));
    }
    std::string GetClassName(ScriptingClass& scriptClass) override { return mono_class_get_name(ToMono(scriptClass)); }
    std::vector<ScriptingClass*> GetRequiredComponentTypes(ScriptingClass& scriptClass) override
    {
        return RequiredComponentTypes(ToMono(scriptClass));
    }

    Object* GetBehaviourScript(Component& behaviour) override { return AsMonoBehaviour(behaviour).GetScript(); }
    void SetBehaviourScript(Component& behaviour, Object* script) override
    {
        AsMonoBehaviour(behaviour).SetScript(DynamicCast<MonoScript>(script));
    }
    bool IsBehaviourBeingDestroyed(Component& behaviour) override { return AsMonoBehaviour(behaviour).IsDestroying(); }
};

// Has static storage because the hook registry is given its address and not a copy.
MonoComponentScriptingHooks gMonoComponentScriptingHooks;
} // namespace

void InstallMonoComponentScriptingHooks()
{
    SetComponentScriptingHooks(&gMonoComponentScriptingHooks);
}
