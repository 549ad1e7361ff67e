#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassLayerMask.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/ManagedStrings.h"

// The internal calls of MirunEngine.LayerMask: the tag manager's 32 layer
// names by number and back.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace LayerMaskBindings
{
// A number outside 0 to 31 is logged by the tag manager and named "".
MonoString* LayerToName(int layer)
{
    return StdStringToManaged(LayerToString(layer));
}

// -1 when no layer has exactly this name.
int NameToLayer(MonoString* name)
{
    return ::NameToLayer(ManagedStringToStdString(name));
}

constexpr InternalCallRegistration kRegistrations[] = {
    RegisterBinding<"MirunEngine.LayerMask::LayerToName", &LayerToName>,
    RegisterBinding<"MirunEngine.LayerMask::NameToLayer", &NameToLayer>,
};
} // namespace LayerMaskBindings

std::span<const InternalCallRegistration> LayerMaskRegistrations()
{
    return LayerMaskBindings::kRegistrations;
}
