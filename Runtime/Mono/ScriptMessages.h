#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class GameObject;

// Messages by name to the scripts of game objects, with one managed argument
// or none. Each script that has a method of the name gets the call (a
// coroutine when the method returns an enumerator); the result is whether
// any did. An inactive game object hears nothing. The game objects to visit
// are taken before the first call, so scripts may destroy components and
// game objects on the way.
bool SendMessageToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument);
// The game object, then each parent up to the root.
bool SendMessageUpwardsToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument);
// The game object, then every child, depth first in child order.
bool BroadcastMessageToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument);

// The same with the method name as scripts give it.
bool SendMessageToGameObject(GameObject& gameObject, MonoString* methodName, MonoObject* argument);
bool SendMessageUpwardsFromGameObject(GameObject& gameObject, MonoString* methodName, MonoObject* argument);
bool BroadcastMessageToGameObject(GameObject& gameObject, MonoString* methodName, MonoObject* argument);
