#pragma once

class GameObject;
class Object;

// Scripts' Destroy: only while playing. A behaviour destroyed at once, or a
// game object's behaviours and its direct children's, stop at once; the
// object goes when its delay is up. Like DestroyImmediate, refused with an
// error on any thread but the main one.
void DestroyObjectDelayed(Object* object, float delay);
// Scripts' DestroyImmediate.
void DestroyObjectImmediate(Object* object);
// An asset deleted at once; null is ignored.
void UnloadAssetObject(Object* object);
// False when a behaviour's OnDisable destroyed the game object.
bool DisableBehavioursOfGameObject(GameObject& gameObject);
