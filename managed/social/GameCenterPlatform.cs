using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using MirunEngine;
using MirunEngine.SocialPlatforms.Impl;

namespace MirunEngine.SocialPlatforms.GameCenter
{
    // The game centre as a social backend. A request keeps its callback in
    // the slot of its kind (a second request replaces the first) and starts
    // the native work; the glue answers later by calling the result methods
    // below by name. All state is static, shared by every instance.
    public class GameCenterPlatform : ISocialBackend, ISocialBackendInternal
    {
        static Action<bool> authenticateCallback;
        static Action<bool> friendsCallback;
        static Action<IAchievementDescription[]> descriptionsCallback;
        static Action<IAchievement[]> achievementsCallback;
        static Action<bool> progressCallback;
        static Action<bool> scoreCallback;
        static Action<IScore[]> scoresCallback;
        static Action<bool> scoreBoardCallback;
        static Action<IUserProfile[]> usersCallback;
        static AchievementInfo[] descriptionCache = new AchievementInfo[0];
        static PlayerProfile[] friendList = new PlayerProfile[0];
        static PlayerProfile[] userList = new PlayerProfile[0];
        static Action<bool> resetCallback;
        static LocalPlayerProfile localProfile;
        static List<GcLeaderboard> activeScoreBoards = new List<GcLeaderboard>();

        // Results the glue delivers.

        static void AuthenticateCallbackWrapper(int result)
        {
            if (authenticateCallback == null)
                return;
            FillLocalProfile();
            authenticateCallback(result == 1);
        }

        static void ClearFriends(int count)
        {
            ResizeProfileArray(ref friendList, count);
        }

        static void SetFriends(GcUserProfileData data, int index)
        {
            data.StoreInto(ref friendList, index);
        }

        static void SetFriendImage(Texture2D texture, int index)
        {
            SetProfileImage(ref friendList, texture, index);
        }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            // Through localPlayer, which makes the profile when no script asked for it yet.
            if (friendList != null)
                LocalProfile().AssignFriends(friendList);
            if (friendsCallback != null)
                friendsCallback(result == 1);
        }

        static void ClearUsers(int count)
        {
            ResizeProfileArray(ref userList, count);
        }

        static void SetUser(GcUserProfileData data, int index)
        {
            data.StoreInto(ref userList, index);
        }

        static void SetUserImage(Texture2D texture, int index)
        {
            SetProfileImage(ref userList, texture, index);
        }

        static void TriggerUsersCallbackWrapper()
        {
            if (usersCallback != null)
                usersCallback(userList);
        }

        static void ClearAchievementDescriptions(int count)
        {
            if (descriptionCache == null || descriptionCache.Length != count)
                descriptionCache = new AchievementInfo[count];
        }

        // An index outside the cache raises, unlike the profiles' siblings:
        // the glue's call logs the error and goes on with the next record.
        static void SetAchievementDescription(GcAchievementDescriptionData data, int index)
        {
            descriptionCache[index] = data.ToAchievementInfo();
        }

        static void SetAchievementDescriptionImage(Texture2D texture, int index)
        {
            if (descriptionCache == null || index < 0 || index >= descriptionCache.Length ||
                descriptionCache[index] == null)
            {
                Debug.LogLevel0("Game Center: no achievement description " + index + " for its image");
                return;
            }
            descriptionCache[index].SetImage(texture);
        }

        static void TriggerAchievementDescriptionCallback()
        {
            if (descriptionsCallback == null || descriptionCache == null)
                return;
            if (descriptionCache.Length == 0)
                Debug.LogLevel0("Game Center: no achievement descriptions were found");
            descriptionsCallback(descriptionCache);
        }

        static void AchievementCallbackWrapper(GcAchievementData[] records)
        {
            if (achievementsCallback == null)
                return;
            if (records.Length == 0)
                Debug.LogLevel0("Game Center: no achievements were found");
            AchievementProgress[] achievements = new AchievementProgress[records.Length];
            for (int i = 0; i < records.Length; ++i)
                achievements[i] = records[i].ToAchievementProgress();
            achievementsCallback(achievements);
        }

        static void ProgressCallbackWrapper(bool success)
        {
            if (progressCallback != null)
                progressCallback(success);
        }

        static void ScoreCallbackWrapper(bool success)
        {
            if (scoreCallback != null)
                scoreCallback(success);
        }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] records)
        {
            if (scoresCallback != null)
                scoresCallback(GcLeaderboard.ToScores(records));
        }

        static void LeaderboardCallbackWrapper(bool success)
        {
            if (scoreBoardCallback != null)
                scoreBoardCallback(success);
        }

        static void TriggerResetAchievementCallback(bool success)
        {
            if (resetCallback != null)
                resetCallback(success);
        }

        // Support.

        // An array of the right length keeps its entries.
        static void ResizeProfileArray(ref PlayerProfile[] profiles, int count)
        {
            if (profiles == null || profiles.Length != count)
                profiles = new PlayerProfile[count];
        }

        static void SetProfileImage(ref PlayerProfile[] profiles, Texture2D texture, int index)
        {
            if (profiles == null || index < 0 || index >= profiles.Length || profiles[index] == null)
            {
                Debug.LogLevel0("Game Center: no profile " + index + " for its image");
                Debug.LogLevel0("Game Center: the image arrived before its profile, or the list changed");
                return;
            }
            profiles[index].SetImage(texture);
        }

        static bool RequireAuthenticated()
        {
            if (LocalProfile().authenticated)
                return true;
            Debug.LogLevel0(SocialDefaults.kNotSignedIn);
            return false;
        }

        static void FillLocalProfile()
        {
            // A sign-in can end before any script read localPlayer.
            LocalPlayerProfile profile = ExistingLocalProfile();
            profile.SetAuthenticated(Internal_Authenticated());
            profile.SetUserName(Internal_UserName());
            profile.SetUserID(Internal_UserID());
            profile.SetUnderage(Internal_Underage());
            profile.SetImage(Internal_UserImage());
        }

        static LocalPlayerProfile ExistingLocalProfile()
        {
            if (localProfile == null)
                localProfile = new LocalPlayerProfile();
            return localProfile;
        }

        // Filled from the service once it reports a sign-in that the profile does not show yet.
        static LocalPlayerProfile LocalProfile()
        {
            LocalPlayerProfile profile = ExistingLocalProfile();
            if (Internal_Authenticated() && profile.userID == SocialDefaults.kPlaceholderID)
                FillLocalProfile();
            return profile;
        }

        // Replies made before sign-in, at once, to a callback that may be unset.
        static void Reply<T>(Action<T> callback, T value)
        {
            if (callback != null)
                callback(value);
        }

        // The backend.

        public ILocalProfile localPlayer
        {
            get { return LocalProfile(); }
        }

        public void Authenticate(ILocalProfile profile, Action<bool> callback)
        {
            authenticateCallback = callback;
            Internal_Authenticate();
        }

        public void LoadFriends(ILocalProfile profile, Action<bool> callback)
        {
            friendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!RequireAuthenticated())
            {
                Reply<IUserProfile[]>(callback, new PlayerProfile[0]);
                return;
            }
            usersCallback = callback;
            Internal_LoadUsers(userIDs);
        }

        public void ReportProgress(string identifier, double percent, Action<bool> callback)
        {
            if (!RequireAuthenticated())
            {
                Reply(callback, false);
                return;
            }
            progressCallback = callback;
            Internal_ReportProgress(identifier, percent);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!RequireAuthenticated())
            {
                Reply<IAchievementDescription[]>(callback, new AchievementInfo[0]);
                return;
            }
            descriptionsCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!RequireAuthenticated())
            {
                Reply<IAchievement[]>(callback, new AchievementProgress[0]);
                return;
            }
            achievementsCallback = callback;
            Internal_LoadAchievements();
        }

        public IAchievement NewAchievement()
        {
            return new AchievementProgress();
        }

        public void ReportScore(long value, string category, Action<bool> callback)
        {
            if (!RequireAuthenticated())
            {
                Reply(callback, false);
                return;
            }
            scoreCallback = callback;
            Internal_ReportScore(value, category);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!RequireAuthenticated())
            {
                Reply<IScore[]>(callback, new Score[0]);
                return;
            }
            scoresCallback = callback;
            Internal_LoadScores(category);
        }

        public IScoreBoard NewScoreBoard()
        {
            return new ScoreBoard();
        }

        public void LoadScores(IScoreBoard board, Action<bool> callback)
        {
            if (!RequireAuthenticated())
            {
                Reply(callback, false);
                return;
            }
            scoreBoardCallback = callback;
            ScoreBoard scoreBoard = (ScoreBoard)board;
            // A reload lets go of the board's earlier request, so the list
            // holds one load per board and loading reads the latest.
            activeScoreBoards.RemoveAll(delegate(GcLeaderboard earlier)
            {
                if (!earlier.Wraps(scoreBoard))
                    return false;
                earlier.Dispose();
                return true;
            });
            GcLeaderboard leaderboard = new GcLeaderboard(scoreBoard);
            activeScoreBoards.Add(leaderboard);
            string[] userFilter = scoreBoard.GetUserFilter();
            if (userFilter.Length > 0)
                leaderboard.Internal_LoadScoresWithUsers(board.category, (int)board.timeScope, userFilter);
            else
                leaderboard.Internal_LoadScores(board.category, board.range.start, board.range.length,
                                                (int)board.playerScope, (int)board.timeScope);
        }

        public bool IsLoading(IScoreBoard board)
        {
            if (!RequireAuthenticated())
                return false;
            ScoreBoard scoreBoard = (ScoreBoard)board;
            foreach (GcLeaderboard leaderboard in activeScoreBoards)
                if (leaderboard.Wraps(scoreBoard))
                    return leaderboard.Loading();
            return false;
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            resetCallback = callback;
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Authenticate();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserID();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Underage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Texture2D Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievementDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportProgress(string id, double progress);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportScore(long score, string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadScores(string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowAchievementsUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowLeaderboardUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadUsers(string[] userIds);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ResetAllAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowDefaultAchievementBanner(bool value);
    }
}
