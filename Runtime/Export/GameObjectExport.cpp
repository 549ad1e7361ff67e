/*
 * Serves the script calls that read a tag name, add a component or create a game object. Both add
 * functions note the object's instance ID, run the engine's add with a string for the reason of a
 * refusal, and leave it to WrapAddedOrLog to turn the outcome into a wrapper or a log message and
 * null.
 */
#include "Runtime/Export/GameObjectExport.h"

#include <string>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kSourcePath = "Runtime/Export/GameObjectExport";

// A refusal is a plain message: the script asked for something the object
// cannot take. A component its own script destroyed while it woke comes back
// as null with no reason, and the game object may have gone with it, so the
// message names the object by the ID taken before the add.
MonoObject* WrapAddedOrLog(int gameObjectID, Component* added, const std::string& reason, int line)
{
    if (added == nullptr)
    {
        if (!reason.empty())
            LogConsoleMessageString(reason, 0, kSourcePath, line, kLogLog, gameObjectID);
        return nullptr;
    }
    return ScriptingWrapperOf(added);
}

MonoScript* ScriptOfClass(MonoClass* klass)
{
    ScriptingManager* scripts = GetScriptingManager();
    // Having no scripting manager is treated like finding no script: either way one is made for
    // the class.
    MonoScript* script = scripts != nullptr ? scripts->FindScriptForClass(klass) : nullptr;
    return script != nullptr ? script : CreateScriptForClass(klass);
}
} // namespace

MonoString* TagNameOf(GameObject& gameObject)
{
    const std::string& name = TagToString(gameObject.GetTag());
    if (name.empty())
        RaiseMirunException("GameObject has undefined tag!");
    return StdStringToManaged(name);
}

MonoObject* AddComponentWithType(GameObject& gameObject, MonoReflectionType* type)
{
    MonoClass* klass = ClassOfSystemType(type);
    if (klass == nullptr)
        return nullptr;
    const int gameObjectID = gameObject.GetInstanceID();
    std::string reason;
    // mono_class_get_name returns the name without its namespace, and that short name is what the
    // class ID is looked up by.
    Component* added = IsNativeEngineClass(klass)
                           ? AddComponent(gameObject, StringToClassID(mono_class_get_name(klass)), nullptr, &reason)
                           : AddComponent(gameObject, MonoBehaviour::kClassID, ScriptOfClass(klass), &reason);
    // The line is taken here and not in the helper, so the log points at the add function that was
    // used.
    return WrapAddedOrLog(gameObjectID, added, reason, __LINE__);
}

MonoObject* AddComponentWithClassName(GameObject& gameObject, MonoString* className)
{
    const int gameObjectID = gameObject.GetInstanceID();
    std::string reason;
    // The converted string is a temporary that lives until the end of this statement, long enough
    // for the pointer from c_str.
    Component* added = AddComponentByName(gameObject, ManagedStringToStdString(className).c_str(), &reason);
    return WrapAddedOrLog(gameObjectID, added, reason, __LINE__);
}

void CreateGameObjectForWrapper(MonoObject* wrapper, MonoString* name)
{
    // Only null gets the default name; an empty string does not.
    const std::string given = name != nullptr ? ManagedStringToStdString(name) : "New Game Object";
    GameObject& created = CreateGameObjectWithHideFlags(given.c_str(), true, 0, {"Transform"});
    BindManagedWrapper(wrapper, created);
}
