/*
 * Gives scripts a single static engine call. StopRebuilds has no receiver, so there is nothing to
 * convert or check before the engine is called, and the install function registers it under the
 * managed class's name.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Shaders/ProceduralMaterial.h"

// The internal call of MirunEngine.ProceduralMaterial.
namespace ProceduralMaterialBindings
{
void StopRebuilds()
{
    ProceduralMaterial::StopRebuilds();
}

constexpr InternalCallRegistration kProceduralMaterialRegistrations[] = {
    RegisterBinding<"MirunEngine.ProceduralMaterial::StopRebuilds", &StopRebuilds>,
};
} // namespace ProceduralMaterialBindings

void InstallProceduralMaterialBindings()
{
    SetInternalCallRegistrations("MirunEngine.ProceduralMaterial",
                                 ProceduralMaterialBindings::kProceduralMaterialRegistrations);
}
