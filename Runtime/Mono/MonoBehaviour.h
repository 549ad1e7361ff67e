#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "External/audiokit/DSP.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"

// The scripted component: hosts one instance of its script's managed class on
// a game object (or, for a scriptable object, without one), calls the
// script's built-in messages at the right moments of the object's life and of
// each frame, delivers the engine's messages and calls script methods by
// name. The script instance is the behaviour's managed twin; it is bound
// while the twin points back here. Every step that runs script code checks
// the binding again, since a script may destroy its own behaviour.
class AudioCustomFilter;
class GUIEvent;

class MonoBehaviour : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 114;
    static constexpr const char* kClassName = "MonoBehaviour";
    static constexpr bool kIsAbstract = false;

    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    // Outside play mode the script's own Reset runs.
    void ContextReset() override;
    // The game object's name, or the behaviour's own without one.
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptInstance() const override { return true; }
    int GetSupportedMessages() override;
    void WillDestroyComponent() override;
    // Stops the coroutines, except on the one deactivation that keeps them.
    void Deactivate(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Script instance.
    MonoScript* GetScript() const { return m_Script; }
    // By reference only, so it holds while the script is being destroyed.
    bool UsesScript(const MonoScript& script) const { return m_Script.GetInstanceID() == script.GetInstanceID(); }
    // Adopts `instance` when given, else makes one of the script's class.
    void SetScript(MonoScript* script, MonoObject* instance = nullptr);
    void RebuildScriptInstance(MonoObject* instance);
    void ReleaseScriptInstance();
    // The bound script instance, or null.
    MonoObject* GetInstance() const;
    MonoClass* GetScriptClass() const { return m_Class; }
    int GetScriptKind() const { return m_ScriptKind; }
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    // Null for an empty slot or without an instance.
    MonoMethod* GetCachedMethod(int slot) const;
    bool IsDestroying() const { return m_Destroying; }
    CoroutineList& GetCoroutines() { return m_Coroutines; }

    // Calls into the script; a managed exception is logged with the
    // behaviour as context and the call goes no further.
    void CallMethodLogged(MonoMethod* method);
    // Only while the game object is active.
    void CallCachedMethod(int slot);
    void CallUpdateMethod(int slot);
    void CallStartOnce();
    void CallAwake();

    // Calls by name with zero or one argument.
    MonoMethod* FindMethodByName(const char* name) const;
    MonoObject* InvokeMethodWithArgument(MonoMethod* method, MonoObject* argument, MonoObject** exception);
    // A method returning an enumerator runs as a coroutine: its record while
    // it still runs, else null.
    Coroutine* CallMethodOrStartCoroutine(MonoMethod* method, MonoObject* argument);
    void CallMethodWithResultAsCoroutine(MonoMethod* method, void** arguments);

    // The engine's registered messages, through the message registry.
    static bool CanHandleMessage(Object* receiver, int messageID, MessageData& data);
    static void HandleMessage(Object* receiver, int messageID, MessageData& data);

    // The disable messages of a scriptable object, which is never deactivated.
    void CallDisableMessages();

    // The render manager's and the GUI dispatcher's calls. DoGUI is false
    // without an instance or an OnGUI, else whether the event was used.
    void CallOnRenderObject();
    bool DoGUI(const GUIEvent* event, int layoutFlag, int endFlag1, int endFlag2, int skinMode);
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    // The behaviour's managed ID list, made again when its twin was lost.
    MonoObject* GetGUIIDList();
    // The camera's image filter: OnRenderImage with the two textures.
    void RenderImageFilter(Object* source, Object* destination);

    // The kit unit of the audio filter running OnAudioFilterRead. The filter
    // is made on first request when the script has the method and the game
    // object is active; null without one.
    audiokit::DSP GetOrCreateAudioCustomFilterDSP();
    audiokit::DSP GetAudioCustomFilterDSP() const;
    void ReleaseAudioCustomFilterDSP();
    // OnAudioFilterRead on the array of samples in channels interleaved
    // channels; an exception is logged with the behaviour. True only when the
    // method ran to its end.
    bool InvokeAudioFilterRead(MonoArray* samples, int channels);

    static void InitializeClass();

private:
    bool HasCachedMethod(int slot) const { return GetCachedMethod(slot) != nullptr; }
    int GetExecutionOrder() const;
    void LogScriptProblem(const std::string& text) const;
    void ReportUnusableScript(const MonoScript* script) const;
    bool CreateInstance(MonoObject* instance);
    // False when OnDisable destroyed this behaviour: nothing of it may be used then.
    bool CallDisablePair();
    Component* GetCamera() const;
    void ReleaseGUIIDList();

    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoClass* m_Class = nullptr;
    const std::vector<MonoMethod*>* m_Methods = nullptr;
    const ScriptMethodsByName* m_MethodsByName = nullptr;
    CoroutineList m_Coroutines;
    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedUpdateNode{this};
    BehaviourListNode m_LateUpdateNode{this};
    BehaviourListNode m_GUINode{this};
    BehaviourListNode m_RenderObjectNode{this};
    // The behaviour's GUI control IDs, made on first use; its managed ID list
    // points at it and is kept by the record's pinned handle.
    std::unique_ptr<IDListState> m_GUIRecord;
    std::unique_ptr<AudioCustomFilter> m_AudioFilter;
    int m_ScriptKind = kScriptKindNotInitialized;
    bool m_AwakeCalled = false;
    bool m_StartCalled = false;
    bool m_UseGUILayout = true;
    bool m_Destroying = false;
};

template <class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Reading goes through SetScript, so the instance follows the script.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        SetScript(script);
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        if (transfer.IsWritingBack())
            SetScript(script);
    }
    // The script's own fields follow; a read fills the instance SetScript made.
    if (MonoObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, m_Class);
}

// For the seams that hand scripted components over as plain components.
inline MonoBehaviour& AsMonoBehaviour(Component& component)
{
    return static_cast<MonoBehaviour&>(component);
}

// Cancels the behaviour's delayed calls and releases its script instance, for
// a behaviour whose script asset goes away.
void ReleaseBehaviourScriptInstance(MonoBehaviour& behaviour);
