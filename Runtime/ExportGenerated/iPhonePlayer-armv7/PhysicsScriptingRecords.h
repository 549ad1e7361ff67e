#pragma once

#include <cstddef>
#include <span>

#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Mono/MonoIncludes.h"

struct ContactRecord;
struct ControllerColliderHit;

// The physics records scripts receive. A managed RaycastHit has the native
// record's layout, its last word a Collider reference where the engine leaves
// the native collider.
static_assert(sizeof(RaycastHit) == 48, "MirunEngine.RaycastHit is 48 bytes on x86_64");
static_assert(offsetof(RaycastHit, barycentricCoordinate) == 32);
static_assert(offsetof(RaycastHit, collider) == 40, "the collider word of MirunEngine.RaycastHit");

// Clears the collider word of a script's hit record before a query, so that a
// query that finds nothing leaves a null collider.
void ClearScriptingRaycastHitCollider(RaycastHit& scriptHit);
// Copies the engine's hit into the script's record, the collider as its wrapper.
void StoreScriptingRaycastHit(const RaycastHit& hit, RaycastHit& scriptHit);
// A new RaycastHit[] holding the hits in order (never null); the engine's
// buffer may be reused once this returns.
MonoArray* CreateScriptingRaycastHitArray(std::span<const RaycastHit> hits);

// The managed Collision of a contact record as its receiver sees it.
MonoObject* CreateScriptingCollision(const ContactRecord& record);
// A new managed ControllerColliderHit of a controller's hit.
MonoObject* CreateScriptingControllerColliderHit(const ControllerColliderHit& hit);
