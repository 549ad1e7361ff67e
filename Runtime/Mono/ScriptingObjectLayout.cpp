/*
 * Writes the instance ID and native address into a managed engine object by raw byte offset. The
 * header's inline readers use the same offsets, so both sides follow a new layout at once.
 */
#include "Runtime/Mono/ScriptingObjectLayout.h"

#include <cstring>

// With 8-byte pointers this gives 16 and 24: the 4-byte int is padded so that the pointer after it
// is aligned.
ScriptingObjectOffsets gScriptingObjectOffsets = {2 * sizeof(void*), 3 * sizeof(void*)};

namespace
{
template <class Value> void WriteField(MonoObject* wrapper, std::uint32_t offset, Value value)
{
    std::memcpy(reinterpret_cast<char*>(wrapper) + offset, &value, sizeof(value));
}

void ReadOffset(MonoClass* objectClass, const char* fieldName, std::uint32_t& offset)
{
    // A name the class lacks leaves its offset at the earlier value.
    if (MonoClassField* field = mono_class_get_field_from_name(objectClass, fieldName))
        offset = mono_field_get_offset(field);
}
} // namespace

void ReadScriptingObjectLayout(MonoClass* objectClass)
{
    if (objectClass == nullptr)
        return;
    ReadOffset(objectClass, "instanceID", gScriptingObjectOffsets.instanceID);
    ReadOffset(objectClass, "nativePointer", gScriptingObjectOffsets.cachedPointer);
}

void SetWrapperInstanceID(MonoObject* wrapper, int instanceID)
{
    WriteField(wrapper, gScriptingObjectOffsets.instanceID, instanceID);
}

void SetWrapperCachedPointer(MonoObject* wrapper, Object* object)
{
    WriteField(wrapper, gScriptingObjectOffsets.cachedPointer, object);
}
