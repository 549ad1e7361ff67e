#pragma once

#include <cstdint>

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoIncludes.h"

class Component;
class MonoBehaviour;
class Object;
class GUIEvent;

// What scripted components need from subsystems built after the scripting
// host: the GUI dispatcher, the render manager and cameras, physics'
// collision and controller hit records and the app shell's downloads. Each installs its part
// when it lands; until then nothing joins their lists, no image filter is
// made, collisions are not delivered and downloads wait.
class ScriptedBehaviourServices
{
public:
    virtual ~ScriptedBehaviourServices() = default;

    // The GUI dispatcher's list of OnGUI behaviours and the render manager's
    // list of OnRenderObject behaviours; leaving them unlinks the node.
    virtual void AddGUIBehaviour(BehaviourListNode&) {}
    virtual void AddRenderObjectBehaviour(BehaviourListNode&) {}
    // A managed Event of `eventClass` carrying a copy of the native event,
    // and the type of a managed event as a native one reads it.
    virtual MonoObject* CopyEventToManaged(const GUIEvent*, MonoClass* eventClass)
    {
        return eventClass != nullptr ? mono_object_new(mono_domain_get(), eventClass) : nullptr;
    }
    virtual int GetManagedEventType(MonoObject*) { return -1; }

    // The camera calls the behaviour's OnRenderImage through
    // MonoBehaviour::RenderImageFilter.
    virtual void AddImageFilter(Component& /*camera*/, MonoBehaviour&, bool /*opaque*/, bool /*transformsToLDR*/) {}
    virtual void RemoveImageFilter(Component& /*camera*/, MonoBehaviour&) {}

    // The managed Collision for a native collision record; null drops the message.
    virtual MonoObject* CollisionToManaged(void* /*collision*/) { return nullptr; }
    // The managed ControllerColliderHit for a character controller's native
    // hit record; null drops the message.
    virtual MonoObject* ControllerHitToManaged(void* /*hit*/) { return nullptr; }

    // Polls the download until it is done, then calls resume and release
    // with userData; false when it cannot wait, and nothing is called.
    virtual bool WaitForDownload(void* /*request*/, DelayedCallFunction /*resume*/, MonoBehaviour&,
                                 void* /*userData*/, DelayedCallCleanupFunction /*release*/)
    {
        return false;
    }
    // Drops the behaviour's download waits, releasing their user data.
    virtual void CancelDownloadWaits(MonoBehaviour&) {}
};

// Null restores the defaults.
void SetScriptedBehaviourServices(ScriptedBehaviourServices* services);
ScriptedBehaviourServices& GetScriptedBehaviourServices();
