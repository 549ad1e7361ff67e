#include "Runtime/Mono/SystemTypeClasses.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "Runtime/Mono/RuntimeMetadataCache.h"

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

RuntimeMetadataCache<MonoReflectionType*, PinnedTypeClass>& TypeClasses()
{
    static auto* classes = new RuntimeMetadataCache<MonoReflectionType*, PinnedTypeClass>;
    return *classes;
}

// Bumped when the types are forgotten: every thread's front is stale then.
std::atomic<std::uint32_t> gTypeClassesGeneration{1};

// A small direct-mapped front per thread, so a type asked again costs
// neither the lock nor the map.
struct ThreadTypeFront
{
    static constexpr std::size_t kSize = 16;
    struct Entry
    {
        MonoReflectionType* type = nullptr;
        MonoClass* klass = nullptr;
    };
    std::uint32_t generation = 0;
    std::array<Entry, kSize> entries{};

    static std::size_t SlotOf(MonoReflectionType* type)
    {
        // Objects are aligned to 8 bytes at least; the low bits carry nothing.
        return (reinterpret_cast<std::uintptr_t>(type) >> 3) % kSize;
    }
};

thread_local ThreadTypeFront t_TypeFront;
} // namespace

MonoClass* RememberedClassOfSystemType(MonoReflectionType* type)
{
    if (type == nullptr)
        return nullptr;
    ThreadTypeFront& front = t_TypeFront;
    const std::uint32_t generation = gTypeClassesGeneration.load(std::memory_order_acquire);
    if (front.generation != generation)
    {
        front.entries = {};
        front.generation = generation;
    }
    ThreadTypeFront::Entry& entry = front.entries[ThreadTypeFront::SlotOf(type)];
    if (entry.type != type)
        entry = {type, TypeClasses().Get(type, [](MonoReflectionType* key) { return PinnedTypeClass(key); }).Class()};
    return entry.klass;
}

void ForgetSystemTypeClasses()
{
    gTypeClassesGeneration.fetch_add(1, std::memory_order_acq_rel);
    TypeClasses().Clear();
}
