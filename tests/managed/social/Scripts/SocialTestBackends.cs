using System;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;
using MirunEngine.SocialPlatforms;
using MirunEngine.SocialPlatforms.GameCenter;
using MirunEngine.SocialPlatforms.Impl;
using Range = MirunEngine.SocialPlatforms.Range;

// A backend whose loading answer names it, to see which backend a call reached.
class NamedBackend : ISocialBackend, ISocialBackendInternal
{
    public readonly string Name;
    public string Calls = "";

    public NamedBackend(string name) { Name = name; }

    public ILocalProfile localPlayer { get { return null; } }
    public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback) {}
    public void ReportProgress(string identifier, double percent, Action<bool> callback) { Calls += "progress " + identifier + " " + percent + ";"; }
    public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback) {}
    public void LoadAchievements(Action<IAchievement[]> callback) {}
    public IAchievement NewAchievement() { return null; }
    public void ReportScore(long value, string category, Action<bool> callback) { Calls += "score " + value + " " + category + ";"; }
    public void LoadScores(string category, Action<IScore[]> callback) {}
    public IScoreBoard NewScoreBoard() { return null; }
    public void ShowAchievementsUI() {}
    public void ShowLeaderboardUI() {}
    public void Authenticate(ILocalProfile profile, Action<bool> callback) { Calls += "authenticate;"; }
    public void LoadFriends(ILocalProfile profile, Action<bool> callback) { Calls += "friends;"; }
    public void LoadScores(IScoreBoard board, Action<bool> callback) { Calls += "board;"; }
    public bool IsLoading(IScoreBoard board) { Calls += "loading;"; return Name == "loading"; }
}

// Profiles and boards of a script's own making, not the backends' classes.
class ForeignProfile : ILocalProfile
{
    public string userName { get { return ""; } }
    public string userID { get { return ""; } }
    public bool isFriend { get { return false; } }
    public PresenceState presence { get { return PresenceState.Unknown; } }
    public Texture2D image { get { return null; } }
    public void Authenticate(Action<bool> callback) {}
    public void LoadFriends(Action<bool> callback) {}
    public IUserProfile[] friends { get { return new IUserProfile[0]; } }
    public bool authenticated { get { return true; } }
    public bool underage { get { return false; } }
}

class ForeignBoard : IScoreBoard
{
    public void SetUserFilter(string[] userIDs) {}
    public void LoadScores(Action<bool> callback) {}
    public bool loading { get { return false; } }
    public string category { get { return "c"; } set {} }
    public PlayerScope playerScope { get { return PlayerScope.Global; } set {} }
    public Range range { get { return new Range(1, 10); } set {} }
    public ScoreTimeScope timeScope { get { return ScoreTimeScope.AllTime; } set {} }
    public IScore localPlayerScore { get { return null; } }
    public uint maxRange { get { return 0; } }
    public IScore[] scores { get { return new IScore[0]; } }
    public string title { get { return ""; } }
}

// Reads and calls what the backends keep to themselves, as the native glue does.
static class Hidden
{
    const BindingFlags kAny = BindingFlags.Static | BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

    public static object Field(Type type, object self, string name)
    {
        return type.GetField(name, kAny).GetValue(self);
    }

    public static void SetField(Type type, object self, string name, object value)
    {
        type.GetField(name, kAny).SetValue(self, value);
    }

    public static object Call(Type type, object self, string name, params object[] arguments)
    {
        try
        {
            return type.GetMethod(name, kAny).Invoke(self, arguments);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    // The game centre's static state as at a new start; earlier loads let go.
    public static void ResetGameCenter()
    {
        Type platform = typeof(GameCenterPlatform);
        foreach (FieldInfo field in platform.GetFields(BindingFlags.Static | BindingFlags.NonPublic))
            if (typeof(Delegate).IsAssignableFrom(field.FieldType))
                field.SetValue(null, null);
        List<GcLeaderboard> boards = (List<GcLeaderboard>)Field(platform, null, "activeScoreBoards");
        foreach (GcLeaderboard board in boards)
            board.Dispose();
        boards.Clear();
        SetField(platform, null, "descriptionCache", new AchievementInfo[0]);
        SetField(platform, null, "friendList", new PlayerProfile[0]);
        SetField(platform, null, "userList", new PlayerProfile[0]);
        SetField(platform, null, "localProfile", null);
    }

    public static void GameCenterResult(string name, params object[] arguments)
    {
        Call(typeof(GameCenterPlatform), null, name, arguments);
    }
}
