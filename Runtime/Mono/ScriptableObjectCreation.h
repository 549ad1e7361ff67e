#pragma once

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

class MonoBehaviour;
class MonoScript;

// Scriptable objects: behaviours without a game object, made for a script
// class that derives from ScriptableObject.

// The script to instantiate for the class; null after logging why not.
MonoScript* ScriptForCreateInstance(MonoClass* klass);
// Scripts' CreateInstance with a type or a class name: the new instance, or
// null after logging why not.
MonoObject* CreateScriptableObjectFromType(MonoClass* klass);
MonoObject* CreateScriptableObjectFromName(const std::string& className);
// A scriptable object a script made with new gets its native side, with a
// warning that CreateInstance is the way; nothing when it has one already.
void CreateScriptableObjectWithNew(MonoObject* instance);
// Reset, the script's own Reset, then awake as an object made by code.
void SetupNewScriptableObject(MonoBehaviour& behaviour);
