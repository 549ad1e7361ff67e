#pragma once

class Behaviour;
class GUIEvent;

// Everything the GUI dispatcher asks of scripts: a component's OnGUI and its
// layout flag, and the managed GUI's tab search, keyboard focus and in-game
// windows. The scripting host answers for scripted components; each managed
// call is skipped when the engine assembly lacks its method. Tests install
// recording receivers instead.
class GUIScriptCalls
{
public:
    virtual ~GUIScriptCalls() = default;

    // Whether the event came back used.
    virtual bool DoGUI(Behaviour& component, const GUIEvent& event, int layoutFlag, int endFlag1, int endFlag2,
                       int skinMode) = 0;
    virtual bool GetUseGUILayout(Behaviour& component) = 0;
    virtual void BeginTabControlSearch() = 0;
    virtual void EndTabControlSearch(int direction) = 0;
    virtual void SetKeyboardControl(int controlID) = 0;
    // The windows' GUI begin sequence and their pass for a managed copy of
    // event; whether that copy came back used. The event itself is unchanged.
    virtual bool RunWindows(const GUIEvent& event, int skinMode, int secondNumber) = 0;
};

// Null restores the scripting host's calls.
void SetGUIScriptCalls(GUIScriptCalls* calls);
GUIScriptCalls& GetGUIScriptCalls();
