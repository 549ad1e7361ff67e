#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class Camera;
class Component;
class GameObject;
class Object;
struct MessageData;
struct MessageIdentifier;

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

// Engine-wide services over the scene's game objects, for the scripting API
// and other subsystems. Main thread only.

// Primitive shape numbers.
enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4
};

// An active game object with a mesh filter, the shape's collider and a mesh
// renderer using the built-in mesh and default material; null (and nothing
// made) for a number outside the shapes.
GameObject* CreatePrimitive(int type);

// Active game objects only; tag 0 (untagged) finds nothing.
GameObject* FindGameObjectWithTag(int tag);
// Appends in the order of the active tagged list.
void FindGameObjectsWithTag(int tag, std::vector<GameObject*>& gameObjects);
// The first enabled camera on an active game object tagged "MainCamera".
Camera* FindMainCamera();

// To every active game object, by ascending instance ID. One that a handler
// destroyed or deactivated before its turn is skipped.
void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);

// For class 114, the first scripted component whose script instance is of
// the script's class or derived from it; else the first component derived
// from the class.
Component* GetComponentOfClassOrScript(GameObject& gameObject, int classID, Object* script);

// "name (type)", where the type is the script's full class name for a
// scripted component and "MirunEngine." with the class name otherwise;
// "null" for none.
std::string ObjectToString(Object* object);

// As for a freshly made object: Reset, ContextReset, then FinishLoad.
void ResetAndAwake(Object& object);
