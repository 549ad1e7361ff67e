#include "tools/scenedump/SceneDumpEngine.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Threads/Thread.h"

void StartSceneDumpEngine()
{
    Thread::SetCurrentThreadAsMainThread();
    RegisterAllClasses();
    InitializeClassRegistry();
    GetMessageHandler().InitializeMessageIdentifiers();
    InitializeGlobalManagerTable();
    RegisterDefaultTagsAndLayerMasks();
    InitializeAllClasses();
    InitializeMessageHandlers();
}

void StopSceneDumpEngine()
{
    CleanupAllClasses();
}
