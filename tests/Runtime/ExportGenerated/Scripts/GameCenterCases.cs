using System;
using System.Reflection;
using MirunEngine;
using MirunEngine.SocialPlatforms;
using MirunEngine.SocialPlatforms.GameCenter;
using MirunEngine.SocialPlatforms.Impl;

// The game centre's calls from C#; the test plays the platform and reads
// what reached it.
static class GameCenterCases
{
    const BindingFlags kAny = BindingFlags.Static | BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

    static object Call(Type type, object self, string name, params object[] arguments)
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

    static object Platform(string name, params object[] arguments)
    {
        return Call(typeof(GameCenterPlatform), null, name, arguments);
    }

    static object Board(GcLeaderboard board, string name, params object[] arguments)
    {
        return Call(typeof(GcLeaderboard), board, name, arguments);
    }

    public static GcLeaderboard MakeLeaderboard()
    {
        return (GcLeaderboard)Activator.CreateInstance(typeof(GcLeaderboard), kAny, null, new object[] { new ScoreBoard() }, null);
    }

    // Every request, in the order the test expects them, straight to the
    // internal calls: what the platform does around them is tested with it.
    public static void Requests()
    {
        Platform("Internal_Authenticate");
        Platform("Internal_LoadFriends");
        Platform("Internal_LoadUsers", new object[] { new string[] { "p1", "p2" } });
        Platform("Internal_ReportScore", 1L << 40, "laps");
        Platform("Internal_ReportProgress", "first", 50.5);
        Platform("Internal_LoadScores", "laps");
        Platform("Internal_LoadAchievements");
        Platform("Internal_LoadAchievementDescriptions");
        Platform("Internal_ResetAllAchievements");
        Platform("Internal_ShowAchievementsUI");
        Platform("Internal_ShowLeaderboardUI");
        Platform("Internal_ShowDefaultAchievementBanner", true);
    }

    public static void Player(string name, string id, bool signedIn)
    {
        Check.Equal(signedIn, (bool)Platform("Internal_Authenticated"), "authenticated");
        Check.Equal(signedIn, (bool)Platform("Internal_Underage"), "underage");
        Check.Equal(name, (string)Platform("Internal_UserName"), "alias");
        Check.Equal(id, (string)Platform("Internal_UserID"), "player ID");
    }

    public static void Load(GcLeaderboard board)
    {
        Board(board, "Internal_LoadScores", "laps", 5, 20, 1, 0);
    }

    public static void LoadWithUsers(GcLeaderboard board)
    {
        Board(board, "Internal_LoadScoresWithUsers", "laps", 1, new string[] { "p1", "p2" });
    }

    public static bool Loading(GcLeaderboard board)
    {
        return (bool)Board(board, "Loading");
    }

    public static void Dispose(GcLeaderboard board)
    {
        board.Dispose();
    }
}
