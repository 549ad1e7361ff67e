/*
 * Allocates and pins the array before its address reaches the clip state, and withdraws that
 * address before the pin is released; the handle is all that links the two calls.
 */
#include "Runtime/Mono/GUIClipEnabledCopy.h"

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
constexpr const char* kCopyField = "s_EnabledCopy";
} // namespace

std::uint32_t ShareGUIClipEnabledFlag(MonoManager& manager)
{
    MonoClass* clip = manager.GetEngineClass("GUIClip", true);
    MonoClassField* field = clip != nullptr ? mono_class_get_field_from_name(clip, kCopyField) : nullptr;
    MonoDomain* domain = mono_domain_get();
    if (field == nullptr || domain == nullptr)
        return 0;
    MonoVTable* vtable = mono_class_vtable(domain, clip);
    MonoArray* copy = mono_array_new(domain, mono_get_boolean_class(), 1);
    if (vtable == nullptr || copy == nullptr)
        return 0;
    // Pinned: the clip state writes through the element's address.
    const std::uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(copy), 1);
    // A reference field takes the object itself here, not the address of a pointer to it.
    mono_field_static_set_value(vtable, field, copy);
    SetGUIClipEnabledCopy(reinterpret_cast<bool*>(mono_array_addr_with_size(copy, sizeof(bool), 0)));
    return handle;
}

void StopSharingGUIClipEnabledFlag(std::uint32_t handle)
{
    if (handle == 0)
        return;
    // Cleared first, so the clip state holds no address into an array the collector may move or
    // free.
    SetGUIClipEnabledCopy(nullptr);
    mono_gchandle_free(handle);
}
