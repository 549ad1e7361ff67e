#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"

// The internal calls of MirunEngine.BitStream. The stream's first field is
// the state packer the engine lends it for one serialization callback and
// clears afterwards: a stream kept past its callback, or made by a script,
// has none and raises.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace BitStreamBindings
{
struct ManagedBitStreamMirror
{
    MonoObject header;
    StatePacker* packer;
};
static_assert(offsetof(ManagedBitStreamMirror, packer) == 16);

StatePacker& PackerOf(MonoObject* self)
{
    return RequireNative(reinterpret_cast<ManagedBitStreamMirror*>(self)->packer);
}

MonoBoolean IsReading(MonoObject* self)
{
    return PackerOf(self).IsReading();
}

MonoBoolean IsWriting(MonoObject* self)
{
    return PackerOf(self).IsWriting();
}

// Any nonzero value goes as true; a read leaves exactly 0 or 1.
void SerializeBool(MonoObject* self, std::int32_t* value)
{
    StatePacker& packer = PackerOf(self);
    bool flag = *value != 0;
    packer.Serialize(flag);
    if (packer.IsReading())
        *value = flag ? 1 : 0;
}

// A managed char is 16 bits; only its low byte travels, and a read keeps the high one.
void SerializeChar(MonoObject* self, std::uint16_t* value)
{
    StatePacker& packer = PackerOf(self);
    char low = static_cast<char>(*value & 0xFF);
    packer.Serialize(low);
    if (packer.IsReading())
        *value = static_cast<std::uint16_t>((*value & 0xFF00) | static_cast<std::uint8_t>(low));
}

void SerializeShort(MonoObject* self, std::int16_t* value)
{
    PackerOf(self).Serialize(*value);
}

void SerializeInt(MonoObject* self, std::int32_t* value)
{
    PackerOf(self).Serialize(*value);
}

void SerializeFloat(MonoObject* self, float* value, float maxDelta)
{
    PackerOf(self).Serialize(*value, maxDelta);
}

void SerializeVector(MonoObject* self, Vector3f* value, float maxDelta)
{
    PackerOf(self).Serialize(*value, maxDelta);
}

void SerializeQuaternion(MonoObject* self, Quaternionf* value, float maxDelta)
{
    PackerOf(self).Serialize(*value, maxDelta);
}

void SerializeViewID(MonoObject* self, NetworkViewID* value)
{
    PackerOf(self).Serialize(*value);
}

// A read stores a new string through the collector's write barrier: the
// reference may live in a heap object.
void SerializeString(MonoObject* self, MonoString** value)
{
    StatePacker& packer = PackerOf(self);
    std::string text = packer.IsWriting() ? ManagedStringToStdString(*value) : std::string();
    packer.Serialize(text);
    if (packer.IsReading())
        mono_gc_wbarrier_generic_store(value, reinterpret_cast<MonoObject*>(StdStringToManaged(text)));
}

#define STREAM_CALL(name, function) RegisterBinding<"MirunEngine.BitStream::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kBitStreamRegistrations[] = {
    STREAM_CALL(Serializeb, &SerializeBool),
    STREAM_CALL(Serializec, &SerializeChar),
    STREAM_CALL(Serializes, &SerializeShort),
    STREAM_CALL(Serializei, &SerializeInt),
    STREAM_CALL(Serializef, &SerializeFloat),
    STREAM_CALL(INTERNAL_CALL_Serializeq, &SerializeQuaternion),
    STREAM_CALL(INTERNAL_CALL_Serializev, &SerializeVector),
    STREAM_CALL(INTERNAL_CALL_Serializen, &SerializeViewID),
    STREAM_CALL(get_isReading, &IsReading),
    STREAM_CALL(get_isWriting, &IsWriting),
    STREAM_CALL(Serialize, &SerializeString),
};
} // namespace BitStreamBindings

void InstallMirunEngineBitStreamBindings()
{
    SetInternalCallRegistrations("MirunEngine.BitStream", BitStreamBindings::kBitStreamRegistrations);
}
