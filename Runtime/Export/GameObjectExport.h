#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// What the game-object and component bindings share.

// The shortcut getters both classes have, in declaration order: getter,
// class ID, whether only that exact class matches.
#define MIRUN_SHORTCUT_GETTERS(GETTER)                                                                       \
    GETTER(get_transform, 4, true)                                                                           \
    GETTER(get_rigidbody, 54, false)                                                                         \
    GETTER(get_camera, 20, false)                                                                            \
    GETTER(get_light, 108, true)                                                                             \
    GETTER(get_animation, 111, false)                                                                        \
    GETTER(get_constantForce, 75, false)                                                                     \
    GETTER(get_renderer, 25, false)                                                                          \
    GETTER(get_audio, 82, false)                                                                             \
    GETTER(get_guiText, 132, false)                                                                          \
    GETTER(get_networkView, 148, false)                                                                      \
    GETTER(get_guiElement, 133, false)                                                                       \
    GETTER(get_guiTexture, 131, false)                                                                       \
    GETTER(get_collider, 56, false)                                                                          \
    GETTER(get_hingeJoint, 59, false)                                                                        \
    GETTER(get_particleEmitter, 88, false)

// The shortcut getters' component: the first of exactly that class, or the
// first of that class or one derived from it; wrapped, null when none.
// Inline: the character's script reads one every frame.
inline MonoObject* ShortcutComponent(GameObject& gameObject, int classID, bool exactClass)
{
    Component* component = exactClass ? gameObject.GetComponentExact(classID) : gameObject.QueryComponent(classID);
    return WrapNativeObjectTyped(component, nullptr);
}

// The game object's tag name; a tag number without a name raises a MirunException.
MonoString* TagNameOf(GameObject& gameObject);

// Adds a component of a managed type: a native class by its class ID, a
// script class as a scripted component with its script (made for the class
// when no loaded script names it). A null type adds nothing, silently; a
// refusal is logged for the game object. The new component's wrapper, or null.
MonoObject* AddComponentWithType(GameObject& gameObject, MonoReflectionType* type);
// The same by a class name, with or without the "MirunEngine." prefix.
MonoObject* AddComponentWithClassName(GameObject& gameObject, MonoString* className);

// A new active game object with a Transform, named name ("New Game Object"
// for null), whose twin becomes the managed object the script constructed.
void CreateGameObjectForWrapper(MonoObject* wrapper, MonoString* name);
