/*
 * Answers the scripts' scene-wide navigation queries, layer lookups and off-mesh link calls. A
 * query first asks SceneNavMesh for a usable mesh; with one, it turns the script's mask into a
 * filter and lets the mesh do the work, and without one it returns false. The layer calls go to
 * the NavMeshLayers object instead and have fallbacks of their own when it is absent. Nothing is
 * cached between calls, so a mesh that is loaded or removed shows in the next query.
 * InstallNavMeshBindings registers one table for each of the three managed classes.
 */
#include <cmath>
#include <cstddef>
#include <string>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NavMeshPathBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"

// The internal calls of MirunEngine.NavMesh, OffMeshLink and
// OffMeshLinkData. Without a navigation mesh in the scene the queries never
// reach the engine: they fill the hit record so that a script can tell from
// the flag and the infinite distance that nothing was found.

static_assert(sizeof(NavMeshHit) == 36 && offsetof(NavMeshHit, normal) == 12 &&
                  offsetof(NavMeshHit, distance) == 24 && offsetof(NavMeshHit, mask) == 28 &&
                  offsetof(NavMeshHit, hit) == 32,
              "MirunEngine.NavMeshHit: the managed bool reads the low byte of hit");
// The four words take 4 * 4 = 16 bytes and the first vector 12 more, which puts the second at 28.
// The record is returned to scripts by value, so a field added on one side only would shift the
// positions.
static_assert(offsetof(OffMeshLinkData, startPosition) == 16 && offsetof(OffMeshLinkData, endPosition) == 28,
              "MirunEngine.OffMeshLinkData is four words and two vectors");

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NavMeshBindings
{
// Three things can be absent: the settings object, the mesh it refers to, and the internal mesh
// inside that. Each gives null here, so callers need a single test before they query.
const NavMesh* SceneNavMesh()
{
    const NavMeshSettings* settings = GetNavMeshSettings();
    const NavMesh* mesh = settings != nullptr ? settings->GetNavMesh() : nullptr;
    return mesh != nullptr && mesh->GetInternalNavMesh() != nullptr ? mesh : nullptr;
}

// Nothing found; the mask is left as the caller had it.
void FillNotFound(NavMeshHit& hit, const Vector3f& position, float distance)
{
    hit.position = position;
    hit.normal = Vector3f(0.0f, 0.0f, 0.0f);
    hit.distance = distance;
    hit.hit = 0;
}

// Stands in for a position in the queries that look for a point and have none to offer; Raycast
// reports its target instead.
const Vector3f kInfinitePosition(INFINITY, INFINITY, INFINITY);

MonoBoolean Raycast(const Vector3f* source, const Vector3f* target, NavMeshHit* hit, int mask)
{
    const NavMesh* mesh = SceneNavMesh();
    if (mesh == nullptr)
    {
        // The ray counts as having run its full length: from (0, 0, 0) to (3, 0, 4) the record
        // holds the target as position and a distance of 5, with the hit flag clear.
        FillNotFound(*hit, *target, Magnitude(*target - *source));
        return false;
    }
    return mesh->Raycast(*source, *target, *hit, MakeNavMeshFilter(static_cast<std::uint32_t>(mask)));
}

MonoBoolean SamplePosition(const Vector3f* source, NavMeshHit* hit, float maxDistance, int mask)
{
    const NavMesh* mesh = SceneNavMesh();
    if (mesh == nullptr)
    {
        FillNotFound(*hit, kInfinitePosition, INFINITY);
        return false;
    }
    return mesh->SamplePosition(*source, *hit, MakeNavMeshFilter(static_cast<std::uint32_t>(mask)), maxDistance);
}

MonoBoolean FindClosestEdge(const Vector3f* source, NavMeshHit* hit, int mask)
{
    const NavMesh* mesh = SceneNavMesh();
    if (mesh == nullptr)
    {
        FillNotFound(*hit, kInfinitePosition, INFINITY);
        return false;
    }
    return mesh->FindClosestEdge(*source, *hit, MakeNavMeshFilter(static_cast<std::uint32_t>(mask)));
}

MonoBoolean CalculatePathInternal(const Vector3f* source, const Vector3f* target, int mask, MonoObject* path)
{
    // The path is resolved before the mesh is looked for, so a null path raises even in a scene
    // without a navigation mesh. When there is no mesh the path keeps its earlier contents.
    NavMeshPathData& nativePath = RequireNativePath(path);
    const NavMesh* mesh = SceneNavMesh();
    if (mesh == nullptr)
        return false;
    const dtQueryFilter filter = MakeNavMeshFilter(static_cast<std::uint32_t>(mask));
    // The engine's result is a number, and the script only learns whether it is above zero; the
    // path itself comes back through nativePath.
    return mesh->CalculatePolygonPath(*source, *target, filter, nativePath) > 0;
}

int GetNavMeshLayerFromName(MonoString* name)
{
    const NavMeshLayers* layers = GetNavMeshLayers();
    // Without a layers object the answer is -1, which cannot be mistaken for layer 0.
    return layers != nullptr ? layers->GetNavMeshLayerFromName(ManagedStringToStdString(name)) : -1;
}

float GetLayerCost(int layer)
{
    const NavMeshLayers* layers = GetNavMeshLayers();
    return layers != nullptr ? layers->GetLayerCost(layer) : 0.0f;
}

void SetLayerCost(int layer, float cost)
{
    if (NavMeshLayers* layers = GetNavMeshLayers())
        layers->SetLayerCost(layer, cost);
}

MonoObject* GetOffMeshLinkInternal(int instanceID)
{
    Object* object = LookUpLoadedObject(instanceID);
    // The class ID has to be exactly OffMeshLink's. An ID that now belongs to some other kind of
    // object gives null, as does one that is not loaded, so the wrapper below is made for a link
    // only.
    if (object == nullptr || object->GetClassID() != OffMeshLink::kClassID)
        return nullptr;
    return WrapNativeObject(object);
}

#define NAVMESH_CALL(name, function) RegisterBinding<"MirunEngine.NavMesh::" #name, function>

// In the managed classes' declaration order.
constexpr InternalCallRegistration kNavMeshRegistrations[] = {
    NAVMESH_CALL(INTERNAL_CALL_Raycast, &Raycast),
    NAVMESH_CALL(INTERNAL_CALL_SamplePosition, &SamplePosition),
    NAVMESH_CALL(INTERNAL_CALL_FindClosestEdge, &FindClosestEdge),
    NAVMESH_CALL(INTERNAL_CALL_CalculatePathInternal, &CalculatePathInternal),
    NAVMESH_CALL(GetNavMeshLayerFromName, &GetNavMeshLayerFromName),
    NAVMESH_CALL(GetLayerCost, &GetLayerCost),
    NAVMESH_CALL(SetLayerCost, &SetLayerCost),
};

constexpr InternalCallRegistration kOffMeshLinkRegistrations[] = {
    RECEIVER_VALUE_PROPERTY(OffMeshLink, OffMeshLink, activated, GetActivated, SetActivated),
    RECEIVER_VALUE_PROPERTY(OffMeshLink, OffMeshLink, costOverride, GetCostOverride, SetCostOverride),
    RECEIVER_VALUE_GETTER(OffMeshLink, OffMeshLink, occupied, GetOccupied),
};

constexpr InternalCallRegistration kOffMeshLinkDataRegistrations[] = {
    RegisterBinding<"MirunEngine.OffMeshLinkData::GetOffMeshLinkInternal", &GetOffMeshLinkInternal>,
};
} // namespace NavMeshBindings

void InstallNavMeshBindings()
{
    using namespace NavMeshBindings;
    // Each table is stored under its own managed class name, and the rows inside repeat that class
    // in their full names, so a row moved to another class needs both changed.
    SetInternalCallRegistrations("MirunEngine.NavMesh", kNavMeshRegistrations);
    SetInternalCallRegistrations("MirunEngine.OffMeshLink", kOffMeshLinkRegistrations);
    SetInternalCallRegistrations("MirunEngine.OffMeshLinkData", kOffMeshLinkDataRegistrations);
}
