/*
 * Hands out the one GUI state, built on first use, and the managed ID list.
 */
#include "Runtime/GUI/GUIState.h"

#include "Runtime/Mono/MonoManager.h"

GUIGlobalState& GetGUIGlobalState()
{
    static GUIGlobalState state;
    return state;
}

MonoObject* GetInGameWindowsIDList()
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? manager->GetGUIIDList() : nullptr;
}
