#include "PlatformDependent/iPhonePlayer/PlayerEngineHooks.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
TEST(PlayerEngineHooks, QuittingStopsTheNetworkManager)
{
    InputManager* input = NewTestObject<InputManager>();
    NetworkManager* network = NewTestObject<NetworkManager>();
    Object* previousInput = GetGlobalManager(kInputManagerSlot);
    Object* previousNetwork = GetGlobalManager(kNetworkManagerSlot);
    SetGlobalManager(kInputManagerSlot, input);
    SetGlobalManager(kNetworkManagerSlot, network);
    ASSERT_EQ(network->InitializeServer(2, 0, false), 0);
    input->QuitApplication();

    InstallPlayerEngineHooks();
    InstalledHooks<PlayerQuitHooks>::Get().QuitNetworking();
    UninstallPlayerEngineHooks();

    EXPECT_EQ(network->GetPeerType(), kDisconnected);
    EXPECT_FALSE(network->GetPeer().IsActive());
    SetGlobalManager(kInputManagerSlot, previousInput);
    SetGlobalManager(kNetworkManagerSlot, previousNetwork);
    DestroyObjectLocked(network);
    DestroyObjectLocked(input);
}
} // namespace
