#include "Runtime/Mono/ManagedFields.h"

#include <cstdint>
#include <unordered_map>

#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Instance fields follow the object header, so no field lies at offset 0.
constexpr std::uint32_t kNoInstanceField = 0;

Mutex& OffsetsMutex()
{
    static Mutex* mutex = new Mutex;
    return *mutex;
}

// Per class, since finding the field walks the class and its bases through
// the runtime, which costs far more than the read it serves.
std::unordered_map<MonoClass*, std::uint32_t>& FirstFieldOffsets()
{
    static auto* offsets = new std::unordered_map<MonoClass*, std::uint32_t>;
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

std::uint32_t FirstFieldOffset(MonoClass* klass)
{
    {
        Mutex::AutoLock lock(OffsetsMutex());
        const auto found = FirstFieldOffsets().find(klass);
        if (found != FirstFieldOffsets().end())
            return found->second;
    }
    // Read outside the lock: the runtime may take its own locks on the way.
    const std::uint32_t offset = ReadFirstFieldOffset(klass);
    Mutex::AutoLock lock(OffsetsMutex());
    FirstFieldOffsets().emplace(klass, offset);
    return offset;
}
} // namespace

void* FirstInstanceFieldAddress(MonoObject* object)
{
    if (object == nullptr)
        return nullptr;
    const std::uint32_t offset = FirstFieldOffset(ClassOfObject(object));
    return offset != kNoInstanceField ? reinterpret_cast<char*>(object) + offset : nullptr;
}

void ForgetFirstFieldOffsets()
{
    Mutex::AutoLock lock(OffsetsMutex());
    FirstFieldOffsets().clear();
}
