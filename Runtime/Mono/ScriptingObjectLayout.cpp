#include "Runtime/Mono/ScriptingObjectLayout.h"

#include <cstring>

namespace
{
std::uint32_t gInstanceIDOffset = 2 * sizeof(void*);
std::uint32_t gCachedPointerOffset = 3 * sizeof(void*);

template <class Value> Value ReadField(MonoObject* wrapper, std::uint32_t offset)
{
    Value value;
    std::memcpy(&value, reinterpret_cast<const char*>(wrapper) + offset, sizeof(value));
    return value;
}

template <class Value> void WriteField(MonoObject* wrapper, std::uint32_t offset, Value value)
{
    std::memcpy(reinterpret_cast<char*>(wrapper) + offset, &value, sizeof(value));
}

void ReadOffset(MonoClass* objectClass, const char* fieldName, std::uint32_t& offset)
{
    if (MonoClassField* field = mono_class_get_field_from_name(objectClass, fieldName))
        offset = mono_field_get_offset(field);
}
} // namespace

void ReadScriptingObjectLayout(MonoClass* objectClass)
{
    if (objectClass == nullptr)
        return;
    ReadOffset(objectClass, "instanceID", gInstanceIDOffset);
    ReadOffset(objectClass, "nativePointer", gCachedPointerOffset);
}

int GetWrapperInstanceID(MonoObject* wrapper)
{
    return ReadField<int>(wrapper, gInstanceIDOffset);
}

Object* GetWrapperCachedPointer(MonoObject* wrapper)
{
    return ReadField<Object*>(wrapper, gCachedPointerOffset);
}

void SetWrapperInstanceID(MonoObject* wrapper, int instanceID)
{
    WriteField(wrapper, gInstanceIDOffset, instanceID);
}

void SetWrapperCachedPointer(MonoObject* wrapper, Object* object)
{
    WriteField(wrapper, gCachedPointerOffset, object);
}
