#include "Runtime/Camera/LODGroup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"

// The internal calls of MirunEngine.LODGroup; a registered group's entry in
// the LOD manager follows its reference point and size at once.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace LODGroupBindings
{
constexpr InternalCallRegistration kLODGroupRegistrations[] = {
    RECEIVER_RECORD_PROPERTY(LODGroup, LODGroup, localReferencePoint, GetLocalReferencePoint, SetLocalReferencePoint),
    RECEIVER_VALUE_PROPERTY(LODGroup, LODGroup, size, GetSize, SetSize),
    RECEIVER_VALUE_GETTER(LODGroup, LODGroup, lodCount, GetLODCount),
};
} // namespace LODGroupBindings

void InstallMirunEngineLODGroupBindings()
{
    SetInternalCallRegistrations("MirunEngine.LODGroup", LODGroupBindings::kLODGroupRegistrations);
}
