#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"

// Hierarchy walks go through the transform, whose child list may still hold
// slots whose transform or game object is gone; those are skipped. The list
// is read live, so a visit that reparents must collect first.
template <class Visit> void ForEachChildGameObject(GameObject& gameObject, Visit visit)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (child != nullptr && child->GetGameObject() != nullptr)
            visit(*child->GetGameObject());
    }
}
