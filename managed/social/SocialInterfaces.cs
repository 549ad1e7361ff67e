using System;
using MirunEngine;

namespace MirunEngine.SocialPlatforms
{
    public enum PresenceState
    {
        Offline = 0,
        Online = 1,
        OnlineAndAway = 2,
        // What every profile built from the service's data, and every default profile, says.
        Unknown = 3
    }

    // Passed unchanged to the service's leaderboard request.
    public enum PlayerScope
    {
        Global = 0,
        FriendsOnly = 1
    }

    // Passed unchanged to the service's leaderboard request.
    public enum ScoreTimeScope
    {
        Today = 0,
        Week = 1,
        AllTime = 2
    }

    // A stretch of ranks: the first (counted from 1), and how many.
    public struct Range
    {
        public int start;
        public int length;

        public Range(int startValue, int lengthValue)
        {
            start = startValue;
            length = lengthValue;
        }
    }

    public interface IUserProfile
    {
        string userName { get; }
        string userID { get; }
        bool isFriend { get; }
        PresenceState presence { get; }
        Texture2D image { get; }
    }

    public interface ILocalProfile : IUserProfile
    {
        void Authenticate(Action<bool> callback);
        void LoadFriends(Action<bool> callback);
        IUserProfile[] friends { get; }
        bool authenticated { get; }
        bool underage { get; }
    }

    public interface IAchievement
    {
        void ReportProgress(Action<bool> callback);
        string identifier { get; set; }
        double percentComplete { get; set; }
        bool completed { get; }
        bool hidden { get; }
        DateTime lastReportedDate { get; }
    }

    public interface IAchievementDescription
    {
        string identifier { get; set; }
        string title { get; }
        Texture2D image { get; }
        string achievedDescription { get; }
        string unachievedDescription { get; }
        bool hidden { get; }
        int maximumPoints { get; }
    }

    public interface IScore
    {
        void ReportScore(Action<bool> callback);
        string category { get; set; }
        long value { get; set; }
        DateTime date { get; }
        string formattedValue { get; }
        string playerID { get; }
        int rank { get; }
    }

    public interface IScoreBoard
    {
        void SetUserFilter(string[] userIDs);
        void LoadScores(Action<bool> callback);
        bool loading { get; }
        string category { get; set; }
        PlayerScope playerScope { get; set; }
        Range range { get; set; }
        ScoreTimeScope timeScope { get; set; }
        IScore localPlayerScore { get; }
        uint maxRange { get; }
        IScore[] scores { get; }
        string title { get; }
    }
}
