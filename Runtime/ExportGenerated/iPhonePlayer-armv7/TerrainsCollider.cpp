#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Terrain/TerrainData.h"

// The internal calls of MirunEngine.TerrainCollider: the terrain data by its
// instance ID, unconverted, as the other colliders keep their references.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace TerrainsColliderBindings
{
using ReceiverBindingHelpers::InstanceIDOfManaged;
using ReceiverBindingHelpers::Receiver;

MonoObject* GetTerrainData(MonoObject* self)
{
    return WrapNativeObject(Receiver<TerrainCollider>(self).GetTerrainData());
}

// The engine rebuilds the height field from the new data.
void SetTerrainData(MonoObject* self, MonoObject* terrainData)
{
    Receiver<TerrainCollider>(self).SetTerrainData(InstanceIDOfManaged(terrainData));
}

constexpr InternalCallRegistration kTerrainColliderRegistrations[] = {
    RegisterBinding<"MirunEngine.TerrainCollider::get_terrainData", &GetTerrainData>,
    RegisterBinding<"MirunEngine.TerrainCollider::set_terrainData", &SetTerrainData>,
};
} // namespace TerrainsColliderBindings

void InstallTerrainsColliderBindings()
{
    using TerrainsColliderBindings::kTerrainColliderRegistrations;
    SetInternalCallRegistrations("MirunEngine.TerrainCollider", kTerrainColliderRegistrations);
}
