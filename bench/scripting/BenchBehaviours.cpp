/*
 * Builds the scripted components that benchmarks send messages to. ScriptFor looks a Mono class up
 * by name and sets it on a new MonoScript, and AddBehaviour puts that script on a new game object.
 */
#include "bench/scripting/BenchBehaviours.h"

#include <string>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "bench/scripting/StartedMonoManager.h"

MonoScript* ScriptFor(const char* className)
{
    MonoClass* klass = StartedMonoManager().FindClassInAssemblies(className, "");
    auto* script = static_cast<MonoScript*>(CreateObjectOfClass<MonoScript>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(script);
    script->SetClass(klass);
    return script;
}

MonoBehaviour* AddBehaviour(MonoScript* script)
{
    // The hooks go in before AddComponent, which creates the behaviour from the script passed to
    // it.
    InstallMonoComponentScriptingHooks();
    GameObject& gameObject = CreateGameObject("Bench", {"Transform"});
    std::string error;
    return static_cast<MonoBehaviour*>(AddComponent(gameObject, MonoBehaviour::kClassID, script, &error));
}
