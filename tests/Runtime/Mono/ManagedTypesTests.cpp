/*
 * Checks the helpers that build managed arrays and those that answer questions about managed
 * classes, methods and types. The inputs are mostly script classes found by name through the
 * shared test MonoManager, and many results are compared with what the Mono API itself says.
 * Constructor runs are counted in a static managed field that outlives a test, so the constructor
 * test measures a difference and not a total.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
MonoClass* ScriptClass(const char* name)
{
    return GetTestMonoManager().FindClassInAssemblies(name, "");
}

// A parameter count of -1 matches the name whatever the parameters, so for an overloaded name this
// gives just one of the methods.
MonoMethod* ScriptMethod(const char* className, const char* methodName)
{
    return mono_class_get_method_from_name(ScriptClass(className), methodName, -1);
}

MonoType* StaticFieldType(const char* className, const char* fieldName)
{
    return mono_field_get_type(mono_class_get_field_from_name(ScriptClass(className), fieldName));
}

int CountedConstructorRuns()
{
    MonoClass* klass = ScriptClass("CountedConstructor");
    int runs = 0;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                mono_class_get_field_from_name(klass, "Runs"), &runs);
    return runs;
}
} // namespace

TEST(ManagedArrays, RectangularArraysHaveTheirRankAndLengths)
{
    MonoArray* array = NewManagedArray2D(2, 3, mono_get_int32_class());
    MonoClass* arrayClass = mono_object_get_class(reinterpret_cast<MonoObject*>(array));
    EXPECT_EQ(mono_class_get_rank(arrayClass), 2);
    EXPECT_EQ(mono_class_get_element_class(arrayClass), mono_get_int32_class());
    // The length counts the elements of all dimensions together: 2 * 3 = 6 here and 2 * 3 * 4 = 24
    // for the cube.
    EXPECT_EQ(ManagedArrayLength(array), 6u);

    MonoArray* cube = NewManagedArray3D(2, 3, 4, mono_get_single_class());
    EXPECT_EQ(mono_class_get_rank(mono_object_get_class(reinterpret_cast<MonoObject*>(cube))), 3);
    EXPECT_EQ(ManagedArrayLengthOrZero(cube), 24u);
    EXPECT_EQ(ManagedArrayLengthOrZero(nullptr), 0u);
}

// Each element class gets its own array class, asked in turns and again
// after the tables were forgotten.
TEST(ManagedArrays, OneDimensionalArraysHaveTheirElementClassAndLength)
{
    // The int class comes twice with string between, so a lookup that returned the array class of
    // the previous request would be caught.
    MonoClass* elementClasses[] = {mono_get_int32_class(), mono_get_string_class(), mono_get_int32_class()};
    for (int round = 0; round < 2; ++round)
    {
        for (std::uintptr_t length : {0u, 3u})
        {
            for (MonoClass* elementClass : elementClasses)
            {
                MonoArray* array = NewManagedArray(elementClass, length);
                EXPECT_EQ(mono_object_get_class(reinterpret_cast<MonoObject*>(array)),
                          mono_array_class_get(elementClass, 1));
                EXPECT_EQ(ManagedArrayLength(array), length);
            }
        }
        ForgetManagedArrayTables();
    }
}

TEST(ManagedTypes, OnlyABoxedTrueIsTrue)
{
    MonoBoolean no = 0;
    MonoBoolean yes = 1;
    int one = 1;
    MonoDomain* domain = mono_domain_get();
    EXPECT_FALSE(IsBoxedTrue(nullptr));
    EXPECT_FALSE(IsBoxedTrue(mono_value_box(domain, mono_get_boolean_class(), &no)));
    EXPECT_TRUE(IsBoxedTrue(mono_value_box(domain, mono_get_boolean_class(), &yes)));
    // The boxed int holds 1 as well, so looking at the value alone would not do: the class of the
    // box has to count.
    EXPECT_FALSE(IsBoxedTrue(mono_value_box(domain, mono_get_int32_class(), &one)));
}

TEST(ManagedTypes, TheListItemsFieldIsFoundOnlyOnTheGenericList)
{
    MonoType* list = StaticFieldType("AttributeSamples", "Items");
    MonoType* dictionary = StaticFieldType("AttributeSamples", "Pairs");
    // Type code and type are separate arguments and both must fit. The type of Pairs gives null,
    // and so does the list's own type when it comes with MONO_TYPE_CLASS.
    MonoClassField* items = GetListItemsField(mono_type_get_type(list), list);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(mono_field_get_name(items), "_items");
    EXPECT_EQ(GetListItemsField(mono_type_get_type(dictionary), dictionary), nullptr);
    EXPECT_EQ(GetListItemsField(MONO_TYPE_CLASS, list), nullptr);
}

TEST(ManagedTypes, MethodsTheirReturnClassesAndAttributes)
{
    MonoMethod* marked = ScriptMethod("AttributeSamples", "Marked");
    MonoMethod* plain = ScriptMethod("AttributeSamples", "Plain");
    MonoClass* obsolete = FindClassInCorlib("System", "ObsoleteAttribute");
    EXPECT_TRUE(MethodHasAttribute(marked, obsolete));
    EXPECT_FALSE(MethodHasAttribute(plain, obsolete));
    EXPECT_STREQ(GetMethodName(plain), "Plain");
    EXPECT_EQ(ReturnClassOfMethod(plain), mono_get_int32_class());

    MonoClass* samples = ScriptClass("AttributeSamples");
    // A round trip: the class is wrapped in a System.Type object and must come back as the same
    // pointer.
    EXPECT_EQ(ClassOfSystemType(mono_type_get_object(mono_domain_get(), mono_class_get_type(samples))), samples);
    EXPECT_EQ(GetClassOfSystemType(nullptr), nullptr);
    EXPECT_EQ(GetClassNamespaceString(mono_get_int32_class()), "System");
    EXPECT_EQ(GetClassNameString(samples), "AttributeSamples");
}

TEST(ManagedTypes, NativeEngineClassesAreTheEnginesNonScriptClasses)
{
    MonoManager& manager = GetTestMonoManager();
    EXPECT_TRUE(IsNativeEngineClass(manager.GetEngineClass("Transform")));
    // MonoBehaviour is found as an engine class too, yet it does not count as native, so coming
    // from the engine is not enough.
    EXPECT_FALSE(IsNativeEngineClass(manager.GetEngineClass("MonoBehaviour")));
    EXPECT_FALSE(IsNativeEngineClass(ScriptClass("Thrower")));
    EXPECT_FALSE(IsNativeEngineClass(nullptr));
}

TEST(ManagedTypes, OnlyTheClassesOwnDefaultConstructorRuns)
{
    MonoDomain* domain = mono_domain_get();
    // A non-null dummy that is not dereferenced: the null checks after the calls then prove that
    // the call itself clears the out parameter.
    MonoObject* exception = reinterpret_cast<MonoObject*>(1);
    const int runsBefore = CountedConstructorRuns();

    CallDefaultConstructor(mono_object_new(domain, ScriptClass("CountedConstructor")), &exception);
    EXPECT_EQ(CountedConstructorRuns(), runsBefore + 1);
    EXPECT_EQ(exception, nullptr);

    exception = reinterpret_cast<MonoObject*>(1);
    // The count must not move here. A constructor found on a base class is not run for the derived
    // object, and having none to run is not reported as an exception.
    CallDefaultConstructor(mono_object_new(domain, ScriptClass("InheritedConstructorOnly")), &exception);
    EXPECT_EQ(CountedConstructorRuns(), runsBefore + 1);
    EXPECT_EQ(exception, nullptr);

    // The exception is null again at this point, so a non-null value afterwards comes from this
    // constructor.
    CallDefaultConstructor(mono_object_new(domain, ScriptClass("ThrowingConstructor")), &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(exception)), "MirunException");

    // The logged variant has no out parameter, so the exception is looked for in the log, captured
    // from before the call.
    LogCapture log;
    CallDefaultConstructorLogged(mono_object_new(domain, ScriptClass("ThrowingConstructor")));
    EXPECT_THAT(log.Messages(), testing::Contains(testing::HasSubstr("thrown by a constructor")));
}
