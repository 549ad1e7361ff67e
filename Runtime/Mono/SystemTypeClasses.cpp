#include "Runtime/Mono/SystemTypeClasses.h"

#include <cstdint>

#include "Runtime/Mono/ThreadFrontedMetadataCache.h"

namespace
{
// A type object's class and the pin that keeps the object where its key says.
class PinnedTypeClass
{
public:
    explicit PinnedTypeClass(MonoReflectionType* type)
        : m_Class(mono_class_from_mono_type(mono_reflection_type_get_type(type))),
          m_Pin(mono_gchandle_new(reinterpret_cast<MonoObject*>(type), 1))
    {
    }
    PinnedTypeClass(PinnedTypeClass&& other) noexcept : m_Class(other.m_Class), m_Pin(other.m_Pin) { other.m_Pin = 0; }
    PinnedTypeClass& operator=(PinnedTypeClass&&) = delete;
    ~PinnedTypeClass()
    {
        if (m_Pin != 0)
            mono_gchandle_free(m_Pin);
    }

    MonoClass* Class() const { return m_Class; }

private:
    MonoClass* m_Class;
    std::uint32_t m_Pin;
};

// Scripts ask for the same few types again and again.
ThreadFrontedMetadataCache<MonoReflectionType*, PinnedTypeClass, 16>& TypeClasses()
{
    static auto* classes = new ThreadFrontedMetadataCache<MonoReflectionType*, PinnedTypeClass, 16>;
    return *classes;
}
} // namespace

MonoClass* RememberedClassOfSystemType(MonoReflectionType* type)
{
    if (type == nullptr)
        return nullptr;
    return TypeClasses().Get(type, [](MonoReflectionType* key) { return PinnedTypeClass(key); }).Class();
}

void ForgetSystemTypeClasses()
{
    TypeClasses().Forget();
}
