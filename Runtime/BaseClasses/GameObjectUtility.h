#pragma once

#include <initializer_list>
#include <string>

class Component;
class GameObject;
class Object;

// The gatekeeper for what may sit on a game object: required components are
// added first, single-instance classes stay single, abstract classes and
// broken scripts are refused, and nothing is removed that another component
// depends on. Refusals go into the caller's error text when one is passed;
// failures of steps taken on the caller's behalf are logged.

// script is the script asset for a scripted component (class 114), else null.
Component* AddComponent(GameObject& gameObject, int classID, Object* script, std::string* error);
// A class name (with or without the "MirunEngine." prefix) or a script's class name.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error);
// Logs each failure.
void AddComponentsByName(GameObject& gameObject, std::initializer_list<const char*> names);
// Produces, resets, attaches and finishes a component without any rule check.
Component* CreateComponent(GameObject& gameObject, int classID, Object* script, std::string* error);
bool CanRemoveComponent(Component& component, std::string& error);

// Destroys a component, a game object with its whole hierarchy, or any other
// object at once.
void DestroyObjectImmediately(Object* object, bool skipRemovalCheck = false);
void DestroyGameObjectHierarchy(GameObject& gameObject);

// Physics sets the lock while it delivers trigger and contact callbacks, when
// destroying at once would pull objects from under the simulation.
void SetImmediateDestructionLocked(bool locked);
bool IsImmediateDestructionLocked();

// An active game object with the named components.
GameObject& CreateGameObject(const char* name, std::initializer_list<const char*> componentNames);
GameObject& CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          std::initializer_list<const char*> componentNames);
