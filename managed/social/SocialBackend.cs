using System;

namespace MirunEngine.SocialPlatforms
{
    // A social service as scripts reach it through the facade. Replies come
    // through the callbacks, at once or on a later frame, as the backend can.
    public interface ISocialBackend
    {
        ILocalProfile localPlayer { get; }
        void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback);
        void ReportProgress(string identifier, double percent, Action<bool> callback);
        void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback);
        void LoadAchievements(Action<IAchievement[]> callback);
        IAchievement NewAchievement();
        void ReportScore(long value, string category, Action<bool> callback);
        void LoadScores(string category, Action<IScore[]> callback);
        IScoreBoard NewScoreBoard();
        void ShowAchievementsUI();
        void ShowLeaderboardUI();
    }

    // What the social objects themselves ask of the backend on a script's behalf.
    public interface ISocialBackendInternal
    {
        void Authenticate(ILocalProfile profile, Action<bool> callback);
        void LoadFriends(ILocalProfile profile, Action<bool> callback);
        void LoadScores(IScoreBoard board, Action<bool> callback);
        bool IsLoading(IScoreBoard board);
    }
}
