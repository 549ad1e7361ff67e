#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.Transform that walk its children.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace TransformBindings
{
DEFINE_MANAGED_TO_NATIVE(Transform)

int GetChildCount(MonoObject* self)
{
    return RequireNative(ManagedToNativeTransform(self)).GetChildrenCount();
}

MonoObject* GetChild(MonoObject* self, int index)
{
    Transform& transform = RequireNative(ManagedToNativeTransform(self));
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseMirunException("Transform child out of bounds");
    return WrapNativeObject(transform.GetChild(index));
}

constexpr InternalCallRegistration kTransformRegistrations[] = {
    RegisterBinding<"MirunEngine.Transform::get_childCount", &GetChildCount>,
    RegisterBinding<"MirunEngine.Transform::GetChild", &GetChild>,
    RegisterBinding<"MirunEngine.Transform::GetChildCount", &GetChildCount>,
};
} // namespace TransformBindings

void InstallMirunEngineTransformBindings()
{
    SetInternalCallRegistrations("MirunEngine.Transform", TransformBindings::kTransformRegistrations);
}
