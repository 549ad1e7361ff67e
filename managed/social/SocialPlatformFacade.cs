using System;

namespace MirunEngine.SocialPlatforms
{
    // Holds the platform scripts reach through the facade; the first ask
    // without one makes the game centre's.
    public static class SocialPlatformHolder
    {
        static SocialPlatformInterface s_Instance;

        public static SocialPlatformInterface instance
        {
            get
            {
                if (s_Instance == null)
                    s_Instance = SelectSocialPlatform();
                return s_Instance;
            }
            set { s_Instance = value; }
        }

        static SocialPlatformInterface SelectSocialPlatform()
        {
            return new GameCenter.GameCenterPlatform();
        }
    }

    // The active social platform's operations, its arguments and results
    // passed through unchanged.
    public static class SocialPlatformFacade
    {
        public static SocialPlatformInterface Active
        {
            get { return SocialPlatformHolder.instance; }
            set { SocialPlatformHolder.instance = value; }
        }

        public static object LocalUserImage()
        {
            return Active.LocalUserImage();
        }

        public static void LoadUsers(string[] userIDs, Action<bool> callback)
        {
            Active.LoadUsers(userIDs, callback);
        }

        public static void ReportProgress(string achievementID, double progress, Action<bool> callback)
        {
            Active.ReportProgress(achievementID, progress, callback);
        }

        public static void LoadAchievementDescriptions(Action<bool> callback)
        {
            Active.LoadAchievementDescriptions(callback);
        }

        public static void LoadAchievements(Action<bool> callback)
        {
            Active.LoadAchievements(callback);
        }

        public static void ReportScore(long score, string board, Action<bool> callback)
        {
            Active.ReportScore(score, board, callback);
        }

        public static void LoadScores(string leaderboardID, Action<bool> callback)
        {
            Active.LoadScores(leaderboardID, callback);
        }

        public static void Authenticate()
        {
            Active.Authenticate();
        }

        public static void ResetAllAchievements()
        {
            Active.ResetAllAchievements();
        }

        public static void ShowAchievementsUI()
        {
            Active.ShowAchievementsUI();
        }

        public static void ShowLeaderboardUI()
        {
            Active.ShowLeaderboardUI();
        }
    }
}
