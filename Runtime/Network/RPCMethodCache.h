#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
// caller may hold it while scripts run.
class RPCMethodCache {
public:
    // `describe` is called with no arguments on a miss and returns the RPCMethod.
    template <typename Describe>
    const RPCMethod& Find(MonoClass* scriptClass, std::string_view name, std::uint32_t reloadCount,
                          Describe&& describe)
    {
        if (reloadCount != m_ReloadCount) {
            m_Methods.clear();
            m_ReloadCount = reloadCount;
        }
        const KeyView key{scriptClass, name};
        auto found = m_Methods.find(key);
        if (found == m_Methods.end())
            found = m_Methods.emplace(Key{scriptClass, std::string(name)}, describe()).first;
        return found->second;
    }

private:
    struct Key {
        MonoClass* scriptClass;
        std::string name;
    };
    struct KeyView {
        MonoClass* scriptClass;
        std::string_view name;
    };
    static KeyView View(const Key& key) { return {key.scriptClass, key.name}; }
    static KeyView View(const KeyView& key) { return key; }

    struct Hash {
        using is_transparent = void;
        template <typename K>
        std::size_t operator()(const K& key) const
        {
            const KeyView view = View(key);
            return std::hash<std::string_view>()(view.name) ^ std::hash<MonoClass*>()(view.scriptClass);
        }
    };
    struct Equal {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            const KeyView left = View(a);
            const KeyView right = View(b);
            return left.scriptClass == right.scriptClass && left.name == right.name;
        }
    };

    std::unordered_map<Key, RPCMethod, Hash, Equal> m_Methods;
    std::uint32_t m_ReloadCount = 0;
};

// The behaviour's method of that name as calls use it, described once per
// script class and name until the assemblies reload; no method for a
// behaviour without a script instance. Main thread only, as calls are.
const RPCMethod& FindRPCMethod(const MonoBehaviour& behaviour, const char* name);
