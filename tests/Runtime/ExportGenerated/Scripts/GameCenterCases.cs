using System;
using System.Reflection;
using MirunEngine;
using MirunEngine.SocialPlatforms;
using MirunEngine.SocialPlatforms.GameCenter;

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
        return (GcLeaderboard)Activator.CreateInstance(typeof(GcLeaderboard), kAny, null, new object[] { "board" }, null);
    }

    // Every request, in the order the test expects them.
    public static void Requests()
    {
        GameCenterPlatform platform = new GameCenterPlatform();
        platform.Authenticate();
        Platform("Internal_LoadFriends");
        platform.LoadUsers(new string[] { "p1", "p2" }, null);
        platform.ReportScore(1L << 40, "laps", null);
        platform.ReportProgress("first", 50.5, null);
        platform.LoadScores("laps", null);
        platform.LoadAchievements(null);
        platform.LoadAchievementDescriptions(null);
        platform.ResetAllAchievements();
        platform.ShowAchievementsUI();
        platform.ShowLeaderboardUI();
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
