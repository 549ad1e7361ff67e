#include "Runtime/Mono/ManagedFields.h"

#include <cstdint>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/RuntimeMetadataCache.h"

namespace
{
// Instance fields follow the object header, so no field lies at offset 0.
constexpr std::uint32_t kNoInstanceField = 0;

// Per class, since finding the field walks the class and its bases through
// the runtime, which costs far more than the read it serves.
RuntimeMetadataCache<MonoClass*, std::uint32_t>& FirstFieldOffsets()
{
    static auto* offsets = new RuntimeMetadataCache<MonoClass*, std::uint32_t>;
    return *offsets;
}

std::uint32_t ReadFirstFieldOffset(MonoClass* objectClass)
{
    MonoClassField* first = nullptr;
    for (MonoClass* klass = objectClass; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
                continue;
            if (first == nullptr || mono_field_get_offset(field) < mono_field_get_offset(first))
                first = field;
        }
    }
    return first != nullptr ? mono_field_get_offset(first) : kNoInstanceField;
}

} // namespace

void* FirstInstanceFieldAddress(MonoObject* object)
{
    if (object == nullptr)
        return nullptr;
    const std::uint32_t offset = FirstFieldOffsets().Get(ClassOfObject(object), ReadFirstFieldOffset);
    return offset != kNoInstanceField ? reinterpret_cast<char*>(object) + offset : nullptr;
}

void ForgetFirstFieldOffsets()
{
    FirstFieldOffsets().Clear();
}
