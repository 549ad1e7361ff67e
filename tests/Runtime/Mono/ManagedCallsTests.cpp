/*
 * Exercises the helpers that call managed methods from native code, both with a method handle and
 * by name. CallMethod takes one boxed argument or null, while the static by-name calls take an
 * array of argument addresses. Failures do not reach the caller as exceptions: the result is null
 * and the reason goes to the log, which LogCapture collects. The tests therefore check the
 * returned text and the log together.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"

class ManagedCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Class = GetTestMonoManager().FindClassInAssemblies("CallTarget", "");
        // A fatal failure in SetUp keeps the test body from running, and the bodies look methods
        // up in this class.
        ASSERT_NE(m_Class, nullptr);
        m_Instance = New("CallTarget");
    }

    static MonoObject* New(const char* className)
    {
        MonoObject* instance =
            mono_object_new(mono_domain_get(), GetTestMonoManager().FindClassInAssemblies(className, ""));
        // mono_object_new only allocates; the constructor runs here.
        mono_runtime_object_init(instance);
        return instance;
    }
    // The -1 accepts any parameter count, so methods with none, one or two are found alike; an
    // unknown name gives null.
    MonoMethod* Method(const char* name) const { return mono_class_get_method_from_name(m_Class, name, -1); }

    // The call's result as text; "null" for none.
    static std::string Text(MonoObject* result)
    {
        // The cast holds only for methods that return a string; a boxed number would be misread.
        return result != nullptr ? ManagedStringToStdString(reinterpret_cast<MonoString*>(result)) : "null";
    }

    // Boxing copies the value, so the address of the parameter need not outlive the call.
    static MonoObject* BoxInt(int value) { return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value); }

    MonoClass* m_Class = nullptr;
    MonoObject* m_Instance = nullptr;
};

TEST_F(ManagedCallsTest, AnArgumentMatchesItsParameterOrGoesThroughTheManagedDispatch)
{
    float vector[3] = {2.5f, 0, 0};
    MonoObject* boxedVector = mono_value_box(mono_domain_get(), GetTestMonoManager().GetEngineClass("Vector3"), vector);
    struct Case
    {
        const char* method;
        MonoObject* argument;
        const char* expected;
    };
    // A surplus argument is ignored by TakeNothing. The boxed int 3 reaches TakeFloat as the
    // number 3, not as reinterpreted bits: the method reports ten times its value, giving 30, just
    // as 2.5 gives 25 for the vector.
    const Case cases[] = {
        {"TakeNothing", BoxInt(3), "nothing"},
        {"TakeInt", BoxInt(3), "int 3"},
        {"TakeFloat", BoxInt(3), "float 30"},
        {"TakeString", reinterpret_cast<MonoObject*>(NewManagedString("abc")), "string abc"},
        {"TakeObject", BoxInt(5), "object 5"},
        {"TakeTarget", New("DerivedCallTarget"), "target DerivedCallTarget"},
        {"TakeVector", boxedVector, "vector 25"},
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(Text(CallMethod(nullptr, m_Instance, Method(c.method), c.argument, nullptr)), c.expected) << c.method;
    // A static method needs the class but no instance.
    EXPECT_EQ(Text(CallMethod(m_Class, nullptr, Method("StaticFloat"), BoxInt(4), nullptr)), "static float 40");
    EXPECT_EQ(log.Count(), 0u);
}

// The class library formats numbers through its native module, which only
// the runtime's configuration lets it find.
TEST_F(ManagedCallsTest, TheClassLibraryFormatsFloats)
{
    struct Case
    {
        float value;
        const char* expected;
    };
    const Case cases[] = {{1.5f, "1.5"}, {-0.25f, "-0.25"}, {1e10f, "1E+10"}, {0.0f, "0"}};
    // Copied by value because the parameter array holds non-const pointers, and &c.value of a
    // const case would not convert.
    for (Case c : cases)
    {
        void* params[] = {&c.value};
        EXPECT_EQ(Text(CallStaticMethodByNameLogged(m_Class, "FloatText", params)), c.expected);
    }
}

TEST_F(ManagedCallsTest, ACallThatCannotBeMadeLogsWhyAndYieldsNull)
{
    struct Case
    {
        MonoClass* klass;
        MonoObject* instance;
        const char* method;
        MonoObject* argument;
        const char* message;
    };
    // Each row breaks one condition. An instance method needs an instance even when the class is
    // given, and a static one needs the class even when an instance is given. A null argument
    // counts as no parameters, so TakeInt is one short.
    const Case cases[] = {
        {m_Class, m_Instance, nullptr, nullptr, "Failed to call function because it was null"},
        {m_Class, nullptr, "TakeInt", BoxInt(1), "Failed to call function TakeInt because the instance was null"},
        {nullptr, m_Instance, "StaticFloat", BoxInt(1), "Failed to call function StaticFloat because the class was null"},
        {nullptr, m_Instance, "TakeTwo", BoxInt(1),
         "Failed to call function TakeTwo of class CallTarget\n"
         "Calling function TakeTwo with 1 parameter but the function requires 2."},
        {nullptr, m_Instance, "TakeInt", nullptr,
         "Failed to call function TakeInt of class CallTarget\n"
         "Calling function TakeInt with no parameters but the function requires 1."},
    };
    for (const Case& c : cases)
    {
        // Created anew for each row, so the count of one belongs to that row alone; a two-line
        // message is a single entry.
        LogCapture log;
        // A row without a name passes a null method on instead of looking one up.
        MonoMethod* method = c.method != nullptr ? Method(c.method) : nullptr;
        EXPECT_EQ(CallMethod(c.klass, c.instance, method, c.argument, nullptr), nullptr) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_EQ(log.Count(), 1u) << c.message;
    }
}

TEST_F(ManagedCallsTest, AThrowingCallIsLoggedOnceAndYieldsNull)
{
    LogCapture log;
    EXPECT_EQ(CallMethod(nullptr, m_Instance, Method("Throw"), nullptr, nullptr), nullptr);
    // Must stop the test on failure, because front() of an empty list is undefined.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages().front(), "MirunException: call failed");
}

TEST_F(ManagedCallsTest, CallsByNameFindTheMethodOrSayWhichIsMissing)
{
    LogCapture log;
    EXPECT_EQ(Text(CallMethodByNameOnInstance(New("DerivedCallTarget"), "TakeInt", BoxInt(9), nullptr)), "int 9");
    EXPECT_EQ(CallMethodByNameOnInstance(nullptr, "TakeInt", nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Failed to call function TakeInt because the instance was null"));

    EXPECT_EQ(CallStaticMethodByNameLogged(m_Class, "Missing", nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Couldn't call method Missing in class CallTarget because it wasn't found."));
    EXPECT_EQ(CallEngineStaticMethodByNameLogged("StackTraceUtility", "Missing", nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Couldn't call method Missing because the method Missing couldn't be found."));

    float value = 1.5f;
    // The raw address of the float is passed here, unlike the boxed argument of CallMethod; 1.5
    // comes back as 15.
    void* params[] = {&value};
    EXPECT_EQ(Text(CallStaticMethodByNameLogged(m_Class, "StaticFloat", params)), "static float 15");
}
