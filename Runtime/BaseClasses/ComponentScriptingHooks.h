#pragma once

#include <string>
#include <vector>

class Component;
class Object;

// A managed class as the scripting host knows it; opaque to the engine core.
struct ScriptingClass;

// Validity of a script asset, as the scripting host reports it.
enum ScriptValidity
{
    kScriptValid = 0,
    kScriptNotCompiledYet = -1,
    kScriptClassNameDoesNotMatchFile = 4,
    kScriptClassIsAbstractOrInterface = 5
};

// What the component rules need to know about scripts and scripted
// components (class 114) from the scripting host. The host installs its
// implementation when it starts; until then no script is ever found and no
// class has a managed twin.
class ComponentScriptingHooks
{
public:
    virtual ~ComponentScriptingHooks() = default;

    // Script assets.
    virtual int GetScriptValidity(Object& script) = 0;
    virtual bool IsEditorScript(Object& script) = 0;
    virtual ScriptingClass* GetScriptClass(Object& script) = 0;
    virtual Object* FindScriptForClass(ScriptingClass& scriptClass) = 0;
    virtual Object* FindScriptByClassName(const std::string& className) = 0;

    // Managed classes.
    virtual ScriptingClass* ClassForClassID(int classID) = 0;
    virtual bool IsInterface(ScriptingClass& scriptClass) = 0;
    // A generic definition or a generic instance.
    virtual bool IsGeneric(ScriptingClass& scriptClass) = 0;
    // True when scriptClass is baseClass or derives from it, interfaces included.
    virtual bool IsSubclassOf(ScriptingClass& scriptClass, ScriptingClass& baseClass) = 0;
    virtual std::string GetClassNamespace(ScriptingClass& scriptClass) = 0;
    virtual std::string GetClassName(ScriptingClass& scriptClass) = 0;
    // The component types the class's required-component attributes name;
    // entries may be null.
    virtual std::vector<ScriptingClass*> GetRequiredComponentTypes(ScriptingClass& scriptClass) = 0;

    // Scripted components.
    virtual Object* GetBehaviourScript(Component& behaviour) = 0;
    virtual void SetBehaviourScript(Component& behaviour, Object* script) = 0;
    virtual bool IsBehaviourBeingDestroyed(Component& behaviour) = 0;
};

// Null restores the answers of a player without scripting.
void SetComponentScriptingHooks(ComponentScriptingHooks* hooks);
ComponentScriptingHooks& GetComponentScriptingHooks();
