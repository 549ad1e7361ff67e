/*
 * Delivers an animation event to the script behaviours of the component's game object that have a
 * method named by the event. Dispatch collects the behaviours' IDs, then resolves each one, finds
 * its method and passes it to CallHandler, which chooses the argument from the method's signature:
 * none, one of the event's parameters, or the event itself through CallWithEventTwin. A signature
 * that fits none of these is logged against the behaviour, and delivery goes on with the next one.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool DerivesFromEngineObject(MonoClass* klass)
{
    MonoClass* engineObject = GetCommonScriptingClass(kCommonObject);
    // With no engine class at hand the answer is false before Mono is asked, so the parameter ends
    // up reported as unsupported.
    return engineObject != nullptr &&
           (klass == engineObject || mono_class_is_subclass_of(klass, engineObject, false));
}

void ReportUnsupportedHandler(MonoBehaviour& behaviour, const std::string& functionName)
{
    LogConsoleMessageString("Failed to call AnimationEvent " + functionName + " of class " +
                                behaviour.GetScriptClassName() +
                                ".\nThe function must have either 0 or 1 parameters and the parameter can only be: "
                                "string, float, int, enum, Object and AnimationEvent.",
                            0, __FILE__, __LINE__, kLogError, behaviour.GetInstanceID());
}

// The event's script twin lives only for the call: afterwards its native
// pointer is cleared, so a script that kept it finds the event gone.
void CallWithEventTwin(MonoBehaviour& behaviour, MonoMethod* method, AnimationEvent& event, AnimationState& state)
{
    std::uint32_t handle = 0;
    MonoObject* twin = NewHandleWrapper(&event, GetCommonScriptingClass(kCommonAnimationEvent), handle);
    // The state is lent for the call: set before the script runs and cleared once it returns, so
    // the pointer does not linger in the event.
    event.stateSender = &state;
    void* arguments[] = {twin};
    behaviour.CallMethodWithResultAsCoroutine(method, arguments);
    event.stateSender = nullptr;
    ReleaseHandleWrapper(handle);
}

void CallHandler(MonoBehaviour& behaviour, MonoMethod* method, AnimationEvent& event, AnimationState& state)
{
    const ManagedMethodShape& shape = GetMethodShape(method);
    if (shape.parameterCount == 0)
    {
        behaviour.CallMethodWithResultAsCoroutine(method, nullptr);
        return;
    }
    if (shape.parameterCount == 1)
    {
        MonoClass* parameterClass = shape.firstParameterClass;
        // Mono takes value types by the address of their data and reference types as the object
        // pointer itself. Hence the local copies passed by address for int, enum and float, while
        // strings, wrappers and twins go in directly.
        std::int32_t intValue = event.intParameter;
        float floatValue = event.floatParameter;
        switch (shape.firstParameterType)
        {
        case MONO_TYPE_I4:
        {
            void* arguments[] = {&intValue};
            return behaviour.CallMethodWithResultAsCoroutine(method, arguments);
        }
        case MONO_TYPE_R4:
        {
            void* arguments[] = {&floatValue};
            return behaviour.CallMethodWithResultAsCoroutine(method, arguments);
        }
        case MONO_TYPE_STRING:
        {
            void* arguments[] = {NewManagedString(event.data.c_str())};
            return behaviour.CallMethodWithResultAsCoroutine(method, arguments);
        }
        // An enum takes the event's int: intParameter 2 arrives as the enumerator of value 2.
        // Other structs leave the switch and are reported.
        case MONO_TYPE_VALUETYPE:
            if (parameterClass != nullptr && mono_class_is_enum(parameterClass))
            {
                void* arguments[] = {&intValue};
                return behaviour.CallMethodWithResultAsCoroutine(method, arguments);
            }
            break;
        case MONO_TYPE_CLASS:
            if (parameterClass != nullptr && parameterClass == GetCommonScriptingClass(kCommonAnimationEvent))
                return CallWithEventTwin(behaviour, method, event, state);
            if (parameterClass != nullptr && DerivesFromEngineObject(parameterClass))
            {
                void* arguments[] = {WrapNativeObject(event.objectReferenceParameter.Resolve())};
                return behaviour.CallMethodWithResultAsCoroutine(method, arguments);
            }
            break;
        default:
            break;
        }
    }
    // Reached with two or more parameters, or with one of another type, such as bool.
    ReportUnsupportedHandler(behaviour, event.functionName);
}
} // namespace

// False means the component has no game object or an inactive one. True says only that the
// behaviours were gone through, even if none had the method.
bool AnimationEvent::Dispatch(AnimationEvent& event, AnimationState& state, Animation& component)
{
    const GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // Handlers may add, remove or destroy components: the behaviours are
    // taken by ID first and looked up again before each call.
    std::vector<int> behaviours;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (gameObject->GetComponentClassIDAtIndex(i) == MonoBehaviour::kClassID)
            behaviours.push_back(gameObject->GetComponentAtIndex(i)->GetInstanceID());
    // Disabled behaviours receive events too.
    for (int instanceID : behaviours)
    {
        // A behaviour destroyed by an earlier handler no longer resolves and is passed over, as is
        // one without a script instance.
        auto* behaviour = DynamicCast<MonoBehaviour>(LookUpLoadedObject(instanceID));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        if (MonoMethod* method = behaviour->FindMethodByName(event.functionName.c_str()))
            CallHandler(*behaviour, method, event, state);
    }
    return true;
}
