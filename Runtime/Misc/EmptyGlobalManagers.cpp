/*
 * Registers the one manager stub by its class, so its slot can be filled.
 */
#include "Runtime/Misc/EmptyGlobalManagers.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

void RegisterEmptyGlobalManagers()
{
    RegisterClassStub<MasterServerInterface>();
}
