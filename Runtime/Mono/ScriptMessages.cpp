/*
 * Delivers a message by name to the scripts of one game object, its parents or its whole subtree.
 * Each variant first collects instance IDs and only then calls scripts, resolving an ID just
 * before its turn. SendMessageToScripts does the delivery for one game object; the upward and
 * broadcast variants build a list of game objects and go through SendToEach. The managed-string
 * variants only convert the name.
 */
#include "Runtime/Mono/ScriptMessages.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
constexpr int kStackBehaviourIDs = 16;

Transform* TransformOf(const GameObject& gameObject)
{
    return gameObject.QueryComponent<Transform>();
}

// Instance IDs, so whatever the scripts destroy is simply not found later.
void CollectHierarchy(const GameObject& gameObject, std::vector<int>& gameObjects)
{
    // Added before its children, which gives the depth-first order with each parent ahead of its
    // subtree. Activity is not looked at here; SendMessageToScripts tests it when the object's
    // turn comes.
    gameObjects.push_back(gameObject.GetInstanceID());
    const Transform* transform = TransformOf(gameObject);
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (const Transform* child = transform->GetChild(i); child != nullptr && child->GetGameObject() != nullptr)
            CollectHierarchy(*child->GetGameObject(), gameObjects);
    }
}

std::vector<int> CollectParents(const GameObject& gameObject)
{
    std::vector<int> gameObjects{gameObject.GetInstanceID()};
    const Transform* transform = TransformOf(gameObject);
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        // A transform without a game object is skipped, but the climb goes on past it.
        if (parent->GetGameObject() != nullptr)
            gameObjects.push_back(parent->GetGameObject()->GetInstanceID());
    }
    return gameObjects;
}

bool SendToEach(const std::vector<int>& gameObjects, const char* methodName, MonoObject* argument)
{
    bool received = false;
    for (int instanceID : gameObjects)
    {
        // The call stands on the left of the ||. The other way round, the first receiver would
        // short-circuit the rest and they would never get the message.
        if (auto* gameObject = DynamicCast<GameObject>(ResolveObjectReference(instanceID)))
            received = SendMessageToScripts(*gameObject, methodName, argument) || received;
    }
    return received;
}
} // namespace

bool SendMessageToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    // Tested at delivery, so an object that an earlier script switched off during the same
    // broadcast is passed over.
    if (!gameObject.IsActive() || methodName == nullptr)
        return false;
    // A game object carries a handful of scripts: their IDs fit on the stack,
    // and a message costs no heap block unless there are more.
    int stackIDs[kStackBehaviourIDs];
    dynamic_array<int> behaviours;
    behaviours.AssignExternal(stackIDs, stackIDs + kStackBehaviourIDs);
    // Emptied so that the IDs below fill the borrowed stack block from its first slot.
    behaviours.clear();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Compares the exact class ID, so native components are left out without a cast.
        if (gameObject.GetComponentClassIDAtIndex(i) == MonoBehaviour::kClassID)
            behaviours.push_back(gameObject.GetComponentAtIndex(i)->GetInstanceID());
    }
    bool received = false;
    for (int instanceID : behaviours)
    {
        // Looked up afresh for each ID, because a script called earlier in this loop may have
        // destroyed this one. Keeping pointers from the first loop would risk calling into freed
        // objects.
        auto* behaviour = DynamicCast<MonoBehaviour>(ResolveObjectReference(instanceID));
        MonoMethod* method = behaviour != nullptr ? behaviour->FindMethodByName(methodName) : nullptr;
        if (method == nullptr)
            continue;
        // The method may destroy its own behaviour, or the game object, so neither may be touched
        // after this within the pass.
        behaviour->CallMethodOrStartCoroutine(method, argument);
        received = true;
    }
    return received;
}

bool SendMessageUpwardsToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    return SendToEach(CollectParents(gameObject), methodName, argument);
}

bool BroadcastMessageToScripts(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    std::vector<int> gameObjects;
    CollectHierarchy(gameObject, gameObjects);
    return SendToEach(gameObjects, methodName, argument);
}

bool SendMessageToGameObject(GameObject& gameObject, MonoString* methodName, MonoObject* argument)
{
    // The temporary string lives until the whole call returns, so the pointer stays valid while
    // the scripts run.
    return SendMessageToScripts(gameObject, ManagedStringToStdString(methodName).c_str(), argument);
}

bool SendMessageUpwardsFromGameObject(GameObject& gameObject, MonoString* methodName, MonoObject* argument)
{
    return SendMessageUpwardsToScripts(gameObject, ManagedStringToStdString(methodName).c_str(), argument);
}

bool BroadcastMessageToGameObject(GameObject& gameObject, MonoString* methodName, MonoObject* argument)
{
    return BroadcastMessageToScripts(gameObject, ManagedStringToStdString(methodName).c_str(), argument);
}
