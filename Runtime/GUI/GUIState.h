#pragma once

#include "Runtime/GUI/IDList.h"
#include "Runtime/Mono/MonoIncludes.h"

// Process-wide GUI state: the counter behind every control and window
// identifier, and the ID list of the in-game windows.
struct GUIGlobalState
{
    // Only grows, so no two controls ever share an identifier.
    int nextControlID = 1;
    IDListState windowIDList;
};

GUIGlobalState& GetGUIGlobalState();

// The managed twin of the windows' ID list, which the scripting manager makes
// when it loads the assemblies; null before.
MonoObject* GetInGameWindowsIDList();
