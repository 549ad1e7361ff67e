#pragma once

#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

class Component;
class GameObject;
class Object;

// What scripts' searches for objects, components and tags come down to.

enum FindObjectsMode
{
    kFindObjectsIncludingAssets = 0,
    kFindSceneObjectsOnly = 1,
    kFindAllObjectsIncludingHidden = 2
};

// An object's wrapper; a scripted component's is its script instance.
MonoObject* ScriptingWrapperOf(Object* object);

// The wrappers of every live object of the managed class, in instance-ID
// order, as an array of that class; null (after logging) for a class that is
// not an engine object's.
MonoArray* FindAllObjectsOfType(MonoClass* klass, int mode);
// The built-in resource of that name and class, wrapped; null when none.
MonoObject* GetBuiltinResourceOfType(MonoClass* klass, const char* name);

// Components of the class (a native engine class, or a script class whose
// scripted components match), in component order; children depth first
// when recursive. An inactive game object is searched only when asked.
void FindComponentsOfType(GameObject& gameObject, MonoClass* klass, bool stopAtFirst, bool recursive,
                          bool includeInactive, std::vector<Component*>& found);
MonoObject* GetComponentOfType(GameObject& gameObject, MonoClass* klass);
// The wrappers in an array of the class when typedArray is set, else of Component.
MonoArray* GetComponentsOfType(GameObject& gameObject, MonoClass* klass, bool typedArray, bool recursive,
                               bool includeInactive);
// A native component class's name, or a script class's name.
MonoObject* GetComponentByName(GameObject& gameObject, const char* name);

// The tag's number; an undefined tag raises a MirunException for the script.
int TagFromManagedString(MonoString* name);
