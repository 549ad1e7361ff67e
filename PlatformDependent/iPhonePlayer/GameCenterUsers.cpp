// The users and friends side of the game centre glue.
#include <optional>
#include <string>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/games/LocalPlayer.h"
#include "Frameworks/games/Player.h"
#include "PlatformDependent/iPhonePlayer/GameCenterImpl.h"
#include "PlatformDependent/iPhonePlayer/GameCenterRecords.h"
#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "PlatformDependent/iPhonePlayer/GameCenterTextures.h"
#include "PlatformDependent/iPhonePlayer/GameCenterWrappers.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Utilities/Console.h"

namespace
{
// What the scripts are told, for friends or for other users.
struct UserCalls
{
    bool friends;
    const char* clear;
    const char* set;
    const char* setImage;
};

constexpr UserCalls kFriendCalls{true, "ClearFriends", "SetFriends", "SetFriendImage"};
constexpr UserCalls kUserCalls{false, "ClearUsers", "SetUser", "SetUserImage"};

// Returns a reference to one of two constants with static storage, so the handlers below may hold
// it after the request that started them has returned.
const UserCalls& CallsFor(bool friends)
{
    return friends ? kFriendCalls : kUserCalls;
}

void SetUser(const UserCalls& calls, const games::Player& player, int index, Texture2D* image)
{
    // The lambda borrows this call's arguments by reference, so it is valid only while SetUser
    // runs. A null image gives a record without a picture, for a photo that follows through
    // setImage.
    RunGameCenterScripts([&] {
        MonoObject* wrapper = image != nullptr ? ScriptingWrapperOf(image) : nullptr;
        MonoObject* record = MakeUserProfileRecord(player.alias, player.playerID, calls.friends, wrapper);
        int at = index;
        // Value types go to the runtime as pointers to their data, so the boxed record is unboxed
        // and the index goes by address.
        void* params[] = {mono_object_unbox(record), &at};
        CallGameCenterPlatform(calls.set, params);
    });
}

// Counts one user's picture as handed on; the last one sends the trigger.
void UserImageDone(const UserCalls& calls, int count)
{
    // Photos can finish in any order, so answers are counted instead of waiting for the last
    // index. With count 3 the counter goes 1, 2, 3; the third call sets it back to 0 and sends the
    // trigger, after the lock is released.
    GameCenterSupport& support = GetGameCenterSupport();
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(support.mutex);
        last = ++support.userImagesDone == count;
        if (last)
            support.userImagesDone = 0;
    }
    if (last)
        PlayerWrapper::triggerCallback(calls.friends);
}
} // namespace

// Has the scripts clear their list, then hands over the users by index. Before system 5.0 each
// user comes with a placeholder and the trigger follows directly; from 5.0 on they come without
// pictures and the trigger waits until every photo has been answered.
void PlayerWrapper::processUsersWithCondition(const std::vector<games::Player>& players, bool friends)
{
    const UserCalls& calls = CallsFor(friends);
    const int count = static_cast<int>(players.size());
    CallGameCenterPlatform(calls.clear, count);
    if (!GameCenterSystemVersionAtLeast("5.0"))
    {
        // The placeholders are textures: made on the main loop with the records that carry them.
        foundation::RunLoop::postToMain([&calls, friends, players] {
            for (std::size_t i = 0; i < players.size(); ++i)
                SetUser(calls, players[i], static_cast<int>(i), MakeGameCenterPlaceholder());
            triggerCallback(friends);
        });
        return;
    }
    // All users are set before the first photo is asked for, so a quick answer finds the entry its
    // index names.
    for (int i = 0; i < count; ++i)
        SetUser(calls, players[i], i, nullptr);
    // With no users no photo handler would run, and the trigger would never be sent.
    if (count == 0)
    {
        triggerCallback(friends);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        players[i].loadPhotoForSize(
            [&calls, i, count](std::shared_ptr<games::GameImage> photo, std::optional<games::GameKitError> error) {
                // A failed photo counts too: a placeholder arrives in its stead, so the count can
                // be reached without a single picture.
                TakeGameCenterPhoto(std::move(photo), error, [&calls, i, count](Texture2D* texture) {
                    int at = i;
                    void* params[] = {ScriptingWrapperOf(texture), &at};
                    CallGameCenterPlatform(calls.setImage, params);
                    UserImageDone(calls, count);
                });
            });
    }
}

void PlayerWrapper::loadUsersWithCondition(std::vector<std::string> playerIDs, bool friends)
{
    // There is nothing to request, but the scripts still get their trigger, as they do after a
    // failed request.
    if (playerIDs.empty())
    {
        triggerCallback(friends);
        return;
    }
    games::Player::loadPlayersForIdentifiers(
        std::move(playerIDs), [friends](std::vector<games::Player> players, std::optional<games::GameKitError> error) {
            if (error || players.empty())
            {
                ConsolePrintf("Error while loading user list\n");
                triggerCallback(friends);
                return;
            }
            processUsersWithCondition(players, friends);
        });
}

void PlayerWrapper::loadFriends()
{
    games::LocalPlayer::localPlayer().loadFriendsWithCompletionHandler(
        [](std::vector<std::string> friends, std::optional<games::GameKitError>) {
            // Only identifiers arrive here, so a second request turns them into players.
            loadUsersWithCondition(std::move(friends), true);
        });
}

void PlayerWrapper::triggerCallback(bool friends)
{
    if (friends)
        QueueGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
    else
        QueueGameCenterCallback("TriggerUsersCallbackWrapper");
}

namespace GameCenterImpl
{
void LoadFriends()
{
    GetGameCenterSupport();
    // Without a signed-in player the scripts are answered right here with 0, where triggerCallback
    // would queue 1.
    if (!GetAuthenticated())
    {
        ConsolePrintf("Must authenticate first\n");
        CallGameCenterPlatform("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    PlayerWrapper::loadFriends();
}

void LoadUsers(const std::vector<std::string>& playerIDs)
{
    GetGameCenterSupport();
    PlayerWrapper::loadUsersWithCondition(playerIDs, false);
}
} // namespace GameCenterImpl
