#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/TextAsset.h"

// What a script's class turned out to be when it was resolved.
enum ScriptKind
{
    kScriptKindNotInitialized = -1,
    kScriptKindMonoBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindPlainClass = 2,
    kScriptKindClassNotFound = 4,
    kScriptKindClassIsAbstract = 5
};

// The well-known message methods, one method-cache slot each; the engine's
// registered messages follow them from kScriptMessageSlotCount on.
enum ScriptMessageSlot
{
    kSlotUpdate = 0,
    kSlotLateUpdate,
    kSlotFixedUpdate,
    kSlotAwake,
    kSlotStart,
    kSlotMain,
    kSlotOnRenderObject,
    kSlotOnEnable,
    kSlotOnDisable,
    kSlotOnDisableInternal,
    kSlotCoroutineStart,
    kSlotCoroutineMain,
    kSlotOnRenderImage,
    kSlotOnDrawGizmos,
    kSlotOnGUI,
    kSlotOnValidate,
    kSlotOnSerializeNetworkView,
    kSlotOnNetworkInstantiate,
    kSlotOnDestroy,
    kSlotOnAudioFilterRead,
    kScriptMessageSlotCount
};

// Orders method names as std::string does, and compares a key with a C
// string in place: a call by name then neither measures nor copies the name,
// and the names are too short for a library call per node to pay off.
struct ScriptMethodNameLess
{
    using is_transparent = void;

    bool operator()(const std::string& a, const std::string& b) const { return a < b; }
    bool operator()(const std::string& key, const char* name) const { return Compare(key, name) < 0; }
    bool operator()(const char* name, const std::string& key) const { return Compare(key, name) > 0; }

private:
    // Negative, zero or positive as `key` sorts before, with or after `name`.
    static int Compare(const std::string& key, const char* name)
    {
        for (std::size_t i = 0;; ++i)
        {
            const auto nameChar = static_cast<unsigned char>(name[i]);
            if (i == key.size())
                return nameChar == 0 ? 0 : -1;
            if (nameChar == 0)
                return 1;
            const auto keyChar = static_cast<unsigned char>(key[i]);
            if (keyChar != nameChar)
                return keyChar < nameChar ? -1 : 1;
        }
    }
};

// The script's instance methods by name, in name order.
using ScriptMethodsByName = std::map<std::string, MonoMethod*, ScriptMethodNameLess>;

// A script asset: names one managed class by assembly, namespace and name.
// Once resolved it knows what kind of class that is and keeps the method
// cache every behaviour of the script shares, its signatures checked once so
// the per-frame and per-message calls are plain lookups.
class MonoScript : public TextAsset
{
public:
    using Super = TextAsset;
    static constexpr int kClassID = 115;
    static constexpr const char* kClassName = "MonoScript";
    static constexpr bool kIsAbstract = false;

    MonoScript(MemLabelId label, ObjectCreationMode mode);
    ~MonoScript() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // A load on the loading thread has already resolved the class there.
    void FinishLoad(int awakeMode) override;
    void ThreadAwake() override;

    // Finds the class in the loaded assemblies and applies it.
    void Rebuild();
    // True when the class is usable by a behaviour or scriptable object.
    bool SetClass(MonoClass* klass);
    void BuildMethodCache();
    // The class's fields, for a script made at run time.
    void SetClassFields(MonoClass* klass);

    MonoClass* GetClass() const { return m_Class; }
    int GetScriptKind() const { return m_ScriptKind; }
    // Null for an empty slot or one out of range.
    MonoMethod* GetMethod(int slot) const;
    int GetMethodSlotCount() const { return static_cast<int>(m_Methods.size()); }
    // The tables behaviours of this script share; they live as long as the script.
    const std::vector<MonoMethod*>& GetMethodCache() const { return m_Methods; }
    const ScriptMethodsByName& GetMethodMap() const { return m_MethodsByName; }
    // The instance method of that name in the class or its bases; null when
    // the script has no class.
    MonoMethod* FindMethod(const char* name) const;

    // Not Object::GetClassName, which names the engine class.
    const std::string& GetScriptClassName() const { return m_ClassName; }
    const std::string& GetNamespace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    std::string GetFullClassName() const;
    std::uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    bool IsEditorScript() const { return m_IsEditorScript; }

private:
    void FillMethodMap();
    void RegisterRPCMethods() const;
    void ReleaseBehavioursUsingThisScript();

    std::int32_t m_ExecutionOrder = 0;
    std::uint32_t m_PropertiesHash = 0;
    MonoClass* m_Class = nullptr;
    std::vector<MonoMethod*> m_Methods;
    ScriptMethodsByName m_MethodsByName;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    int m_ScriptKind = kScriptKindNotInitialized;
    bool m_IsEditorScript = false;
};

template <class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    // Of the text asset only the name part is stored.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    constexpr std::uint32_t kScriptFieldMetaFlags = 16;
    constexpr std::uint32_t kEditorFlagMetaFlags = 1;
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldMetaFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldMetaFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldMetaFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldMetaFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldMetaFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kEditorFlagMetaFlags);
}

// A new script asset for a class that no stored script names (a component
// added by managed type): run-time ID, the class's fields, known to the
// scripting manager, resolved.
MonoScript* CreateScriptForClass(MonoClass* klass);
