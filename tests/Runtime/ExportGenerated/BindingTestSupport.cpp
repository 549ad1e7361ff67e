/*
 * Gives the binding tests their native side: a few internal calls that C# test code reaches under
 * the TestCalls names, and helpers that make managed types and objects to pass in. SetUp brings up
 * the behaviour fixture first, then makes sure the calls are registered, which happens once for
 * the process, and resets the call counts for each test.
 */
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"

namespace
{
DEFINE_MANAGED_TO_NATIVE(MonoBehaviour)

MonoObject* Wrap(int instanceID)
{
    return WrapInstanceID(instanceID);
}

// Hands back the ID and not a pointer, so managed code can pass it to Wrap for a managed object.
int NewTransform()
{
    return NewTestObject<Transform>()->GetInstanceID();
}

MonoString* CameraName(MonoObject* camera)
{
    // Converts by class ID, so this code needs no native camera type, just the name that the
    // object has.
    return NewManagedString(RequireNative(ManagedToNativeOfClassID(camera, BindingTest::kCameraClassID)).GetName());
}

float PositionX(MonoObject* behaviour)
{
    MonoBehaviour& native = RequireNative(ManagedToNativeMonoBehaviour(behaviour));
    // The behaviour must sit on a game object with a Transform, as neither step is checked for
    // null.
    return native.GetGameObject()->QueryComponent<Transform>()->GetPosition().x;
}

void RaiseFormatted(MonoString* text)
{
    // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
    RaiseArgumentException("%s", ManagedStringToStdString(text).c_str());
}

void RegisterTestCalls()
{
    // The initializer of a local static runs once, however many tests call SetUp, so each name is
    // registered a single time.
    static const bool registered = [] {
        RegisterInternalCall<&Wrap>("TestCalls::Wrap");
        RegisterInternalCall<&NewTransform>("TestCalls::NewTransform");
        RegisterInternalCall<&CameraName>("TestCalls::CameraName");
        RegisterInternalCall<&PositionX>("TestCalls::PositionX");
        RegisterInternalCall<&RaiseFormatted>("TestCalls::RaiseFormatted");
        RegisterCountingInternalCall("Counted::Touch");
        return true;
    }();
    (void)registered;
}
} // namespace

void BindingTest::SetUp()
{
    MonoBehaviourTest::SetUp();
    RegisterTestCalls();
    ResetInternalCallCounts();
}

MonoReflectionType* BindingTest::TypeOf(const char* engineClassName)
{
    return mono_type_get_object(mono_domain_get(), mono_class_get_type(EngineClass(engineClassName)));
}

MonoObject* BindingTest::Unbound(const char* engineClassName, int instanceID)
{
    MonoObject* managed = mono_object_new(mono_domain_get(), EngineClass(engineClassName));
    SetWrapperInstanceID(managed, instanceID);
    return managed;
}

MonoObject* BindingTest::CaseResult(const char* method, std::initializer_list<void*> arguments)
{
    MonoObject* result = nullptr;
    const std::string failure = CallManagedStatic(ScriptClass("ObjectCases"), method, arguments, &result);
    // A failure is recorded but does not stop the test, so the caller can get null back.
    EXPECT_EQ(failure, "") << method;
    return result;
}
