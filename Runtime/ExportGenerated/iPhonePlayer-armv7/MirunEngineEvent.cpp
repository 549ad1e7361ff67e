#include <cstring>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GUIBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"

// The internal calls of MirunEngine.Event (the native text of an event's
// command name) and MirunEngine.Gizmos, which the player does not draw.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace EventBindings
{
// The command name is owned with array new and delete, as GUIEvent owns it.
// A null text frees the previous one and gives none.
char* ConvertStringToCString(char* previous, MonoString* text)
{
    delete[] previous;
    if (text == nullptr)
        return nullptr;
    char* utf8 = mono_string_to_utf8(text);
    const std::size_t size = std::strlen(utf8) + 1;
    char* owned = new char[size];
    std::memcpy(owned, utf8, size);
    mono_free(utf8);
    return owned;
}

MonoString* ConvertCStringToString(const char* text)
{
    return CStringToManaged(text);
}

void CopyInternal(MonoObject* source, MonoObject* destination)
{
    const GUIEvent& from = GUIBindingHelpers::ManagedEventRecord(source);
    GUIBindingHelpers::ManagedEventRecord(destination).Assign(from);
}

#define EVENT_CALL(name) RegisterBinding<"MirunEngine.Event::" #name, &name>

constexpr InternalCallRegistration kEventRegistrations[] = {
    EVENT_CALL(ConvertStringToCString),
    EVENT_CALL(ConvertCStringToString),
    EVENT_CALL(CopyInternal),
};

template <class... Arguments>
void IgnoreGizmo(Arguments...)
{
}

void GetGizmoColor(ColorRGBAf* color)
{
    *color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void GetGizmoMatrix(Matrix4x4f* matrix)
{
    *matrix = Matrix4x4f::identity;
}

#define GIZMO_CALL(name, function) RegisterBinding<"MirunEngine.Gizmos::" #name, function>

constexpr InternalCallRegistration kGizmoRegistrations[] = {
    GIZMO_CALL(INTERNAL_CALL_DrawLine, (&IgnoreGizmo<const void*, const void*>)),
    GIZMO_CALL(INTERNAL_CALL_DrawWireSphere, (&IgnoreGizmo<const void*, float>)),
    GIZMO_CALL(INTERNAL_CALL_DrawSphere, (&IgnoreGizmo<const void*, float>)),
    GIZMO_CALL(INTERNAL_CALL_DrawWireCube, (&IgnoreGizmo<const void*, const void*>)),
    GIZMO_CALL(INTERNAL_CALL_DrawCube, (&IgnoreGizmo<const void*, const void*>)),
    GIZMO_CALL(INTERNAL_CALL_DrawIcon, (&IgnoreGizmo<const void*, MonoString*, MonoBoolean>)),
    GIZMO_CALL(INTERNAL_CALL_DrawGUITexture,
               (&IgnoreGizmo<const void*, MonoObject*, int, int, int, int, MonoObject*>)),
    GIZMO_CALL(INTERNAL_get_color, &GetGizmoColor),
    GIZMO_CALL(INTERNAL_set_color, &IgnoreGizmo<const void*>),
    GIZMO_CALL(INTERNAL_get_matrix, &GetGizmoMatrix),
    GIZMO_CALL(INTERNAL_set_matrix, &IgnoreGizmo<const void*>),
    GIZMO_CALL(INTERNAL_CALL_DrawFrustum, (&IgnoreGizmo<const void*, float, float, float, float>)),
};
} // namespace EventBindings

void InstallMirunEngineEventBindings()
{
    SetInternalCallRegistrations("MirunEngine.Event", EventBindings::kEventRegistrations);
    SetInternalCallRegistrations("MirunEngine.Gizmos", EventBindings::kGizmoRegistrations);
}
