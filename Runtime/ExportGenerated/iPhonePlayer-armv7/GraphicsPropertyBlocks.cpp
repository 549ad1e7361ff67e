#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsPropertyBlocks.h"

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ScriptingExceptions.h"

// The internal calls of MirunEngine.MaterialPropertyBlock. The managed block
// keeps its native block's address in its first field from InitBlock until
// DestroyBlock clears it; a second DestroyBlock finds nothing to release.

namespace
{
ScriptingPropertyBlock*& BlockField(MonoObject* managed)
{
    return *static_cast<ScriptingPropertyBlock**>(FirstInstanceFieldAddress(managed));
}
} // namespace

MaterialPropertyBlock& PropertiesOfManagedBlock(MonoObject* managed)
{
    ScriptingPropertyBlock* block = managed != nullptr ? BlockField(managed) : nullptr;
    if (block == nullptr)
        RaiseNullReferenceException();
    return block->properties;
}

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsPropertyBlockBindings
{
void InitBlock(MonoObject* self)
{
    auto* block = new ScriptingPropertyBlock;
    {
        Mutex::AutoLock lock(block->mutex);
        block->referenceCount = 1;
    }
    BlockField(self) = block;
}

void DestroyBlock(MonoObject* self)
{
    ScriptingPropertyBlock* block = BlockField(self);
    BlockField(self) = nullptr;
    if (block == nullptr)
        return;
    bool last = false;
    {
        Mutex::AutoLock lock(block->mutex);
        last = --block->referenceCount == 0;
    }
    if (last)
        delete block;
}

void Clear(MonoObject* self)
{
    PropertiesOfManagedBlock(self).Clear();
}

void AddFloat(MonoObject* self, int id, float value)
{
    PropertiesOfManagedBlock(self).AddProperty(id, 1, 1, 1, &value);
}

// Vectors and colours both go in as four floats, unconverted.
template <class Value>
void AddFourFloats(MonoObject* self, int id, const Value* value)
{
    static_assert(sizeof(Value) == 4 * sizeof(float));
    PropertiesOfManagedBlock(self).AddProperty(id, 1, 4, 1, reinterpret_cast<const float*>(value));
}

void AddMatrix(MonoObject* self, int id, const Matrix4x4f* value)
{
    PropertiesOfManagedBlock(self).AddProperty(id, 4, 4, 1, value->GetPtr());
}

#define BLOCK_CALL(name, function) RegisterBinding<"MirunEngine.MaterialPropertyBlock::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    BLOCK_CALL(InitBlock, &InitBlock),
    BLOCK_CALL(DestroyBlock, &DestroyBlock),
    BLOCK_CALL(Clear, &Clear),
    BLOCK_CALL(AddFloat, &AddFloat),
    BLOCK_CALL(INTERNAL_CALL_AddVector, &AddFourFloats<Vector4f>),
    BLOCK_CALL(INTERNAL_CALL_AddColor, &AddFourFloats<ColorRGBAf>),
    BLOCK_CALL(INTERNAL_CALL_AddMatrix, &AddMatrix),
};
} // namespace GraphicsPropertyBlockBindings

std::span<const InternalCallRegistration> MaterialPropertyBlockRegistrations()
{
    return GraphicsPropertyBlockBindings::kRegistrations;
}
