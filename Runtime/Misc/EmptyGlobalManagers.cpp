#include "Runtime/Misc/EmptyGlobalManagers.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

void RegisterEmptyGlobalManagers()
{
    RegisterClassStub<RenderManager>();
    RegisterClassStub<MasterServerInterface>();
}
