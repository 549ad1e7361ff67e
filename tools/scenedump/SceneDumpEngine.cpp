/*
 * Wraps the engine's start-up and shutdown in a pair of plain functions.
 */
#include "tools/scenedump/SceneDumpEngine.h"

#include "Runtime/Misc/EngineInitialization.h"

void StartSceneDumpEngine()
{
    InitializeEngineNoGraphics();
    InitializeEngineGraphics();
}

void StopSceneDumpEngine()
{
    ShutdownEngineSingletons();
}
