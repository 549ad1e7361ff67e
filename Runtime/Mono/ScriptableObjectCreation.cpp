/*
 * Creates scriptable objects from a managed class, a class name or an instance that a script has
 * already constructed. Each route first finds a script and passes it through UsableScript, which
 * logs and returns null on failure. NewScriptableObject then creates the behaviour, gives it an
 * instance ID, attaches the script and runs the setup steps, so nothing is allocated for a class
 * that cannot be used.
 */
#include "Runtime/Mono/ScriptableObjectCreation.h"

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
void LogCreateFailure(const std::string& text)
{
    LogConsoleMessageString(text, 0, __FILE__, __LINE__, kLogError);
}

// The script if it can make a scriptable object; else null after logging.
MonoScript* UsableScript(MonoScript* script, const char* name)
{
    // The null test comes first because the later ones call through the script. Each failure has
    // its own message, so the order decides which one is logged.
    if (script == nullptr)
    {
        LogCreateFailure(
            FormatString("Instance of %s couldn't be created because there is no script with that name.", name));
        return nullptr;
    }
    if (script->GetScriptKind() != kScriptKindScriptableObject)
    {
        LogCreateFailure(FormatString(
            "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        LogCreateFailure(
            FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!", name));
        return nullptr;
    }
    return script;
}

MonoBehaviour* NewScriptableObject(MonoScript& script, MonoObject* instance)
{
    auto* behaviour =
        static_cast<MonoBehaviour*>(CreateObjectOfClass<MonoBehaviour>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(behaviour);
    // A null instance comes from the CreateInstance paths, which read the managed object back with
    // GetInstance; CreateScriptableObjectWithNew passes the object the script already holds.
    behaviour->SetScript(&script, instance);
    SetupNewScriptableObject(*behaviour);
    return behaviour;
}
} // namespace

MonoScript* ScriptForCreateInstance(MonoClass* klass)
{
    if (klass == nullptr)
    {
        LogCreateFailure("Instance couldn't be created because type was null.");
        return nullptr;
    }
    ScriptingManager* manager = GetScriptingManager();
    // A missing manager is treated like a missing script, so it is logged and gives null.
    return UsableScript(manager != nullptr ? manager->FindScriptForClass(klass) : nullptr,
                        mono_class_get_name(klass));
}

MonoObject* CreateScriptableObjectFromType(MonoClass* klass)
{
    MonoScript* script = ScriptForCreateInstance(klass);
    return script != nullptr ? NewScriptableObject(*script, nullptr)->GetInstance() : nullptr;
}

MonoObject* CreateScriptableObjectFromName(const std::string& className)
{
    ScriptingManager* manager = GetScriptingManager();
    MonoScript* script = UsableScript(manager != nullptr ? manager->FindScriptByClassName(className) : nullptr,
                                      className.c_str());
    return script != nullptr ? NewScriptableObject(*script, nullptr)->GetInstance() : nullptr;
}

void CreateScriptableObjectWithNew(MonoObject* instance)
{
    // A nonzero instance ID means the object is already tied to a native one; going on would
    // create a second behaviour for it.
    if (instance == nullptr || GetWrapperInstanceID(instance) != 0)
        return;
    MonoClass* klass = mono_object_get_class(instance);
    const std::string nameSpace = mono_class_get_namespace(klass);
    const char* name = mono_class_get_name(klass);
    // For class Foo in namespace Game the text starts with Game.Foo and ends with new Foo; with an
    // empty namespace the dot is dropped too.
    LogConsoleMessageString(
        FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                     nameSpace.c_str(), nameSpace.empty() ? "" : ".", name, name),
        0, __FILE__, __LINE__, kLogWarning);
    if (MonoScript* script = ScriptForCreateInstance(klass))
        NewScriptableObject(*script, instance);
}

void SetupNewScriptableObject(MonoBehaviour& behaviour)
{
    behaviour.Reset();
    behaviour.ContextReset();
    behaviour.FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
