/*
 * Turns a script asset's stored assembly, namespace and class name into a managed class, sorts
 * that class into a kind, and builds the method tables its behaviours share. Rebuild does the
 * lookup and hands the result to SetClass, which fills the name map first, because both the remote
 * procedure registration and the slot cache are read from it. A load reaches Rebuild through
 * ThreadAwake or FinishLoad, and the awake mode tells FinishLoad whether to leave it out.
 * Destruction first releases the script instances of the behaviours that use the script.
 */
#include "Runtime/Mono/MonoScript.h"

#include <iterator>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/RPCRegistrationHook.h"
#include "Runtime/Mono/ScriptMethodChecks.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"

namespace
{
// Indexed by ScriptMessageSlot, so the order must match that enum. Start and Main appear twice, at
// 4 and 5 for the plain slots and at 10 and 11 for the coroutine slots.
constexpr const char* kScriptMessageNames[kScriptMessageSlotCount] = {
    "Update",         "LateUpdate", "FixedUpdate", "Awake",
    "Start",          "Main",       "OnRenderObject", "OnEnable",
    "OnDisable",      "OnDisableINTERNAL", "Start", "Main",
    "OnRenderImage",  "OnDrawGizmos", "OnGUI", "OnValidate",
    "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead"};

// The checks of the slots whose methods take parameters; false for the rest.
bool CheckSlotWithParameters(int slot, MonoMethod* method, const Object& script, bool& accepted)
{
    switch (slot)
    {
        case kSlotOnSerializeNetworkView:
            // With one parameter only the bit stream is checked; any other count, zero included,
            // goes to the two-parameter check.
            accepted = MethodParameterCount(method) == 1
                           ? CheckMethodParameters(method, GetCommonScriptingClass(kCommonBitStream), script)
                           : CheckMethodParameters(method, GetCommonScriptingClass(kCommonBitStream),
                                                   GetCommonScriptingClass(kCommonNetworkMessageInfo), script);
            return true;
        case kSlotOnNetworkInstantiate:
            accepted = CheckMethodParameters(method, GetCommonScriptingClass(kCommonNetworkMessageInfo), script);
            return true;
        case kSlotOnRenderImage:
            accepted = CheckMethodParameters(method, GetCommonScriptingClass(kCommonRenderTexture),
                                             GetCommonScriptingClass(kCommonRenderTexture), script);
            return true;
        case kSlotOnAudioFilterRead:
            accepted = CheckMethodParameters(method, GetCommonScriptingClass(kCommonSingleArray),
                                             GetCommonScriptingClass(kCommonInt32), script);
            return true;
        // False means the slot is not handled here and `accepted` is untouched, so the caller goes
        // on to the parameterless check.
        default: return false;
    }
}

// A slot called without arguments; Start and Main may be coroutines, which
// the coroutine slots take and the plain ones leave out quietly.
bool AcceptParameterlessSlot(int slot, MonoMethod* method, const Object& script)
{
    const char* name = kScriptMessageNames[slot];
    if (MethodParameterCount(method) != 0)
    {
        LogScriptError(std::string("Script error: ") + name + "() can not take parameters.", script);
        return false;
    }
    // A method that is no coroutine passes for both of its slots: a plain Start fills slots 4 and
    // 10, while a coroutine Start is refused by 4 and fills only 10.
    if (!IsCoroutineMethod(method))
        return true;
    switch (slot)
    {
        case kSlotStart:
        case kSlotMain: return false;
        case kSlotCoroutineStart:
        case kSlotCoroutineMain: return true;
        default:
            LogScriptError(std::string("Script error: ") + name + "() can not be a coroutine.", script);
            return false;
    }
}

bool IsSubclassOfCommon(MonoClass* klass, std::size_t index)
{
    // A common class that could not be found counts as no match, which keeps a null class from
    // reaching the runtime.
    MonoClass* common = GetCommonScriptingClass(index);
    return common != nullptr && mono_class_is_subclass_of(klass, common, true) != 0;
}
} // namespace

MonoScript::MonoScript(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode) {}

MonoScript::~MonoScript()
{
    // This runs before the members are destroyed, while the method tables the behaviours share
    // still exist.
    ReleaseBehavioursUsingThisScript();
}

void MonoScript::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    constexpr int kResolvedOnLoadingThread = 2;
    if ((awakeMode & kResolvedOnLoadingThread) == 0)
        Rebuild();
}

void MonoScript::ThreadAwake()
{
    Super::ThreadAwake();
    Rebuild();
}

void MonoScript::Rebuild()
{
    MonoManager* manager = GetMonoManager();
    // Without a manager the script ends up as class not found, the same as after a failed lookup.
    SetClass(manager != nullptr
                 ? manager->FindClassInAssembly(m_AssemblyName, m_Namespace.c_str(), m_ClassName.c_str())
                 : nullptr);
}

bool MonoScript::SetClass(MonoClass* klass)
{
    // Cleared before any test, so each early return leaves no class and no slots, and GetMethod
    // then answers null for any index.
    m_Methods.clear();
    m_Class = nullptr;
    if (klass == nullptr)
    {
        m_ScriptKind = kScriptKindClassNotFound;
        return false;
    }
    // Tested before the base classes, so an abstract behaviour class is reported as abstract and
    // not as a MonoBehaviour. Static classes and interfaces carry the same flag in their metadata.
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0)
    {
        m_ScriptKind = kScriptKindClassIsAbstract;
        return false;
    }
    if (IsSubclassOfCommon(klass, kCommonMonoBehaviour))
        m_ScriptKind = kScriptKindMonoBehaviour;
    else if (IsSubclassOfCommon(klass, kCommonScriptableObject))
        m_ScriptKind = kScriptKindScriptableObject;
    else
    {
        // The class was found but is not kept: GetClass stays null and only the kind tells this
        // case from a missing class.
        m_ScriptKind = kScriptKindPlainClass;
        return false;
    }
    // Must be set before the calls below, since FillMethodMap starts its walk at m_Class and
    // FindMethod returns null without it.
    m_Class = klass;
    FillMethodMap();
    RegisterRPCMethods();
    BuildMethodCache();
    return true;
}

// A derived class's method hides every base method of its name, whatever
// their parameters; the engine's own behaviour methods are never the
// script's.
void MonoScript::FillMethodMap()
{
    m_MethodsByName.clear();
    MonoClass* monoBehaviour = GetCommonScriptingClass(kCommonMonoBehaviour);
    // The walk goes from derived to base. A scriptable object does not meet MonoBehaviour on the
    // way up, so its walk runs to the root class and its map also holds the methods of the
    // engine's bases.
    for (MonoClass* current = m_Class; current != nullptr && current != monoBehaviour;
         current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            // emplace leaves an existing entry alone, which is what makes the derived method win:
            // with Update() in the class and Update(int) in its base, only the first is kept. Of
            // two overloads in one class, the one the runtime lists first stays. A static method
            // is not entered and so hides nothing.
            if (!IsStaticMethod(method))
                m_MethodsByName.emplace(mono_method_get_name(method), method);
        }
    }
}

void MonoScript::RegisterRPCMethods() const
{
    MonoClass* rpc = GetCommonScriptingClass(kCommonRPC);
    if (rpc == nullptr)
        return;
    for (const auto& [name, method] : m_MethodsByName)
    {
        // Only the method that won its name in the map is asked, so a hidden base method is not
        // looked at.
        if (MethodHasAttribute(method, rpc))
            RegisterRPCMethod(name.c_str());
    }
}

void MonoScript::BuildMethodCache()
{
    const MessageHandler& messages = GetMessageHandler();
    // Registered message j gets slot kScriptMessageSlotCount + j, so with 20 fixed slots message 3
    // is at 23. The table gets its full size even without a class, with every entry null.
    m_Methods.assign(kScriptMessageSlotCount + static_cast<std::size_t>(messages.GetMessageCount()), nullptr);
    if (m_Class == nullptr)
        return;
    for (int slot = 0; slot < kScriptMessageSlotCount; ++slot)
    {
        MonoMethod* method = FindMethod(kScriptMessageNames[slot]);
        if (method == nullptr)
            continue;
        bool accepted = false;
        if (!CheckSlotWithParameters(slot, method, *this, accepted))
            accepted = AcceptParameterlessSlot(slot, method, *this);
        // A refused method leaves its slot null, so callers see it as absent.
        if (accepted)
            m_Methods[slot] = method;
    }
    for (int j = 0; j < messages.GetMessageCount(); ++j)
    {
        const MessageIdentifier& message = messages.GetMessageIdentifier(j);
        // The slot of a message not meant for scripts stays null and is not left out, which keeps
        // the later indices in step with the message handler's.
        if (!message.HasOption(MessageOptionScripts))
            continue;
        MonoMethod* method = FindMethod(message.messageName);
        if (method != nullptr && CheckMessageMethod(method, message, *this))
            m_Methods[kScriptMessageSlotCount + j] = method;
    }
}

MonoMethod* MonoScript::GetMethod(int slot) const
{
    // The range is tested on the signed value, because a negative slot cast to size_t would become
    // a huge index.
    return slot >= 0 && slot < GetMethodSlotCount() ? m_Methods[static_cast<std::size_t>(slot)] : nullptr;
}

MonoMethod* MonoScript::FindMethod(const char* name) const
{
    // The class is checked first because a SetClass that fails does not empty the name map.
    if (m_Class == nullptr || name == nullptr)
        return nullptr;
    const auto found = m_MethodsByName.find(name);
    return found != m_MethodsByName.end() ? found->second : nullptr;
}

std::string MonoScript::GetFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void MonoScript::SetClassFields(MonoClass* klass)
{
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    m_PropertiesHash = 0;
    char* displayName =
        mono_stringify_assembly_name(mono_assembly_get_name(mono_image_get_assembly(mono_class_get_image(klass))));
    // The display name is allocated by the runtime, so it is copied into the member before being
    // freed.
    m_AssemblyName = displayName;
    mono_free(displayName);
    m_IsEditorScript = false;
}

void MonoScript::ReleaseBehavioursUsingThisScript()
{
    std::vector<Object*> behaviours;
    FindObjectsOfType(MonoBehaviour::kClassID, &behaviours, false);
    for (Object* object : behaviours)
    {
        auto& behaviour = static_cast<MonoBehaviour&>(*object);
        if (behaviour.UsesScript(*this))
            ReleaseBehaviourScriptInstance(behaviour);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

MonoScript* CreateScriptForClass(MonoClass* klass)
{
    ScriptingManager* manager = GetScriptingManager();
    if (klass == nullptr || manager == nullptr)
        return nullptr;
    auto* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject,
                                                            kCreateObjectDefault));
    script->Reset();
    // The names must be in place before FinishLoad, whose Rebuild finds the class by them and not
    // by `klass`. A class that proves abstract or plain still yields a script, but its GetClass is
    // null.
    script->SetClassFields(klass);
    manager->AddScript(*script);
    script->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}
