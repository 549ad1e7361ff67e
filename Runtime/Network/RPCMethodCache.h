#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

class MonoBehaviour;

// What a declared parameter carries on the wire.
enum class RPCValueKind {
    kBool,
    kInt,
    kFloat,
    kString,
    kPlayer,
    kViewID,
    kVector3,
    kQuaternion,
    kByteArray,
    kMessageInfo,
    kUnsupported
};

struct RPCParameter {
    int type = 0;  // MONO_TYPE_*
    MonoClass* klass = nullptr;
    RPCValueKind kind = RPCValueKind::kUnsupported;
};

// A script method as calls use it. Asking the runtime for a method's
// signature and attributes, or finding it by name, costs more than packing
// the call, so each is read once.
struct RPCMethod {
    // Null when the script class has no method of the name.
    MonoMethod* method = nullptr;
    bool hasRPCAttribute = false;
    std::vector<RPCParameter> parameters;
};

// Reads the method's declaration from the runtime, uncached. Without a
// scripting manager no parameter kind is supported and no attribute known.
RPCMethod DescribeRPCMethod(MonoMethod* method);

// Methods by script class and name, each described once. All of them go
// when the assembly reload count moves on, since a reloaded class may take
// an old one's address; until then a found method stays where it is, so a
// caller may hold it while scripts run. The method found last is tried
// first, as calls come in runs of one name (a call is packed, then read);
// other hits hash the name once and compare it once.
class RPCMethodCache {
public:
    // `describe` is called with no arguments on a miss and returns the RPCMethod.
    template <typename Describe>
    const RPCMethod& Find(MonoClass* scriptClass, const char* name, std::uint32_t reloadCount, Describe&& describe)
    {
        if (reloadCount != m_ReloadCount)
            Forget(reloadCount);
        if (m_Last != nullptr && m_Last->scriptClass == scriptClass && IsNamed(*m_Last, name))
            return m_Last->method;
        std::size_t length = 0;
        const std::uint32_t hash = Hash(scriptClass, name, length);
        const std::string_view wanted(name, length);
        for (std::size_t i = hash & m_Mask; !m_Slots.empty(); i = (i + 1) & m_Mask) {
            const Entry* entry = m_Slots[i].get();
            if (entry == nullptr)
                break;
            if (entry->hash == hash && entry->scriptClass == scriptClass && entry->name == wanted) {
                m_Last = entry;
                return entry->method;
            }
        }
        return Add(scriptClass, std::string(wanted), hash, describe());
    }

private:
    struct Entry {
        MonoClass* scriptClass;
        std::uint32_t hash;
        std::string name;
        RPCMethod method;
    };

    // FNV-1a over the class's address and the name, measuring the name.
    static std::uint32_t Hash(MonoClass* scriptClass, const char* name, std::size_t& length)
    {
        constexpr std::uint32_t kPrime = 16777619u;
        auto hash = std::uint32_t(2166136261u ^ std::uint32_t(reinterpret_cast<std::uintptr_t>(scriptClass) >> 4));
        hash *= kPrime;
        for (; name[length] != '\0'; ++length)
            hash = (hash ^ static_cast<unsigned char>(name[length])) * kPrime;
        return hash;
    }

    // A compare in place: the names are too short for a library call to pay off.
    static bool IsNamed(const Entry& entry, const char* name)
    {
        const std::size_t length = entry.name.size();
        for (std::size_t i = 0; i < length; ++i)
            if (entry.name[i] != name[i])
                return false;
        return name[length] == '\0';
    }

    void Forget(std::uint32_t reloadCount);
    const RPCMethod& Add(MonoClass* scriptClass, std::string name, std::uint32_t hash, RPCMethod method);
    void Place(std::unique_ptr<Entry> entry);

    // Open addressing; a power of two of slots, at most half of them used.
    // Entries are held apart from the slots so growing moves none.
    std::vector<std::unique_ptr<Entry>> m_Slots;
    std::size_t m_Mask = 0;
    std::size_t m_Count = 0;
    const Entry* m_Last = nullptr;
    std::uint32_t m_ReloadCount = 0;
};

// The behaviour's method of that name as calls use it, described once per
// script class and name until the assemblies reload; no method for a
// behaviour without a script instance. Main thread only, as calls are.
const RPCMethod& FindRPCMethod(const MonoBehaviour& behaviour, const char* name);
