#pragma once

#include <initializer_list>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/support/managed/ManagedTestHarness.h"

// Binding tests run C# cases of the test scripts on the real engine assembly,
// with the engine playing and a game object factory (MonoBehaviourTest).
class BindingTest : public MonoBehaviourTest
{
public:
    static constexpr int kCameraClassID = 20;

protected:
    void SetUp() override;

    static MonoClass* ScriptClass(const char* name) { return GetTestMonoManager().FindClassInAssemblies(name, ""); }
    static MonoClass* EngineClass(const char* name) { return GetTestMonoManager().GetEngineClass(name); }
    // typeof(MirunEngine.<name>), for cases that take a System.Type.
    static MonoReflectionType* TypeOf(const char* engineClassName);
    // A managed twin that no bind step wrote: only its instance ID is set.
    static MonoObject* Unbound(const char* engineClassName, int instanceID);
    static MonoString* Text(const char* text) { return mono_string_new(mono_domain_get(), text); }

    // A static method of the class ObjectCases; "" when it passed.
    static std::string Case(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("ObjectCases"), method, arguments);
    }
    static MonoObject* CaseResult(const char* method, std::initializer_list<void*> arguments);
};
