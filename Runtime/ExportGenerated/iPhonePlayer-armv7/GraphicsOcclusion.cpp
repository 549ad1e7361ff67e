#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsOcclusion.h"

#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/PVSVolume.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"

// The internal calls of the occlusion components: an area's box, stored as
// it comes, and a portal's state, which a registered portal passes on to the
// scene's occlusion data.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace OcclusionBindings
{
// In the managed classes' declaration order.
constexpr InternalCallRegistration kAreaRegistrations[] = {
    RECEIVER_RECORD_PROPERTY(OcclusionArea, OcclusionArea, center, GetCenter, SetCenter),
    RECEIVER_RECORD_PROPERTY(OcclusionArea, OcclusionArea, size, GetSize, SetSize),
};

constexpr InternalCallRegistration kPortalRegistrations[] = {
    RECEIVER_VALUE_PROPERTY(OcclusionPortal, OcclusionPortal, open, GetOpen, SetOpen),
};
} // namespace OcclusionBindings

std::span<const InternalCallRegistration> OcclusionAreaRegistrations()
{
    return OcclusionBindings::kAreaRegistrations;
}

std::span<const InternalCallRegistration> OcclusionPortalRegistrations()
{
    return OcclusionBindings::kPortalRegistrations;
}
