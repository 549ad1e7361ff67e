#pragma once

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

class AwakeQueue;
class Object;

// Copies an object with everything that belongs with it: a game object with
// its components and child hierarchy; a component brings its whole game
// object. References among the copies lead to the copies, every other
// reference is shared with the source. The copy is named with "(Clone)"
// appended, active, without hide flags, and awakened like a fresh load.
// Returns the copy of source; null when it could not be made or its awake
// code destroyed it. Main thread only.
Object* CloneObject(Object& source);
// As CloneObject, then puts the copy's game object, if it has one, at the
// world position and rotation.
Object* Instantiate(Object& source, const Vector3f& position, const Quaternionf& rotation);
// As Instantiate, but the copies are not awakened: they go into `awake`, for
// the caller to finish them once it has set them up (with
// AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad)); the copy is looked up
// again afterwards, as its awake code may destroy it.
Object* InstantiateWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                AwakeQueue& awake);

// Destroys the object after the delay at the per-frame point of the delayed
// calls; nothing happens when the object is gone by then.
void ScheduleDelayedDestroy(Object* object, float delay);
