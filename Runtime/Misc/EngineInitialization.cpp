/*
 * Brings the engine up in two stages and takes it down again. The first stage registers classes,
 * then builds the registry and manager table from them; the second adds the job scheduler, shader
 * globals and built-in resources. A flag set at the end of the second stage and cleared by
 * shutdown makes repeat calls return early. Steps belonging to higher subsystems go through the
 * installed lifecycle hooks.
 */
#include "Runtime/Misc/EngineInitialization.h"

#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"

namespace
{
bool gEngineGraphicsInitialized = false;

// Built on first use, so a static initialiser in another source file can add a hook before this
// file's own globals exist.
std::vector<void (*)()>& ClassRegistrationHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}
} // namespace

int AddClassRegistrationHook(void (*registration)())
{
    ClassRegistrationHooks().push_back(registration);
    // Counts the new hook too, so the first call returns 1.
    return static_cast<int>(ClassRegistrationHooks().size());
}

bool InitializeEngineNoGraphics()
{
    Thread::SetCurrentThreadAsMainThread();
    // First, so the main thread has its temporary stack before anything allocates.
    InitializeMemoryManager();
    RegisterAllClasses();
    // Hooks run in the order they were added, and the list is kept for a later start-up.
    for (void (*registration)() : ClassRegistrationHooks())
        registration();
    InitializeClassRegistry();
    GetMessageHandler().InitializeMessageIdentifiers();
    InitializeGlobalManagerTable();
    RegisterDefaultTagsAndLayerMasks();
    GetUserAuthorizationManager().Reset();
    EngineLifecycleHooks& hooks = InstalledHooks<EngineLifecycleHooks>::Get();
    hooks.CreateRenderBufferPool();
    hooks.CreateScreenManager();
    hooks.CreateGUIState();
    return true;
}

bool InitializeEngineGraphics()
{
    if (gEngineGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", GetEngineVersion());
    CreateJobScheduler();
    Shader::InitializeGlobals();
    InitializeAllClasses();
    InitializeMeshSkinning();
    InitializeMessageHandlers();
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    resources.InitializeDefaultResources();
    SetBuiltinResourceAccess(&resources);
    // The result is dropped; the call is made to build the default shader now.
    Shader::GetDefault();
    // Set last, so the early return above is taken only after every step has run.
    gEngineGraphicsInitialized = true;
    return true;
}

void ShutdownEngineSingletons()
{
    CleanupAllClasses();
    CleanupMeshSkinning();
    EngineLifecycleHooks& hooks = InstalledHooks<EngineLifecycleHooks>::Get();
    Shader::Cleanup();
    hooks.DestroyRenderBufferPool();
    hooks.DestroyGUIDispatcher();
    DestroyJobScheduler();
    hooks.DestroyGUIClipState();
    hooks.DestroyScreenManager();
    gEngineGraphicsInitialized = false;
}

const char* GetEngineVersion()
{
    return "3.5.5f3";
}
