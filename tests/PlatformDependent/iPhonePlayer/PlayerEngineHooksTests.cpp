/*
 * Calls the player's engine hooks through InstalledHooks, as the engine does, and checks their
 * effect on networking, renderers, lightmaps, cullers, random numbers, the graphics device and the
 * cursor. The hooks are shared by the process, so each test installs them first and uninstalls
 * them at its end. Where a hook works on a global manager or device, the test puts its own object
 * in that place before the call. DeviceCallsOf does this for the device and returns the calls it
 * received.
 */
#include "PlatformDependent/iPhonePlayer/PlayerEngineHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/XorShiftRandom.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
TEST(PlayerEngineHooks, QuittingStopsTheNetworkManagerAndTheMasterServerInterface)
{
    InputManager* input = NewTestObject<InputManager>();
    NetworkManager* network = NewTestObject<NetworkManager>();
    MasterServerInterface* master = NewTestObject<MasterServerInterface>();
    // The old managers are kept so that the slots can be given back before the test's own objects
    // are destroyed.
    Object* previousInput = GetGlobalManager(kInputManagerSlot);
    Object* previousNetwork = GetGlobalManager(kNetworkManagerSlot);
    Object* previousMaster = GetGlobalManager(kMasterServerInterfaceSlot);
    SetGlobalManager(kInputManagerSlot, input);
    SetGlobalManager(kNetworkManagerSlot, network);
    SetGlobalManager(kMasterServerInterfaceSlot, master);
    // The server must really be up, or the disconnected state checked below would prove nothing
    // about the hook.
    ASSERT_EQ(network->InitializeServer(2, 0, false), 0);
    // Port and update rate are set by hand first, so that finding the defaults afterwards shows
    // that quitting resets them.
    master->SetPort(4000);
    master->SetUpdateRate(0);
    input->QuitApplication();

    InstallPlayerEngineHooks();
    InstalledHooks<PlayerQuitHooks>::Get().QuitNetworking();
    UninstallPlayerEngineHooks();

    EXPECT_EQ(network->GetPeerType(), kDisconnected);
    EXPECT_FALSE(network->GetPeer().IsActive());
    EXPECT_EQ(master->GetPort(), MasterServerInterface::kDefaultPort);
    EXPECT_EQ(master->GetUpdateRate(), MasterServerInterface::kDefaultUpdateRate);
    SetGlobalManager(kInputManagerSlot, previousInput);
    SetGlobalManager(kNetworkManagerSlot, previousNetwork);
    SetGlobalManager(kMasterServerInterfaceSlot, previousMaster);
    DestroyObjectLocked(master);
    DestroyObjectLocked(network);
    DestroyObjectLocked(input);
}

TEST(PlayerEngineHooks, GraphicsStartUpMakesTheRenderersIdentityTransformAndShutdownReleasesIt)
{
    InstallPlayerEngineHooks();
    EngineLifecycleHooks& lifecycle = InstalledHooks<EngineLifecycleHooks>::Get();
    lifecycle.CreateRendererSharedTransform();
    Transform* identity = Renderer::GetIdentityTransform();
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->GetHideFlags(), 13);
    EXPECT_EQ(identity->GetLocalScale(), Vector3f(1, 1, 1));
    // Creating is safe to repeat: a second call keeps the existing transform, so pointers already
    // taken stay good until CleanupRenderers, which sets the shared pointer to null.
    lifecycle.CreateRendererSharedTransform();
    EXPECT_EQ(Renderer::GetIdentityTransform(), identity) << "made once";
    lifecycle.CleanupRenderers();
    EXPECT_EQ(Renderer::GetIdentityTransform(), nullptr);
    UninstallPlayerEngineHooks();
}

TEST(PlayerEngineHooks, AnAdditiveLevelShiftsItsLightmappedRenderersBeforeItsLightmapsAreAppended)
{
    InstallPlayerEngineHooks();
    auto* current = NewTestObject<LightmapSettings>();
    // Two lightmaps are already loaded, so an index i of the added level has to become i + 2 to
    // find its own lightmap in the joined list.
    current->SetLightmaps(std::vector<LightmapData>(2));
    SetGlobalManager(kLightmapSettingsSlot, current);
    auto* added = NewTestObject<LightmapSettings>();
    added->SetLightmaps(std::vector<LightmapData>(1));

    // The settings object stands in the list beside the renderers, so the hook has to pick the
    // renderers out by type.
    std::vector<Object*> objects = {added};
    std::vector<GameObject*> gameObjects;
    // 0 becomes 2 and 5 becomes 7, though the added level has just one lightmap: the shift does
    // not check the index against the list. 254 and -1 are left as they are.
    for (int index : {0, 5, 254, -1})
    {
        GameObject& gameObject = CreateGameObject("Lit", {"Transform", "MeshRenderer"});
        gameObjects.push_back(&gameObject);
        auto* renderer = gameObject.QueryComponent<MeshRenderer>();
        renderer->SetLightmapIndex(index);
        objects.push_back(renderer);
    }
    // The shift has to use the count from before the append. With the joined count of 3, index 0
    // would become 3, which is past the end of the list.
    InstalledHooks<LevelLoadingHooks>::Get().MergeAdditiveLightmaps(*added, objects);

    std::vector<int> indices;
    for (GameObject* gameObject : gameObjects)
        indices.push_back(gameObject->QueryComponent<MeshRenderer>()->GetLightmapIndex());
    EXPECT_EQ(indices, (std::vector<int> {2, 7, 254, -1}));
    EXPECT_EQ(current->GetLightmaps().size(), 3u);

    for (GameObject* gameObject : gameObjects)
        DestroyObjectImmediately(gameObject);
    DestroySingleObject(current);
    UninstallPlayerEngineHooks();
}

TEST(PlayerEngineHooks, DestroyingTheWorldFlushesEveryCuller)
{
    InstallPlayerEngineHooks();
    VisibleNodes nodes;
    Culler culler;
    CullingParameters parameters;
    // Culling makes the node list known to the culler. The node pushed by hand afterwards stands
    // for a result, and the flush must empty this very list, not a copy.
    culler.Cull(parameters, nullptr, nodes);
    nodes.push_back(VisibleNode());
    InstalledHooks<LevelLoadingHooks>::Get().FlushCuller();
    EXPECT_TRUE(nodes.empty());
    UninstallPlayerEngineHooks();
}

TEST(PlayerEngineHooks, ALevelLoadReplaysTheLegacyEmittersGeneratorFromItsSeed)
{
    InstallPlayerEngineHooks();
    // Drawing a number moves the shared generator on, so the match below comes from the reseeding
    // and not from an untouched state.
    ParticleEmitter::GetRandom().NextUInt32();
    // The emitters' generator takes the second value, 5; all four words of its state must equal
    // those of a new generator with that seed.
    InstalledHooks<LevelLoadingHooks>::Get().ReseedRandomGenerator(4, 5);
    const XorShiftRandom fresh(5);
    EXPECT_TRUE(std::equal(fresh.GetState(), fresh.GetState() + 4, ParticleEmitter::GetRandom().GetState()));
    UninstallPlayerEngineHooks();
}

// What a hook step asks of a device present while it runs.
template <class Step> std::vector<std::string> DeviceCallsOf(Step step)
{
    // The device is a local object, so the global pointer is cleared before it goes out of scope.
    // The calls are returned by value and outlive it.
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    step();
    SetGfxDevice(nullptr);
    return device.calls;
}

TEST(PlayerEngineHooks, QuittingFinishesTheDevicesWorkAndReleasesTheCursor)
{
    InstallPlayerEngineHooks();
    EXPECT_EQ(DeviceCallsOf([] { InstalledHooks<EngineLifecycleHooks>::Get().FinishRendering(); }),
              std::vector<std::string>{"FinishRendering"});

    // A screen manager that is already there is used and left in place; one is made and released
    // here only when there is none.
    const bool hadScreen = GetScreenManager() != nullptr;
    if (!hadScreen)
        InstallScreenManager(new ScreenManager());
    ScreenManager& screen = *GetScreenManager();
    // Both flags are switched on first, so that finding them off shows the hook's work. Releasing
    // also leaves the cursor unlocked and visible.
    screen.SetCursorInsideWindow(true);
    screen.SetAllowCursorLock(true);
    InstalledHooks<PlayerQuitHooks>::Get().ReleaseCursor();
    EXPECT_FALSE(screen.GetCursorInsideWindow());
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_FALSE(screen.GetLockCursor());
    EXPECT_TRUE(screen.GetShowCursor());
    if (!hadScreen)
        ReleaseScreenManager();
    UninstallPlayerEngineHooks();
}

TEST(PlayerEngineHooks, ALoadedLevelMakesTheDeviceSendEveryStateAgain)
{
    InstallPlayerEngineHooks();
    EXPECT_EQ(DeviceCallsOf([] { InstalledHooks<LevelLoadingHooks>::Get().InvalidateGraphicsState(); }),
              std::vector<std::string>{"InvalidateState"});
    // Without a device there is nothing to forget.
    InstalledHooks<LevelLoadingHooks>::Get().InvalidateGraphicsState();
    UninstallPlayerEngineHooks();
}
} // namespace
