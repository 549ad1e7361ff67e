#pragma once

#include "Runtime/GUI/GUIState.h"
#include "Runtime/Mono/MonoIncludes.h"

// The engine makes the in-game windows' ID list when it loads the
// assemblies, which in a test may be before the GUI's native list was given
// to it: ties the managed list to that native list.
inline void BindInGameWindowsIDList()
{
    MonoObject* list = GetInGameWindowsIDList();
    if (list == nullptr)
        return;
    void* record = &GetGUIGlobalState().windowIDList;
    void* iterator = nullptr;
    mono_field_set_value(list, mono_class_get_fields(mono_object_get_class(list), &iterator), &record);
}
