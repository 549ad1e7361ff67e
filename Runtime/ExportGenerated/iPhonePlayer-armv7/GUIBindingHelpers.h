#pragma once

#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingExceptions.h"

// What the immediate-mode GUI units share: the native event inside a managed
// Event, and the native style behind a managed style's address.
namespace GUIBindingHelpers
{
// The managed Event carries the native record's fields in place after its
// header (the start-up layout check holds it to that). A null event raises
// NullReferenceException.
inline GUIEvent& ManagedEventRecord(MonoObject* managedEvent)
{
    if (managedEvent == nullptr)
        RaiseNullReferenceException();
    return *static_cast<GUIEvent*>(BoxedPayload(managedEvent));
}

// A style whose record was freed (its address cleared) or never made raises
// NullReferenceException rather than reading freed memory.
inline GUIStyle& RequireStyle(void* address)
{
    if (address == nullptr)
        RaiseNullReferenceException();
    return *static_cast<GUIStyle*>(address);
}
} // namespace GUIBindingHelpers
