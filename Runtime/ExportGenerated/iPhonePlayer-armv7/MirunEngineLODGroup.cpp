#include "Runtime/Camera/LODGroup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/PhysicsBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"

// The internal calls of MirunEngine.LODGroup; a registered group's entry in
// the LOD manager follows its reference point and size at once.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace LODGroupBindings
{
constexpr InternalCallRegistration kLODGroupRegistrations[] = {
    PHYSICS_RECORD_PROPERTY(LODGroup, LODGroup, localReferencePoint, GetLocalReferencePoint, SetLocalReferencePoint),
    PHYSICS_VALUE_PROPERTY(LODGroup, LODGroup, size, GetSize, SetSize),
    PHYSICS_VALUE_GETTER(LODGroup, LODGroup, lodCount, GetLODCount),
};
} // namespace LODGroupBindings

void InstallMirunEngineLODGroupBindings()
{
    SetInternalCallRegistrations("MirunEngine.LODGroup", LODGroupBindings::kLODGroupRegistrations);
}
