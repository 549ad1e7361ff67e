/*
 * Ties an engine component to the managed object that runs its script, and passes engine events on
 * to that object. SetScript swaps the script: the old instance is released, a new one is made or
 * adopted, and the script's method tables are borrowed. Events then find their method by slot or
 * name and go through invoke helpers that log exceptions; some also start a coroutine from the
 * result. AddToManager and RemoveFromManager join and leave the update lists, while flags keep
 * Awake and Start to one run each. GetInstance guards script access, and it must be asked again
 * after a script call.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/WatchedObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedArguments.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/RunGUIMethod.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Pending Awake and Start calls run at the next fixed, frame or once-a-frame
// pass, whichever comes first; their offsets order them before the ordinary
// next-frame continuations.
constexpr int kPendingCallModes = 7;
// Far below the Start offset, so that an Awake and a Start waiting for the same pass keep that
// order.
constexpr float kPendingAwakeOffset = -1000.0f;
constexpr float kPendingStartOffset = -10.0f;

// Bits of the supported-messages mask the physics and renderers read.
constexpr int kSupportsCollisionStay = 1;
constexpr int kSupportsCollisionEnterExit = 2;
constexpr int kSupportsWillRenderObject = 16;

// The method cache holds the fixed script slots first and the engine messages after them, so
// message ID 0 sits at index kScriptMessageSlotCount and ID 3 three places further on.
int MessageSlot(int messageID)
{
    return kScriptMessageSlotCount + messageID;
}

// False also when the attribute class itself is not known, so a missing class reads as a missing
// attribute.
bool HasCommonAttribute(MonoMethod* method, std::size_t index)
{
    MonoClass* attribute = GetCommonScriptingClass(index);
    return attribute != nullptr && MethodHasAttribute(method, attribute);
}

void PendingAwake(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallAwake();
}

void PendingStart(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStartOnce();
}

bool IsCollisionEnterOrExit(const MonoBehaviour& behaviour)
{
    return behaviour.GetCachedMethod(MessageSlot(kOnCollisionEnter.messageID)) != nullptr ||
           behaviour.GetCachedMethod(MessageSlot(kOnCollisionExit.messageID)) != nullptr;
}

// Where the method's one parameter finds the message's data; false when the
// method cannot receive it.
bool MessageArgument(MonoMethod* method, MessageData& data, void*& argument)
{
    // Mono takes a value-type argument as a pointer to the raw value and a reference-type argument
    // as the object pointer itself. That is why the number cases give an address inside data,
    // which must stay alive until the call is over, and the other cases give an object.
    switch (data.type)
    {
        case kNoMessageParameter: argument = nullptr; return true;
        case kIntMessageParameter:
        case kBoolMessageParameter:
        case kFloatMessageParameter:
            // The value sits in the low bytes of the data word on this
            // little-endian host, as Int32, Boolean and Single expect.
            argument = &data.data;
            return true;
        case kCollisionMessageParameter:
            argument = GetScriptedBehaviourServices().CollisionToManaged(data.GetPointer<void>());
            // With no managed collision to pass, the message is dropped instead of calling the
            // script with null.
            return argument != nullptr;
        case kControllerHitMessageParameter:
        {
            // The data is the controller's native record, never a managed object.
            MonoObject* object = GetScriptedBehaviourServices().ControllerHitToManaged(data.GetPointer<void>());
            if (object == nullptr)
                return false;
            void* iterator = nullptr;
            MonoClass* expected =
                mono_class_from_mono_type(mono_signature_get_params(mono_method_signature(method), &iterator));
            // The invoke does not check argument types, so an object of the wrong class has to be
            // refused here, before the method reads it as something else.
            if (mono_object_isinst(object, expected) == nullptr)
            {
                LogConsoleMessageString(
                    FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                 mono_method_get_name(method), mono_class_get_name(mono_object_get_class(object)),
                                 mono_class_get_name(expected)),
                    0, __FILE__, __LINE__, kLogError);
                return false;
            }
            argument = object;
            return true;
        }
        // Every other type is taken to carry an engine object. Its wrapper is not tested, so a
        // null wrapper reaches the method as a null argument.
        default: argument = WrapNativeObject(data.GetPointer<Object>()); return true;
    }
}
} // namespace

MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// The object registry is held by whoever deletes the behaviour, so no other
// thread can bind the instance again while it is released.
MonoBehaviour::~MonoBehaviour()
{
    // First, so that no mixer callback runs the script while it is released.
    m_AudioFilter.reset();
    ReleaseScriptInstance();
    StopAllCoroutines(*this);
}

// Every call into the script may destroy this behaviour, so each is followed
// by a look in the registry, which touches nothing of this object.
void MonoBehaviour::FinishLoad(int awakeMode)
{
    // Watches from before the first call that can reach the script, because afterwards not even a
    // member may be read to find out whether the object still exists.
    const WatchedObject<MonoBehaviour> self(*this);
    if (GameObject* owner = GetGameObject())
        owner->SetupSupportedMessages();
    Super::FinishLoad(awakeMode);
    if (self.IsDestroyed())
        return;

    // Asked only after the base class has finished, since Awake may already have run by then; the
    // flag keeps it from running twice.
    if (GetInstance() != nullptr && !m_AwakeCalled && IsActive())
    {
        // Either bit is enough: objects made from code or just activated get Awake before this
        // call returns, while other loads leave it to a delayed call.
        constexpr int kAwakeNow = kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;
        if ((awakeMode & kAwakeNow) != 0)
        {
            CallAwake();
            if (self.IsDestroyed())
                return;
        }
        else if (DelayedCallManager* delayed = GetDelayedCallManager())
        {
            // CallAwake repeats its checks when the delayed call arrives, so a behaviour that was
            // deactivated or woken in the meantime is left alone.
            delayed->CallDelayed(PendingAwake, PPtr<Object>(this), kPendingAwakeOffset, nullptr, 0.0f, nullptr,
                                 kPendingCallModes);
        }
    }
    // A ScriptableObject that is not active gets its start-up calls here, OnEnable before Awake.
    // They go through CallMethodLogged because CallCachedMethod would drop them for an inactive
    // object.
    if (GetInstance() != nullptr && !IsActive() && m_ScriptKind == kScriptKindScriptableObject && !m_AwakeCalled)
    {
        // Set before the calls, so that a load started from inside OnEnable does not send them
        // again.
        m_AwakeCalled = true;
        CallMethodLogged(GetCachedMethod(kSlotOnEnable));
        if (self.IsDestroyed())
            return;
        CallMethodLogged(GetCachedMethod(kSlotAwake));
        if (self.IsDestroyed())
            return;
    }
    // OnValidate is not sent for objects read from disk.
    if ((awakeMode & kDidLoadFromDisk) != 0 || !HasCachedMethod(kSlotOnValidate))
        return;
    // A MonoBehaviour with no GameObject is not attached to anything yet, so its script is not
    // asked to validate. A ScriptableObject has no such condition.
    if (m_ScriptKind == kScriptKindMonoBehaviour && GetGameObject() == nullptr)
        return;
    CallMethodLogged(GetCachedMethod(kSlotOnValidate));
}

void MonoBehaviour::ContextReset()
{
    Super::ContextReset();
    // The script's Reset runs only outside play mode.
    if (GetInstance() == nullptr || GetPlayingFlag())
        return;
    // Reset has no slot in the method cache, so it is looked up by name in the class each time.
    CallMethodLogged(FindParameterlessInstanceMethod(m_Class, "Reset"));
}

// An attached behaviour goes by its GameObject's name; m_Name counts only while there is no owner.
// SetName follows the same split, so naming an attached behaviour renames the whole GameObject.
const char* MonoBehaviour::GetName() const
{
    const GameObject* owner = GetGameObject();
    return owner != nullptr ? owner->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* owner = GetGameObject())
        owner->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// Builds the mask from the methods the script really has. A script with OnCollisionEnter and
// OnWillRenderObject but no OnCollisionStay gives 2 | 16 = 18; a behaviour without an instance
// gives 0.
int MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    int supported = 0;
    if (IsCollisionEnterOrExit(*this))
        supported |= kSupportsCollisionEnterExit;
    if (HasCachedMethod(MessageSlot(kOnCollisionStay.messageID)))
        supported |= kSupportsCollisionStay;
    if (HasCachedMethod(MessageSlot(kOnWillRenderObject.messageID)))
        supported |= kSupportsWillRenderObject;
    return supported;
}

void MonoBehaviour::WillDestroyComponent()
{
    // OnDisable or OnDestroy below may ask for the same destruction again. The flag, never cleared
    // here, turns that second request into a warning instead of a recursion.
    if (m_Destroying)
    {
        LogScriptProblem("DestroyImmediate should not be called on the same game object when destroying a "
                         "MonoBehaviour");
        return;
    }
    m_Destroying = true;
    Super::WillDestroyComponent();
    // A script that never had its Awake gets no OnDestroy either.
    if (GetInstance() == nullptr || !m_AwakeCalled)
        return;
    // A ScriptableObject gets its OnDisable pair here, whereas RemoveFromManager sends it for
    // behaviours on the update lists. False means the object is gone, so nothing of it may be
    // touched.
    if (m_ScriptKind == kScriptKindScriptableObject && !CallDisablePair())
        return;
    // Asked again because OnDisable may have released the instance.
    if (GetInstance() != nullptr)
        CallMethodLogged(GetCachedMethod(kSlotOnDestroy));
}

void MonoBehaviour::Deactivate(int mode)
{
    constexpr int kDeactivateKeepingCoroutines = 1;
    // Mode 1 is the one case in which running coroutines survive the deactivation.
    if (mode != kDeactivateKeepingCoroutines)
        StopAllCoroutines(*this);
    Super::Deactivate(mode);
}

void MonoBehaviour::Update()
{
    CallUpdateMethod(kSlotUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod(kSlotFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod(kSlotLateUpdate);
}

void MonoBehaviour::AddToManager()
{
    // Without an instance there is no method to call, so the behaviour joins no list at all.
    if (GetInstance() == nullptr)
        return;
    const int order = GetExecutionOrder();
    if (HasCachedMethod(kSlotCoroutineStart) || HasCachedMethod(kSlotCoroutineMain))
    {
        // Queued at each add, even if Start has already run; m_StartCalled then makes the late
        // call do nothing. Whichever comes first, this call or the first update, runs Start.
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->CallDelayed(PendingStart, PPtr<Object>(this), kPendingStartOffset, nullptr, 0.0f, nullptr,
                                 kPendingCallModes);
    }
    // Joins a list only when the script has the matching method, so a script without Update costs
    // nothing per frame. The order was read once, so all three lists place the behaviour alike.
    const auto join = [&](int slot, BaseBehaviourManager* manager, BehaviourListNode& node) {
        if (GetInstance() != nullptr && HasCachedMethod(slot) && manager != nullptr)
            manager->AddBehaviour(node, order);
    };
    join(kSlotUpdate, GetBehaviourManager(), m_UpdateNode);
    join(kSlotFixedUpdate, GetFixedBehaviourManager(), m_FixedUpdateNode);
    join(kSlotLateUpdate, GetLateBehaviourManager(), m_LateUpdateNode);
    ScriptedBehaviourServices& services = GetScriptedBehaviourServices();
    if (GetInstance() != nullptr && HasCachedMethod(kSlotOnRenderObject))
        services.AddRenderObjectBehaviour(m_RenderObjectNode);
    if (GetInstance() != nullptr && HasCachedMethod(kSlotOnEnable))
    {
        // Either call may destroy this behaviour; nothing more is done then.
        const WatchedObject<MonoBehaviour> self(*this);
        // Awake has to come before OnEnable. If FinishLoad has already run it, this does nothing;
        // if it was only queued, it runs now and the queued call finds the flag set.
        CallAwake();
        if (self.IsDestroyed())
            return;
        // Awake may have disabled the behaviour or released its instance, so both are checked
        // again before OnEnable.
        if (GetInstance() != nullptr && GetEnabled())
            CallCachedMethod(kSlotOnEnable);
        if (self.IsDestroyed())
            return;
    }
    // An image filter needs a camera on the same GameObject; without one OnRenderImage is not
    // registered. The attributes on the method set the filter's two options.
    Component* camera = GetCamera();
    if (GetInstance() != nullptr && HasCachedMethod(kSlotOnRenderImage) && camera != nullptr)
    {
        MonoMethod* onRenderImage = GetCachedMethod(kSlotOnRenderImage);
        services.AddImageFilter(*camera, *this, HasCommonAttribute(onRenderImage, kCommonImageEffectOpaque),
                                HasCommonAttribute(onRenderImage, kCommonImageEffectTransformsToLDR));
    }
    if (GetInstance() != nullptr && HasCachedMethod(kSlotOnGUI))
        services.AddGUIBehaviour(m_GUINode);
    // The filter is made on first use and then only switched: bypass goes off here and on again in
    // RemoveFromManager.
    if (audiokit::DSP filter = GetOrCreateAudioCustomFilterDSP())
        filter.setBypass(false);
}

void MonoBehaviour::RemoveFromManager()
{
    // The lists are left first, and whether or not there is an instance, so that nothing in
    // OnDisable below runs while the behaviour is still listed for updates.
    RemoveFromListNode(m_UpdateNode);
    RemoveFromListNode(m_FixedUpdateNode);
    RemoveFromListNode(m_LateUpdateNode);
    RemoveFromListNode(m_GUINode);
    RemoveFromListNode(m_RenderObjectNode);
    if (audiokit::DSP filter = GetAudioCustomFilterDSP())
        filter.setBypass(true);
    if (GetInstance() == nullptr)
        return;
    ScriptedBehaviourServices& services = GetScriptedBehaviourServices();
    if (Component* camera = GetCamera(); camera != nullptr && HasCachedMethod(kSlotOnRenderImage))
        services.RemoveImageFilter(*camera, *this);
    // OnDisable goes only to a script that had its Awake. When the call destroyed the behaviour,
    // the rest is skipped, since it would read this object.
    if (m_AwakeCalled && !CallDisablePair())
        return;
    if (HasCachedMethod(kSlotCoroutineStart) || HasCachedMethod(kSlotCoroutineMain))
    {
        // CallStartOnce does not ask whether the behaviour is active, so a Start left in the queue
        // would run on a removed one. AddToManager queues it afresh.
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->CancelCallDelayed(PPtr<Object>(this), PendingStart, nullptr, nullptr);
    }
}

void MonoBehaviour::SetScript(MonoScript* script, MonoObject* instance)
{
    // Setting the same script again rebuilds nothing, and an instance passed along with it is not
    // adopted.
    if (PPtr<MonoScript>(script) == m_Script)
    {
        if (script == nullptr && GetPlayingFlag())
            LogScriptProblem("The referenced script on this Behaviour is missing!");
        return;
    }
    // Only the reference changes here. The instance and method tables still belong to the old
    // script, so RemoveFromManager below sends OnDisable to the old one.
    m_Script = script;
    // Remembered now because RemoveFromManager ends the listing; a behaviour that was not listed
    // before is not added afterwards.
    const bool added = IsAddedToManager();
    const WatchedObject<MonoBehaviour> self(*this);
    if (added)
        RemoveFromManager();
    // The old script's OnDisable may have destroyed the behaviour.
    if (self.IsDestroyed())
        return;
    RebuildScriptInstance(instance);
    if (added)
        AddToManager();
}

void MonoBehaviour::RebuildScriptInstance(MonoObject* instance)
{
    // Must come first: it clears the class, kind and tables that are filled in below, and needs
    // the old class to release the old instance.
    ReleaseScriptInstance();
    // A reference that leads to nothing, or to an object that is not a MonoScript, gives null and
    // is treated as a missing script.
    MonoScript* script = DynamicCast<MonoScript>(InstanceIDToObjectOrLoad(m_Script.GetInstanceID()));
    m_ScriptKind = script != nullptr ? script->GetScriptKind() : kScriptKindNotInitialized;
    m_Class = script != nullptr ? script->GetClass() : nullptr;
    if (script == nullptr || (m_ScriptKind != kScriptKindMonoBehaviour && m_ScriptKind != kScriptKindScriptableObject))
    {
        // The kind stays set for an unusable script, as the report picks its message by it.
        if (GetPlayingFlag())
            ReportUnusableScript(script);
        return;
    }
    if (!CreateInstance(instance))
        return;
    // Both tables belong to the script and are only pointed at, so they must not be used once the
    // script is gone. They are set after the constructor has run, so until then every slot reads
    // as empty.
    m_Methods = &script->GetMethodCache();
    m_MethodsByName = &script->GetMethodMap();
}

bool MonoBehaviour::CreateInstance(MonoObject* instance)
{
    // An instance handed in already exists, so it is only bound; its constructor is not run here.
    if (instance != nullptr)
    {
        BindManagedWrapper(instance, *this);
        return true;
    }
    MonoObject* made = mono_object_new(mono_domain_get(), m_Class);
    if (made == nullptr)
    {
        if (GetPlayingFlag())
            LogScriptProblem(FormatString("The script behaviour '%s' could not be instantiated!",
                                          mono_class_get_name(m_Class)));
        return false;
    }
    // Bound before the constructor runs, so that script code in the constructor already finds its
    // engine object.
    BindManagedWrapper(made, *this);
    MonoObject* exception = nullptr;
    CallDefaultConstructor(made, &exception);
    // A constructor that throws is logged but not fatal: the instance stays bound and the
    // behaviour goes on with it.
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID());
    return true;
}

// Chooses the warning by m_ScriptKind, so the kind has to be set before the call. A null script is
// handled first, as the names are read from it.
void MonoBehaviour::ReportUnusableScript(const MonoScript* script) const
{
    if (script == nullptr)
    {
        LogScriptProblem("The referenced script on this Behaviour is missing!");
        return;
    }
    const char* scriptName = script->GetName();
    const char* className = script->GetScriptClassName().c_str();
    switch (m_ScriptKind)
    {
        case kScriptKindClassNotFound:
            LogScriptProblem(FormatString(
                "The class defined in script file named '%s' does not match the file name!", scriptName));
            break;
        case kScriptKindPlainClass:
            LogScriptProblem(FormatString("The class defined in the script file named '%s' is not derived from "
                                          "MonoBehaviour or ScriptableObject!",
                                          scriptName));
            break;
        case kScriptKindClassIsAbstract:
            LogScriptProblem(FormatString(
                "The class in script file named '%s' is abstract. Change script to be not abstract!", className));
            break;
        default:
            LogScriptProblem(FormatString("The class in script file named '%s' is not yet initialized!", className));
            break;
    }
}

void MonoBehaviour::ReleaseScriptInstance()
{
    // Held until the end, so that other threads taking the lock never see an instance that is half
    // released.
    ObjectRegistryLock lock;
    if (ScriptingObject* twin = GetCachedScriptingObject())
    {
        // Dropping the twin clears its pointer back here; the ID is ours to
        // clear only on an instance this behaviour made or adopted.
        if (m_Class != nullptr)
            SetWrapperInstanceID(ToMonoObject(twin), 0);
        SetCachedScriptingObject(nullptr);
    }
    ReleaseGUIIDList();
    // Cleared only after the twin has been dealt with, because the test above needs the class.
    // From here on GetInstance gives null and each slot reads as empty, while m_Script is kept.
    m_Class = nullptr;
    m_Methods = nullptr;
    m_MethodsByName = nullptr;
    m_ScriptKind = kScriptKindNotInitialized;
}

// Null unless a script class is set, a managed twin exists and that twin still points back to an
// engine object. A twin without a script class is a plain wrapper and cannot run script methods.
MonoObject* MonoBehaviour::GetInstance() const
{
    MonoObject* twin = ToMonoObject(GetCachedScriptingObject());
    return m_Class != nullptr && twin != nullptr && GetWrapperCachedPointer(twin) != nullptr ? twin : nullptr;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    const MonoScript* script = m_Script;
    return script != nullptr ? script->GetScriptClassName() : std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    const MonoScript* script = m_Script;
    return script != nullptr ? script->GetFullClassName() : std::string();
}

// Gives null for a slot outside the table as well as for an empty one: with 10 entries, slots -1
// and 10 both give null. Callers can therefore pass any message slot without testing it.
MonoMethod* MonoBehaviour::GetCachedMethod(int slot) const
{
    if (m_Methods == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= m_Methods->size())
        return nullptr;
    return (*m_Methods)[static_cast<std::size_t>(slot)];
}

int MonoBehaviour::GetExecutionOrder() const
{
    const MonoScript* script = m_Script;
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

void MonoBehaviour::LogScriptProblem(const std::string& text) const
{
    LogConsoleMessageString(text, 0, __FILE__, __LINE__, kLogWarning, GetInstanceID());
}

// Runs a method without arguments and does not ask whether the behaviour is active, which
// OnDisable and OnDestroy depend on. A null method or a missing instance does nothing.
void MonoBehaviour::CallMethodLogged(MonoMethod* method)
{
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return;
    // Taken first: the method may destroy this behaviour before it throws.
    const int instanceID = GetInstanceID();
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception, instanceID);
}

// The variant for calls that make sense only on an active behaviour; an inactive one is skipped
// without a message.
void MonoBehaviour::CallCachedMethod(int slot)
{
    if (HasCachedMethod(slot) && IsActive())
        CallMethodLogged(GetCachedMethod(slot));
}

void MonoBehaviour::CallUpdateMethod(int slot)
{
    if (GetInstance() == nullptr)
        return;
    const WatchedObject<MonoBehaviour> self(*this);
    // Start comes before the first update of any kind, even if its delayed call has not arrived
    // yet.
    CallStartOnce();
    if (!self.IsDestroyed())
        CallCachedMethod(slot);
}

void MonoBehaviour::CallStartOnce()
{
    if (m_StartCalled)
        return;
    // Set before the calls, so that a Start that leads back here does not run again. The Main slot
    // goes before the Start slot, and either may return an enumerator that becomes a coroutine.
    m_StartCalled = true;
    const WatchedObject<MonoBehaviour> self(*this);
    CallMethodOrStartCoroutine(GetCachedMethod(kSlotCoroutineMain), nullptr);
    if (!self.IsDestroyed())
        CallMethodOrStartCoroutine(GetCachedMethod(kSlotCoroutineStart), nullptr);
}

void MonoBehaviour::CallAwake()
{
    // An inactive behaviour returns with the flag still clear, so its Awake is only postponed
    // until a later call finds it active.
    if (m_AwakeCalled || GetInstance() == nullptr || !IsActive())
        return;
    m_AwakeCalled = true;
    CallCachedMethod(kSlotAwake);
}

bool MonoBehaviour::CallDisablePair()
{
    // Read while the object surely exists; the checks below then use only this number and the
    // address, never a member. After a false result the caller must leave the object alone.
    const int instanceID = GetInstanceID();
    CallMethodLogged(GetCachedMethod(kSlotOnDisable));
    if (!IsObjectAlive(instanceID, this))
        return false;
    CallMethodLogged(GetCachedMethod(kSlotOnDisableInternal));
    return IsObjectAlive(instanceID, this);
}

// Concerns only a ScriptableObject that still has its script; for other kinds it does nothing.
void MonoBehaviour::CallDisableMessages()
{
    if (m_ScriptKind == kScriptKindScriptableObject && GetScript() != nullptr)
        CallDisablePair();
}

// Looks in the script's name table, which serves calls that name a method at run time. An unknown
// name gives null and no message.
MonoMethod* MonoBehaviour::FindMethodByName(const char* name) const
{
    if (GetInstance() == nullptr || m_MethodsByName == nullptr || name == nullptr)
        return nullptr;
    const auto found = m_MethodsByName->find(name);
    return found != m_MethodsByName->end() ? found->second : nullptr;
}

// Tries the cheapest way first: the argument as it is, then converted as a number, then the
// managed dispatch. The exception slot is cleared at the top, so each early return leaves it null.
MonoObject* MonoBehaviour::InvokeMethodWithArgument(MonoMethod* method, MonoObject* argument, MonoObject** exception)
{
    *exception = nullptr;
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return nullptr;
    const ManagedMethodShape& shape = GetMethodShape(method);
    // A method without parameters is called even when an argument was given; the argument is
    // ignored.
    if (shape.parameterCount == 0)
        return mono_runtime_invoke(method, instance, nullptr, exception);
    // One parameter with no argument counts as a mismatch too, and is logged instead of passing
    // null.
    if (shape.parameterCount != 1 || argument == nullptr)
    {
        LogConsoleMessageString(ParameterCountFailure(method, m_Class, argument != nullptr), 0, __FILE__, __LINE__,
                                kLogError, GetInstanceID());
        return nullptr;
    }
    // An argument the parameter takes as it is is never converted, so the
    // common case skips the conversion check.
    void* matched = MatchArgument(shape, argument);
    if (matched == nullptr)
    {
        if (MonoObject* converted = ConvertBoxedNumber(shape, argument))
        {
            argument = converted;
            // Matched again because the pointer must lead into the new boxed number. If this fails
            // as well, the dispatch below receives the converted value.
            matched = MatchArgument(shape, argument);
        }
    }
    if (matched != nullptr)
    {
        void* params[] = {matched};
        return mono_runtime_invoke(method, instance, params, exception);
    }
    // The engine's managed dispatch converts what the parameter cannot take.
    MonoMethod* dispatch = GetCommonScriptingMethod(kCommonInvokeMember);
    // Without the dispatch method the call is dropped, with a null result and no exception.
    if (dispatch == nullptr)
        return nullptr;
    void* params[] = {instance, mono_string_new_wrapper(mono_method_get_name(method)), argument};
    // The dispatch is static, so the target is null and the script instance travels as the first
    // parameter, followed by the method's name and the argument.
    return mono_runtime_invoke(dispatch, nullptr, params, exception);
}

// Gives a coroutine only when the method returned an enumerator. An exception is logged and gives
// null, so the caller cannot tell it from an ordinary result.
Coroutine* MonoBehaviour::CallMethodOrStartCoroutine(MonoMethod* method, MonoObject* argument)
{
    MonoObject* exception = nullptr;
    MonoObject* result = InvokeMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, GetInstanceID());
        return nullptr;
    }
    return StartCoroutineIfEnumerator(*this, method, result);
}

// Takes arguments already laid out for the runtime, and so skips the matching that
// InvokeMethodWithArgument does. The caller must make them fit the method's parameters.
void MonoBehaviour::CallMethodWithResultAsCoroutine(MonoMethod* method, void** arguments)
{
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID());
    else
        StartCoroutineIfEnumerator(*this, method, result);
}

// Leaves out whether the behaviour is enabled, which HandleMessage tests for each message by its
// options.
bool MonoBehaviour::CanHandleMessage(Object* receiver, int messageID, MessageData&)
{
    const auto& behaviour = static_cast<const MonoBehaviour&>(*receiver);
    return behaviour.GetInstance() != nullptr && behaviour.HasCachedMethod(MessageSlot(messageID));
}

void MonoBehaviour::HandleMessage(Object* receiver, int messageID, MessageData& data)
{
    auto& behaviour = static_cast<MonoBehaviour&>(*receiver);
    MonoMethod* method = behaviour.GetInstance() != nullptr ? behaviour.GetCachedMethod(MessageSlot(messageID))
                                                             : nullptr;
    if (method == nullptr)
        return;
    // A disabled behaviour still receives messages, except those marked for enabled ones only.
    if (!behaviour.GetEnabled() &&
        GetMessageHandler().GetMessageIdentifier(messageID).HasOption(MessageOptionEnabledOnly))
        return;
    void* argument = nullptr;
    if (!MessageArgument(method, data, argument))
        return;
    void* params[] = {argument};
    // Without a message parameter the array itself must be null, rather than an array holding one
    // null.
    behaviour.CallMethodWithResultAsCoroutine(method, data.type == kNoMessageParameter ? nullptr : params);
}

Component* MonoBehaviour::GetCamera() const
{
    constexpr int kCameraClassID = 20;
    const GameObject* owner = GetGameObject();
    return owner != nullptr ? owner->QueryComponent(kCameraClassID) : nullptr;
}

void MonoBehaviour::CallOnRenderObject()
{
    if (GetInstance() == nullptr)
        return;
    CallStartOnce();
    CallCachedMethod(kSlotOnRenderObject);
}

bool MonoBehaviour::DoGUI(const GUIEvent* event, int layoutFlag, int endFlag1, int endFlag2, int skinMode)
{
    // False tells the caller that the script has no OnGUI or no instance; otherwise the result is
    // that of the GUI run.
    MonoMethod* onGUI = GetInstance() != nullptr ? GetCachedMethod(kSlotOnGUI) : nullptr;
    if (onGUI == nullptr)
        return false;
    CallStartOnce();
    return RunGUIMethod(this, onGUI, event, skinMode, nullptr, layoutFlag, endFlag1, endFlag2);
}

MonoObject* MonoBehaviour::GetGUIIDList()
{
    if (m_GUIRecord == nullptr)
        m_GUIRecord = std::make_unique<IDListState>();
    // A reference into the record, so the assignments below store the new handle there. Zero
    // stands for no handle.
    std::uint32_t& handle = m_GUIRecord->managedObject;
    if (handle != 0)
    {
        // A handle may outlive its target. It is then freed before a new one is made, as it would
        // leak otherwise.
        if (MonoObject* live = mono_gchandle_get_target(handle))
            return live;
        mono_gchandle_free(handle);
        handle = 0;
        LogConsoleMessageString(FormatString("GUI ID List is invalid. Recreating GUI ID List: %s class: %s", GetName(),
                                             GetScriptClassName().c_str()),
                                0, __FILE__, __LINE__, kLogError, GetInstanceID());
    }
    handle = NewGUIIDListTwin(m_GUIRecord.get());
    return handle != 0 ? mono_gchandle_get_target(handle) : nullptr;
}

void MonoBehaviour::ReleaseGUIIDList()
{
    if (m_GUIRecord == nullptr || m_GUIRecord->managedObject == 0)
        return;
    std::uint32_t& handle = m_GUIRecord->managedObject;
    if (MonoObject* twin = mono_gchandle_get_target(handle))
    {
        void* none = nullptr;
        void* iterator = nullptr;
        // The twin's first field must be the one that holds the record's address. It is set to
        // null because a script may still hold the twin after the record is gone.
        if (MonoClassField* recordField = mono_class_get_fields(mono_object_get_class(twin), &iterator))
            mono_field_set_value(twin, recordField, &none);
    }
    // The handle is freed after the field is cleared, since the twin was reached through it. Zero
    // makes a second release do nothing.
    mono_gchandle_free(handle);
    handle = 0;
}

void MonoBehaviour::RenderImageFilter(Object* source, Object* destination)
{
    if (GetInstance() == nullptr)
        return;
    CallStartOnce();
    // Method and instance are read after Start has run, as Start may have changed what the
    // behaviour holds.
    MonoMethod* onRenderImage = GetCachedMethod(kSlotOnRenderImage);
    MonoObject* instance = GetInstance();
    if (onRenderImage == nullptr || instance == nullptr)
        return;
    void* arguments[] = {WrapNativeObject(source), WrapNativeObject(destination)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(onRenderImage, instance, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID());
}

void MonoBehaviour::InitializeClass()
{
    // One pair of handlers serves all messages; they tell them apart by ID through MessageSlot.
    RegisterAllMessagesHandler(kClassID, HandleMessage, CanHandleMessage);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

void ReleaseBehaviourScriptInstance(MonoBehaviour& behaviour)
{
    if (behaviour.GetInstance() == nullptr)
        return;
    // Pending calls are cancelled before the release. A queued Start that found no instance would
    // call nothing and still set m_StartCalled, so a script bound later would never get its Start.
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelAllCallDelayed(PPtr<Object>(&behaviour));
    behaviour.ReleaseScriptInstance();
}
