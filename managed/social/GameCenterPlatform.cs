using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace MirunEngine.SocialPlatforms.GameCenter
{
    // The game centre as a social platform. Each request starts the
    // platform's work; its callback is kept until the answer comes back
    // through the engine's callback queue.
    public class GameCenterPlatform : SocialPlatformInterface
    {
        internal static Action<bool> s_UsersCallback;
        internal static Action<bool> s_ProgressCallback;
        internal static Action<bool> s_AchievementDescriptionsCallback;
        internal static Action<bool> s_AchievementsCallback;
        internal static Action<bool> s_ScoreCallback;
        internal static Action<bool> s_ScoresCallback;

        public object LocalUserImage()
        {
            return Internal_UserImage();
        }

        public void LoadUsers(string[] userIDs, Action<bool> callback)
        {
            s_UsersCallback = callback;
            Internal_LoadUsers(userIDs);
        }

        public void ReportProgress(string achievementID, double progress, Action<bool> callback)
        {
            s_ProgressCallback = callback;
            Internal_ReportProgress(achievementID, progress);
        }

        public void LoadAchievementDescriptions(Action<bool> callback)
        {
            s_AchievementDescriptionsCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<bool> callback)
        {
            s_AchievementsCallback = callback;
            Internal_LoadAchievements();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            s_ScoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string leaderboardID, Action<bool> callback)
        {
            s_ScoresCallback = callback;
            Internal_LoadScores(leaderboardID);
        }

        public void Authenticate()
        {
            Internal_Authenticate();
        }

        public void ResetAllAchievements()
        {
            Internal_ResetAllAchievements();
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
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

    // The native side of one leaderboard the game centre loads scores for;
    // sequential, so the record stays the first field, where native code
    // reads it.
    [StructLayout(LayoutKind.Sequential)]
    public class GcLeaderboard
    {
        // The record of the latest load, owned here and released by Dispose.
#pragma warning disable 169
        IntPtr m_InternalLeaderboard;
#pragma warning restore 169
        object m_GenericLeaderboard;

        internal GcLeaderboard(object board)
        {
            m_GenericLeaderboard = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        internal object leaderboard { get { return m_GenericLeaderboard; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}
