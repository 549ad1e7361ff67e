#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class GUIEvent;
class MonoBehaviour;

// Runs one GUI method between the managed GUI's begin and end calls, with the
// behaviour's ID list (or, without a behaviour, as the global GUI call with
// the GUI state's list). True when the managed event came back used.
bool RunGUIMethod(MonoBehaviour* behaviour, MonoMethod* method, const GUIEvent* event, int skinMode,
                  void** arguments, int layoutFlag, int endFlag1, int endFlag2);
