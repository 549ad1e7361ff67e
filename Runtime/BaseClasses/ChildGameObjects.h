#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/WatchedObject.h"
#include "Runtime/Graphics/Transform/Transform.h"

// Hierarchy walks go through the transform, whose child list may still hold
// slots whose transform or game object is gone; those are skipped. A visit may
// reach scripts that destroy or move children, or destroy this game object:
// the children are taken when the walk begins, each is visited when its turn
// comes only if it is still alive and still a child here, and the walk ends
// once the game object itself is gone, answering false.
template <class Visit> bool ForEachChildGameObject(GameObject& gameObject, Visit visit)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return true;
    std::vector<WatchedObject<GameObject>> children;
    children.reserve(static_cast<std::size_t>(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr)
            children.emplace_back(*childObject);
    }
    const WatchedObject<GameObject> walked(gameObject);
    for (const WatchedObject<GameObject>& watched : children)
    {
        GameObject* child = watched.Get();
        if (child == nullptr)
            continue;
        const Transform* childTransform = child->QueryComponent<Transform>();
        if (childTransform == nullptr || childTransform->GetParent() != transform)
            continue;
        visit(*child);
        if (walked.IsDestroyed())
            return false;
    }
    return true;
}
