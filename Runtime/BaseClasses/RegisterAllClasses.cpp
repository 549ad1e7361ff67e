#include "Runtime/BaseClasses/RegisterAllClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PlaceholderClasses.h"

void RegisterAllClasses()
{
    RegisterMaximumClassID(kPlayerMaxClassID);
    RegisterClassStub<Object>();
    RegisterClassStub<LevelGameManager>();
    RegisterClassStub<GlobalGameManager>();
    RegisterClassStub<GameManager>();
    RegisterClassStub<EditorExtension>();
    RegisterPlaceholderClasses();
}
