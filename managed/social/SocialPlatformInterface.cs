using System;

namespace MirunEngine.SocialPlatforms
{
    // What a social platform offers scripts, in the order the facade forwards
    // it. Callbacks run when the platform's answer arrives, on a later frame.
    public interface SocialPlatformInterface
    {
        object LocalUserImage();
        void LoadUsers(string[] userIDs, Action<bool> callback);
        void ReportProgress(string achievementID, double progress, Action<bool> callback);
        void LoadAchievementDescriptions(Action<bool> callback);
        void LoadAchievements(Action<bool> callback);
        void ReportScore(long score, string board, Action<bool> callback);
        void LoadScores(string leaderboardID, Action<bool> callback);
        void Authenticate();
        void ResetAllAchievements();
        void ShowAchievementsUI();
        void ShowLeaderboardUI();
    }

    // A stretch of ranks: the first, and how many.
    public struct Range
    {
        public int from;
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }
}
