#include "Runtime/Mono/ScriptObjectLifetime.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/CloneObject.h"
#include "Runtime/Utilities/LogAssert.h"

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
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (auto* behaviour = DynamicCast<Behaviour>(object))
            behaviour->SetEnabled(false);
        else if (auto* gameObject = DynamicCast<GameObject>(object))
        {
            DisableBehavioursOfGameObject(*gameObject);
            const Transform* transform = gameObject->QueryComponent<Transform>();
            for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
            {
                if (const Transform* child = transform->GetChild(i); child != nullptr && child->GetGameObject())
                    DisableBehavioursOfGameObject(*child->GetGameObject());
            }
        }
    }
    ScheduleDelayedDestroy(object, delay);
}

void DestroyObjectImmediate(Object* object)
{
    DestroyObjectImmediately(object, false);
}

void UnloadAssetObject(Object* object)
{
    if (object != nullptr)
        DestroyObjectLocked(object);
}

void DisableBehavioursOfGameObject(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (auto* behaviour = DynamicCast<Behaviour>(gameObject.GetComponentAtIndex(i)))
            behaviour->SetEnabled(false);
    }
}
