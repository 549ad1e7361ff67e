#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/WindZone.h"

// The internal calls of the terrain classes. The wind zone's settings are
// plain fields of the component: writing one has no other effect.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace TerrainsBindings
{
using ReceiverBindingHelpers::Receiver;

// The engine keeps no data for a tree component: the setter only checks the
// receiver and the getter always answers null.
MonoObject* GetTreeData(MonoObject* self)
{
    Receiver<Tree>(self);
    return nullptr;
}

void SetTreeData(MonoObject* self, MonoObject*)
{
    Receiver<Tree>(self);
}

#define WIND_ZONE_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(WindZone, WindZone, name, Getter, Setter)

constexpr InternalCallRegistration kWindZoneRegistrations[] = {
    WIND_ZONE_VALUE(mode, GetMode, SetMode),
    WIND_ZONE_VALUE(radius, GetRadius, SetRadius),
    WIND_ZONE_VALUE(windMain, GetWindMain, SetWindMain),
    WIND_ZONE_VALUE(windTurbulence, GetWindTurbulence, SetWindTurbulence),
    WIND_ZONE_VALUE(windPulseMagnitude, GetWindPulseMagnitude, SetWindPulseMagnitude),
    WIND_ZONE_VALUE(windPulseFrequency, GetWindPulseFrequency, SetWindPulseFrequency),
};

constexpr InternalCallRegistration kTreeRegistrations[] = {
    RegisterBinding<"MirunEngine.Tree::get_data", &GetTreeData>,
    RegisterBinding<"MirunEngine.Tree::set_data", &SetTreeData>,
};
} // namespace TerrainsBindings

void InstallTerrainsBindings()
{
    using namespace TerrainsBindings;
    SetInternalCallRegistrations("MirunEngine.WindZone", kWindZoneRegistrations);
    SetInternalCallRegistrations("MirunEngine.Tree", kTreeRegistrations);
}
