#include "Runtime/Mono/ScriptObjectLifetime.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/CloneObject.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// The object model is the main thread's alone. A script running elsewhere
// (OnAudioFilterRead runs on the audio mixer's thread, inside the unit it
// would free) is refused rather than queued: a destroy runs OnDisable and
// OnDestroy, which scripts expect on the main thread, and the script can
// just as well ask from its next Update.
bool RefuseOffTheMainThread(const char* call)
{
    if (Thread::CurrentThreadIsMainThread())
        return false;
    LogConsoleMessageString(FormatString("%s may only be called on the main thread; it was called on another thread "
                                         "(such as the audio thread that runs OnAudioFilterRead) and nothing was "
                                         "destroyed. Destroy the object from Update instead.",
                                         call),
                            0, __FILE__, __LINE__, kLogError);
    return true;
}

void DisableBehavioursDownToTheDirectChildren(GameObject& gameObject)
{
    if (!DisableBehavioursOfGameObject(gameObject))
        return;
    const int instanceID = gameObject.GetInstanceID();
    const Transform* transform = gameObject.QueryComponent<Transform>();
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount();)
    {
        const Transform* child = transform->GetChild(i);
        GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
        if (childObject != nullptr)
            DisableBehavioursOfGameObject(*childObject);
        if (!IsObjectAlive(instanceID, &gameObject))
            return;
        // A child destroyed by its own OnDisable has left the list.
        if (i < transform->GetChildrenCount() && transform->GetChild(i) == child)
            ++i;
    }
}
} // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    if (!GetPlayingFlag())
    {
        LogConsoleMessageString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think "
                                "twice if you really want to destroy something in edit mode. Since this will destroy "
                                "objects permanently.",
                                0, __FILE__, __LINE__, kLogError);
        return;
    }
    if (object == nullptr || RefuseOffTheMainThread("Destroy"))
        return;
    // A behaviour's OnDisable may destroy the object at once; then it is gone
    // and nothing is left to schedule.
    const int instanceID = object->GetInstanceID();
    if (delay <= 0.0f)
    {
        if (auto* behaviour = DynamicCast<Behaviour>(object))
            behaviour->SetEnabled(false);
        else if (auto* gameObject = DynamicCast<GameObject>(object))
            DisableBehavioursDownToTheDirectChildren(*gameObject);
    }
    if (IsObjectAlive(instanceID, object))
        ScheduleDelayedDestroy(object, delay);
}

void DestroyObjectImmediate(Object* object)
{
    if (RefuseOffTheMainThread("DestroyImmediate"))
        return;
    DestroyObjectImmediately(object, false);
}

void UnloadAssetObject(Object* object)
{
    if (object == nullptr)
        return;
    // Destroying at once runs only the destructor: a game object or component
    // would leave its hierarchy without the hierarchy's own steps.
    if (object->IsDerivedFromClassID(GameObject::kClassID) || object->IsDerivedFromClassID(Component::kClassID))
    {
        LogConsoleMessageString(FormatString("UnloadAsset refuses '%s': game objects and components are removed with "
                                             "Destroy, not unloaded.",
                                             object->GetName()),
                                0, __FILE__, __LINE__, kLogError);
        return;
    }
    DestroyObjectLocked(object);
}

bool DisableBehavioursOfGameObject(GameObject& gameObject)
{
    const int instanceID = gameObject.GetInstanceID();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (auto* behaviour = DynamicCast<Behaviour>(gameObject.GetComponentAtIndex(i)))
        {
            behaviour->SetEnabled(false);
            if (!IsObjectAlive(instanceID, &gameObject))
                return false;
        }
    }
    return true;
}
