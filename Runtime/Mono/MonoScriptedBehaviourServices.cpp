/*
 * Passes the requests of scripted behaviours on to the GUI dispatcher, the render manager,
 * cameras, the physics records and downloads. One static object without state of its own does this
 * once InstallMonoScriptedBehaviourServices has registered it. GUI events travel both ways: the
 * native event is copied into the memory of a managed one, and its type is later read back from
 * the same place.
 */
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"

#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CollisionRecords.h"
#include "Runtime/GameCode/WWWDoneCall.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/PhysicsScriptingRecords.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"

namespace
{
// The managed Event keeps the native event's fields in place after its
// header; a class too small for them (an engine assembly without the fields)
// is never written or read there.
GUIEvent* EventPayload(MonoObject* managedEvent)
{
    if (managedEvent == nullptr)
        return nullptr;
    // The runtime's instance size includes the object header, so it is compared with header plus
    // event and not with the event alone.
    const int instanceSize = mono_class_instance_size(ClassOfObject(managedEvent));
    if (instanceSize < static_cast<int>(sizeof(MonoObject) + sizeof(GUIEvent)))
        return nullptr;
    return static_cast<GUIEvent*>(BoxedPayload(managedEvent));
}

void RunScriptImageFilter(Object* behaviour, RenderTexture* source, RenderTexture* destination)
{
    // The unchecked cast relies on ScriptImageFilter, which pairs this callback with a
    // MonoBehaviour as the filter's object.
    static_cast<MonoBehaviour*>(behaviour)->RenderImageFilter(source, destination);
}

ImageFilter ScriptImageFilter(MonoBehaviour& behaviour, bool opaque, bool transformsToLDR)
{
    ImageFilter filter;
    filter.object = &behaviour;
    filter.callback = RunScriptImageFilter;
    filter.transformsToLDR = transformsToLDR;
    filter.opaque = opaque;
    return filter;
}

class MonoScriptedBehaviourServices final : public ScriptedBehaviourServices
{
public:
    void AddGUIBehaviour(BehaviourListNode& node) override
    {
        // Without a dispatcher the node is simply not added, and the caller is not told.
        if (GUIDispatcher* dispatcher = GetGUIDispatcherPtr())
            dispatcher->AddBehaviour(node);
    }

    void AddRenderObjectBehaviour(BehaviourListNode& node) override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->AddOnRenderObjectBehaviour(node);
    }

    void AddImageFilter(Component& camera, MonoBehaviour& behaviour, bool opaque, bool transformsToLDR) override
    {
        if (auto* cameraComponent = DynamicCast<Camera>(&camera))
            cameraComponent->AddRenderImageFilter(ScriptImageFilter(behaviour, opaque, transformsToLDR));
    }

    void RemoveImageFilter(Component& camera, MonoBehaviour& behaviour) override
    {
        // The filter is rebuilt with the same object and callback that AddImageFilter used; the
        // flags are not known here and are passed as false.
        if (auto* cameraComponent = DynamicCast<Camera>(&camera))
            cameraComponent->RemoveRenderImageFilter(ScriptImageFilter(behaviour, false, false));
    }

    MonoObject* CopyEventToManaged(const GUIEvent* event, MonoClass* eventClass) override
    {
        // No managed constructor runs. The result is null without an event class, and an all-zero
        // event when `event` is null or the class is too small for the fields.
        MonoObject* managedEvent = eventClass != nullptr ? mono_object_new(mono_domain_get(), eventClass) : nullptr;
        GUIEvent* payload = EventPayload(managedEvent);
        // The object's memory is zeroed, so constructing over it leaks nothing.
        if (payload != nullptr && event != nullptr)
            new (payload) GUIEvent(*event);
        return managedEvent;
    }

    int GetManagedEventType(MonoObject* managedEvent) override
    {
        const GUIEvent* payload = EventPayload(managedEvent);
        // -1 stands for no readable event, so RunGUIMethod, which compares with 12, takes it as
        // not used.
        return payload != nullptr ? payload->type : -1;
    }

    MonoObject* CollisionToManaged(void* collision) override
    {
        // The pointer is cast and dereferenced unchecked, so it must be a non-null ContactRecord.
        return CreateScriptingCollision(*static_cast<const ContactRecord*>(collision));
    }

    MonoObject* ControllerHitToManaged(void* hit) override
    {
        return CreateScriptingControllerColliderHit(*static_cast<const ControllerColliderHit*>(hit));
    }

    // A yielded download's native request is the engine's WWW.
    bool WaitForDownload(void* request, DelayedCallFunction resume, MonoBehaviour& behaviour, void* userData,
                         DelayedCallCleanupFunction release) override
    {
        return CallWhenWWWDone(static_cast<WWW*>(request), resume, &behaviour, userData, release);
    }

    void CancelDownloadWaits(MonoBehaviour& behaviour) override { CancelWWWDoneCalls(behaviour); }
};

// Static, because only its address is registered and it must outlive the calls made through it.
MonoScriptedBehaviourServices gEngineBehaviourServices;
} // namespace

void InstallMonoScriptedBehaviourServices()
{
    SetScriptedBehaviourServices(&gEngineBehaviourServices);
}
