/*
 * Carries native GUI work into managed code, either through a component's MonoBehaviour or through
 * static managed methods looked up by index. The windows' pass makes one managed copy of the
 * event, brackets the windows with begin and end calls, and reads the copy's type afterwards to
 * report whether the event was used. Callers reach this through an installed pointer that can be
 * replaced.
 */
#include "Runtime/GUI/GUIScriptCalls.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"

namespace
{
// The instance ID the managed GUI sees for the windows' pass, which belongs
// to no component.
constexpr int kNoComponent = 0;
constexpr int kLayoutOn = 1;

// A method that cannot be found is skipped without a message.
void CallCommonMethod(std::size_t index, void** params)
{
    if (MonoMethod* method = GetCommonScriptingMethod(index))
        CallStaticMethodLogged(method, params);
}

class MonoGUIScriptCalls final : public GUIScriptCalls
{
public:
    bool DoGUI(Behaviour& component, const GUIEvent& event, int layoutFlag, int endFlag1, int endFlag2,
               int skinMode) override
    {
        auto* behaviour = DynamicCast<MonoBehaviour>(&component);
        // A component that is not a MonoBehaviour counts as not having used the event.
        return behaviour != nullptr && behaviour->DoGUI(&event, layoutFlag, endFlag1, endFlag2, skinMode);
    }
    bool GetUseGUILayout(Behaviour& component) override
    {
        auto* behaviour = DynamicCast<MonoBehaviour>(&component);
        return behaviour != nullptr && behaviour->GetUseGUILayout();
    }
    void BeginTabControlSearch() override { CallCommonMethod(kCommonBeginTabControlSearch, nullptr); }
    void EndTabControlSearch(int direction) override
    {
        void* params[] = {&direction};
        CallCommonMethod(kCommonEndTabControlSearch, params);
    }
    void SetKeyboardControl(int controlID) override
    {
        void* params[] = {&controlID};
        CallCommonMethod(kCommonInternalSetKeyboardControl, params);
    }
    bool RunWindows(const GUIEvent& event, int skinMode, int secondNumber) override
    {
        ScriptedBehaviourServices& services = GetScriptedBehaviourServices();
        // The windows work on this copy, so its type, not that of the const native event, tells at
        // the end whether one of them used it.
        MonoObject* managedEvent = services.CopyEventToManaged(&event, GetCommonScriptingClass(kCommonEventSecond));
        MonoObject* idList = GetInGameWindowsIDList();
        int instanceID = kNoComponent;
        int layout = kLayoutOn;
        // Integers are passed by address and managed objects by their own pointer, as Mono's
        // invocation expects. The arguments are set first because BeginGUI takes none.
        void* beginParams[] = {managedEvent, &skinMode, &instanceID, &layout, idList};
        CallCommonMethod(kCommonSetBeginGUIArguments, beginParams);
        CallCommonMethod(kCommonBeginGUI, nullptr);
        void* windowParams[] = {&skinMode, idList, &secondNumber};
        CallCommonMethod(kCommonBeginWindows, windowParams);
        // The windows' pass ends here, also when a window took the event and
        // no script pass follows to end it.
        int noFlag = 0;
        void* endParams[] = {&noFlag, &noFlag, idList};
        CallCommonMethod(kCommonEndGUI, endParams);
        return services.GetManagedEventType(managedEvent) == kGUIUsed;
    }
};

MonoGUIScriptCalls gMonoGUICalls;
GUIScriptCalls* gInstalledGUICalls = &gMonoGUICalls;
} // namespace

void SetGUIScriptCalls(GUIScriptCalls* calls)
{
    // Null goes back to the Mono implementation, so the pointer is never null and the getter can
    // dereference it.
    gInstalledGUICalls = calls != nullptr ? calls : &gMonoGUICalls;
}

GUIScriptCalls& GetGUIScriptCalls()
{
    return *gInstalledGUICalls;
}
