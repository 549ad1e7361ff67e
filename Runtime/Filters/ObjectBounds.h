#pragma once

#include "Runtime/Geometry/AABB.h"

class GameObject;

// The bounds of a game object from its first renderer that is active and
// switched visible, else from its mesh filter's mesh; false with zero bounds
// when it has neither.
bool CalculateObjectWorldBounds(GameObject& gameObject, AABB& outBounds);
// The same in the space of the game object's own Transform; the colliders and
// the navigation agent fit themselves to it.
bool CalculateObjectBounds(GameObject& gameObject, AABB& outBounds);
