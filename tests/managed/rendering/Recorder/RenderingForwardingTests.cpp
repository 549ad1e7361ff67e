/*
 * Checks that managed camera and light members reach the right internal call with the right
 * arguments. The calls are registered once as recorders, and a test runs managed cases by name on
 * the objects it makes, then compares the recorded calls as text, in which those objects are first
 * and second. The tests cover face masks filled in by default, values passed through zeroed or
 * filled locals, aliases that lead to another property's call, and settings that must reach no
 * recorded call at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The managed layouts of a point and a ray, as plain recorded results.
struct PointRecord
{
    float xyz[3];
};
struct RayRecord
{
    float originAndDirection[6];
};

// The camera and light calls that the managed members forward to, recording.
void RecordRenderingCalls()
{
    // Registers on the first SetUp alone; the static keeps later tests from doing it again.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.Camera::Internal_RenderToCubemapTexture",
                           MonoBoolean(MonoObject*, MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.Camera::Internal_RenderToCubemapRT",
                           MonoBoolean(MonoObject*, MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_get_backgroundColor", void(MonoObject*, ColorRGBAf*)>();
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_set_rect", void(MonoObject*, Rectf*)>();
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_get_velocity", void(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_CALL_ResetWorldToCameraMatrix", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_CALL_ResetAspect", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_CALL_ResetReplacementShader", void(MonoObject*)>();
        // The point goes in by reference and the result comes back by value, hence the plain
        // record as return type. The expected texts describe the arguments and say nothing of the
        // result.
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_CALL_WorldToScreenPoint",
                           PointRecord(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.Camera::INTERNAL_CALL_ViewportPointToRay",
                           RayRecord(MonoObject*, Vector3f*)>();
        RecordInternalCall<"MirunEngine.Camera::set_fieldOfView", void(MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.Camera::get_nearClipPlane", float(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Camera::set_farClipPlane", void(MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.Camera::set_orthographic", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Camera::get_main", MonoObject*()>();
        RecordInternalCall<"MirunEngine.Light::INTERNAL_get_color", void(MonoObject*, ColorRGBAf*)>();
        RecordInternalCall<"MirunEngine.Light::INTERNAL_set_color", void(MonoObject*, ColorRGBAf*)>();
        return true;
    }();
    (void)registered;
}

class RenderingForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordRenderingCalls();
        // Anything recorded before the test is thrown away here, so a text starts with the case's
        // own calls.
        TakeRecordedCalls();
    }

    // Runs the case on the receivers given and describes what it passed on.
    static std::string Forwarded(const char* method, Receivers receivers)
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("RenderingForwarding", "");
        return ForwardedOnReceivers(cases, method, receivers);
    }
};

struct ForwardingRow
{
    const char* method;
    std::string expected;
};

TEST_F(RenderingForwarding, CubemapRendersTakeAllSixFacesUnlessTold)
{
    MonoObject* camera = NewEngineObject("Camera");
    // 0x3F is binary 111111, one bit for each of the six faces, and the short forms must fill it
    // in. 0x5 sets bits 0 and 2. The 0x0 row shows that an explicit zero is passed on and not
    // replaced by the full mask.
    const ForwardingRow rows[] = {
        {"CubemapAllFaces", "Internal_RenderToCubemapTexture(first, second, 0x3F)"},
        {"CubemapSomeFaces", "Internal_RenderToCubemapTexture(first, second, 0x5)"},
        {"RenderTextureAllFaces", "Internal_RenderToCubemapRT(first, second, 0x3F)"},
        {"RenderTextureSomeFaces", "Internal_RenderToCubemapRT(first, second, 0x0)"},
    };
    for (const ForwardingRow& row : rows)
    {
        // The start of the row's name picks the class of the target: CubemapAllFaces gets a
        // Cubemap, RenderTextureAllFaces a RenderTexture. A new row has to keep to this naming to
        // get the right object.
        const bool cube = std::string(row.method).starts_with("Cubemap");
        MonoObject* target = NewEngineObject(cube ? "Cubemap" : "RenderTexture");
        EXPECT_EQ(Forwarded(row.method, {camera, target}), row.expected) << row.method;
    }
}

TEST_F(RenderingForwarding, CameraValuesGoThroughLocalsAndAliasesForward)
{
    const std::string zero = FloatHex(0.0f);
    // As words these are 0x3F800000, 0x40000000 and 0x40400000; three different numbers expose
    // swapped coordinates.
    const std::string point = "[" + FloatHex(1.0f) + " " + FloatHex(2.0f) + " " + FloatHex(3.0f) + "]";
    // The getters that fill a record must be given a cleared one, hence the zero words. The alias
    // rows expect the call of the property they stand for, so NearAlias has to arrive as
    // get_nearClipPlane.
    const ForwardingRow rows[] = {
        {"ReadBackground", "INTERNAL_get_backgroundColor(first, [0x0 0x0 0x0 0x0])"},
        {"WriteRect", "INTERNAL_set_rect(first, [" + FloatHex(1.0f) + " " + FloatHex(2.0f) + " " + FloatHex(3.0f) +
                          " " + FloatHex(4.0f) + "])"},
        {"ReadVelocity", "INTERNAL_get_velocity(first, [0x0 0x0 0x0])"},
        {"ResetWorldToCamera", "INTERNAL_CALL_ResetWorldToCameraMatrix(first)"},
        {"ResetProjection", "INTERNAL_CALL_ResetProjectionMatrix(first)"},
        {"ResetAspect", "INTERNAL_CALL_ResetAspect(first)"},
        {"ResetReplacement", "INTERNAL_CALL_ResetReplacementShader(first)"},
        {"ToScreen", "INTERNAL_CALL_WorldToScreenPoint(first, " + point + ")"},
        {"ToRay", "INTERNAL_CALL_ViewportPointToRay(first, " + point + ")"},
        {"FieldOfViewAlias", "set_fieldOfView(first, " + FloatHex(2.0f) + ")"},
        {"NearAlias", "get_nearClipPlane(first)"},
        {"FarAlias", "set_farClipPlane(first, " + FloatHex(3.0f) + ")"},
        {"OrthographicAlias", "set_orthographic(first, 0x1)"},
    };
    MonoObject* camera = NewEngineObject("Camera");
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(Forwarded(row.method, {camera, nullptr}), row.expected) << row.method;
    // get_main takes no arguments, so no receiver is needed and the brackets stay empty.
    EXPECT_EQ(Forwarded("MainAlias", {nullptr, nullptr}), "get_main()");
}

TEST_F(RenderingForwarding, LightColourForwardsAndInertSettingsStayManaged)
{
    MonoObject* light = NewEngineObject("Light");
    EXPECT_EQ(Forwarded("ReadColor", {light, nullptr}), "INTERNAL_get_color(first, [0x0 0x0 0x0 0x0])");
    // The channels must arrive in the order 1, 0, 0.5, 1; the zero prints as a bare 0x0.
    EXPECT_EQ(Forwarded("WriteColor", {light, nullptr}),
              "INTERNAL_set_color(first, [" + FloatHex(1.0f) + " 0x0 " + FloatHex(0.5f) + " " + FloatHex(1.0f) + "])");
    // Empty text shows that these settings reach none of the recorded calls.
    EXPECT_EQ(Forwarded("InertSettings", {light, nullptr}), "");
}
} // namespace
