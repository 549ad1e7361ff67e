using System;

namespace MirunEngine.SocialPlatforms
{
    // Holds the backend scripts reach through the facade; the first ask
    // without one makes the game centre's.
    public static class SocialPlatformHolder
    {
        static ISocialBackend s_Instance;

        public static ISocialBackend instance
        {
            get
            {
                if (s_Instance == null)
                    s_Instance = SelectSocialPlatform();
                return s_Instance;
            }
            set { s_Instance = value; }
        }

        static ISocialBackend SelectSocialPlatform()
        {
            return new GameCenter.GameCenterPlatform();
        }
    }

    // The active social backend's operations, their arguments and results
    // passed through unchanged. Each call reads the backend anew.
    public static class SocialPlatformFacade
    {
        public static ISocialBackend Active
        {
            get { return SocialPlatformHolder.instance; }
            set { SocialPlatformHolder.instance = value; }
        }

        // What the social objects forward on a script's behalf.
        internal static ISocialBackendInternal ActiveInternal
        {
            get { return (ISocialBackendInternal)Active; }
        }

        public static ILocalProfile localPlayer
        {
            get { return Active.localPlayer; }
        }

        public static void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            Active.LoadUsers(userIDs, callback);
        }

        public static void ReportProgress(string identifier, double percent, Action<bool> callback)
        {
            Active.ReportProgress(identifier, percent, callback);
        }

        public static void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            Active.LoadAchievementDescriptions(callback);
        }

        public static void LoadAchievements(Action<IAchievement[]> callback)
        {
            Active.LoadAchievements(callback);
        }

        public static void ReportScore(long value, string category, Action<bool> callback)
        {
            Active.ReportScore(value, category, callback);
        }

        public static void LoadScores(string category, Action<IScore[]> callback)
        {
            Active.LoadScores(category, callback);
        }

        public static IAchievement NewAchievement()
        {
            return Active.NewAchievement();
        }

        public static IScoreBoard NewScoreBoard()
        {
            return Active.NewScoreBoard();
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
