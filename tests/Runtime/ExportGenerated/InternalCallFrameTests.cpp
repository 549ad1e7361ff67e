/*
 * Checks the helpers that internal calls use to turn managed arguments into native objects and
 * native results into managed arrays. Conversion takes one of two paths: a wrapper holding a
 * cached native pointer yields that pointer, while one holding only an instance ID goes through a
 * lookup with a class test. The remaining tests cover arrays of wrappers, direct access to value
 * elements, and the exceptions raised for null arguments and receivers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

class InternalCallFrameTest : public BindingTest
{
protected:
    static constexpr int kComponentClassID = 2;
};

TEST_F(InternalCallFrameTest, ConvertersTrustTheCachedPointerAndCheckWhatTheyResolve)
{
    Transform* transform = NewTestObject<Transform>();
    MonoObject* bound = WrapNativeObject(transform);
    // This wrapper carries the instance ID but no cached pointer, which forces the lookup path.
    MonoObject* unbound = Unbound("Transform", transform->GetInstanceID());
    struct ConversionCase
    {
        const char* what;
        MonoObject* managed;
        int classID;
        Object* expected;
    };
    // The same wrong class gives different results on the two paths: asked for a camera, the bound
    // wrapper still yields the transform, while the unbound one yields null. A base class passes
    // the lookup's test.
    const ConversionCase cases[] = {
        {"null", nullptr, Transform::kClassID, nullptr},
        {"bound", bound, Transform::kClassID, transform},
        {"bound, another class: the pointer is not tested", bound, kCameraClassID, transform},
        {"unbound", unbound, Transform::kClassID, transform},
        {"unbound, a base class", unbound, kComponentClassID, transform},
        {"unbound, another class", unbound, kCameraClassID, nullptr},
        {"never bound", Unbound("Transform", 0), Transform::kClassID, nullptr},
    };
    for (const ConversionCase& entry : cases)
        EXPECT_EQ(ManagedToNativeOfClassID(entry.managed, entry.classID), entry.expected) << entry.what;
    EXPECT_EQ(ManagedToNative<Transform>(unbound), transform);
    EXPECT_EQ(GetWrapperCachedPointer(unbound), nullptr) << "what was resolved is not cached";

    // Destruction must be seen on both paths: the bound wrapper no longer yields its old pointer,
    // and the ID of the unbound one no longer resolves.
    DestroyObjectLocked(transform);
    EXPECT_EQ(ManagedToNativeOfClassID(bound, Transform::kClassID), nullptr);
    EXPECT_EQ(ManagedToNativeOfClassID(unbound, Transform::kClassID), nullptr);
}

TEST_F(InternalCallFrameTest, ArraysOfWrappersKeepUnwrappableObjectsNull)
{
    Transform* transform = NewTestObject<Transform>();
    // This object exists but has no managed instance, so its element must stay null just like that
    // of the null pointer before it.
    MonoBehaviour* withoutInstance = Loose(nullptr);
    Object* const objects[] = {transform, nullptr, withoutInstance};
    MonoArray* array = NewArrayOfWrappers(EngineClass("Component"), objects);
    ASSERT_EQ(mono_array_length(array), 3u);
    // The array's type follows the requested element class, Component, and not the Transform
    // stored in it.
    EXPECT_EQ(mono_object_get_class(reinterpret_cast<MonoObject*>(array)),
              mono_array_class_get(EngineClass("Component"), 1));
    EXPECT_EQ(mono_array_get(array, MonoObject*, 0), WrapNativeObject(transform));
    EXPECT_EQ(mono_array_get(array, MonoObject*, 1), nullptr);
    EXPECT_EQ(mono_array_get(array, MonoObject*, 2), nullptr);
    DestroyObjectLocked(transform);
}

TEST_F(InternalCallFrameTest, ValueArrayElementsFollowTheArrayHeader)
{
    MonoArray* array = mono_array_new(mono_domain_get(), EngineClass("Vector3"), 2);
    Vector3f* elements = ManagedArrayElements<Vector3f>(array);
    // With 8-byte pointers the header is four fields of 8 bytes: vtable, synchronisation, bounds
    // and length.
    EXPECT_EQ(reinterpret_cast<char*>(elements) - reinterpret_cast<char*>(array), 32);
    // Written through the native pointer and read through Mono's accessor, so both must agree on
    // the element size. With three floats to an element, this one starts at byte 32 + 12 = 44.
    elements[1] = Vector3f(1, 2, 3);
    EXPECT_EQ(mono_array_get(array, Vector3f, 1).y, 2.0f);
}

TEST_F(InternalCallFrameTest, RequiredArgumentsAndReceiversRaiseNullReferences)
{
    struct Raised
    {
        std::string className;
        std::string message;
    };
    const auto raisedBy = [](auto action) {
        try
        {
            action();
        }
        catch (const ScriptingRaisedException& raised)
        {
            return Raised{raised.GetClassName(), raised.GetMessage()};
        }
        // A distinct result for the case without an exception makes the comparisons below fail
        // with a readable message.
        return Raised{"", "nothing raised"};
    };
    const Raised argument = raisedBy([] { RequireArgument(static_cast<MonoArray*>(nullptr)); });
    EXPECT_EQ(argument.className, "NullReferenceException");
    // The two helpers raise the same class but differ in the message: "(null)" for an argument,
    // empty for a receiver.
    EXPECT_EQ(argument.message, "(null)");
    const Raised receiver = raisedBy([] { RequireNative(static_cast<Object*>(nullptr)); });
    EXPECT_EQ(receiver.className, "NullReferenceException");
    EXPECT_EQ(receiver.message, "");

    // An array of length zero is still an object, so it passes and comes back unchanged.
    MonoArray* array = mono_array_new(mono_domain_get(), EngineClass("Vector3"), 0);
    EXPECT_EQ(RequireArgument(array), array);
}
