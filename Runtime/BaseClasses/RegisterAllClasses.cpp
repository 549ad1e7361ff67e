#include "Runtime/BaseClasses/RegisterAllClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/PlaceholderClasses.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"

void RegisterAllClasses()
{
    RegisterMaximumClassID(kPlayerMaxClassID);
    RegisterClassStub<Object>();
    RegisterClassStub<LevelGameManager>();
    RegisterClassStub<GlobalGameManager>();
    RegisterClassStub<GameManager>();
    RegisterClassStub<EditorExtension>();
    RegisterClassStub<NamedObject>();
    RegisterClassStub<TagManager>();
    RegisterClassStub<NotificationManager>();
    RegisterClassStub<DelayedCallManager>();
    RegisterPlaceholderClasses();
}
