using System;
using MirunEngine;
using MirunEngine.SocialPlatforms;
using MirunEngine.SocialPlatforms.GameCenter;
using MirunEngine.SocialPlatforms.Impl;

// The game centre backend over the native glue: each step starts requests,
// and what the callbacks heard is read by the test after stepping frames.
static class GameCenterGlueCases
{
    public static string Heard = "";
    // The script keeps no board of its own: only this weak look at it.
    static WeakReference s_Board;

    static Action<bool> Note(string what)
    {
        return delegate(bool ok) { Heard += what + " " + ok + ";"; };
    }

    public static void Start()
    {
        Hidden.ResetGameCenter();
        SocialPlatformFacade.Active = null;
        s_Board = null;
        Heard = "";
    }

    public static void SignIn()
    {
        SocialPlatformFacade.localPlayer.Authenticate(Note("signed in"));
    }

    public static void SignInWithACallbackThatThrows()
    {
        SocialPlatformFacade.localPlayer.Authenticate(delegate(bool ok) { throw new InvalidOperationException("the script's own fault"); });
    }

    public static void LoadFriends()
    {
        SocialPlatformFacade.localPlayer.LoadFriends(Note("friends"));
    }

    public static void CheckSignedIn()
    {
        ILocalProfile local = SocialPlatformFacade.localPlayer;
        Check.That(local.authenticated, "authenticated");
        Check.Equal("Ann", local.userName, "name");
        Check.Equal("G:1", local.userID, "identifier");
        Check.That(local.image != null && local.image.width > 0, "an image");
    }

    public static void CheckFriends()
    {
        IUserProfile[] friends = SocialPlatformFacade.localPlayer.friends;
        Check.Equal(2, friends.Length, "two friends");
        Check.Equal("Bob", friends[0].userName, "the first");
        Check.That(friends[0].isFriend && friends[0].image != null, "a friend with a photo");
    }

    public static void ReportAndLoadABoard()
    {
        SocialPlatformFacade.ReportScore(7, "c", Note("reported"));
        ScoreBoard board = new ScoreBoard();
        board.category = "c";
        board.LoadScores(Note("board"));
        s_Board = new WeakReference(board);
    }

    public static void CheckBoard()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        ScoreBoard board = (ScoreBoard)s_Board.Target;
        Check.That(board != null, "the load keeps the board the script dropped");
        Check.Equal("Best of c", board.title, "title");
        Check.Equal(100u, board.maxRange, "max range");
        Check.Equal(3, board.scores.Length, "scores");
        Check.Equal(9L, board.scores[0].value, "the best first");
        Check.Equal("9 pts", board.scores[0].formattedValue, "formatted");
        Check.Equal("G:1", board.localPlayerScore.playerID, "the local player's score");
        Check.That(!board.loading, "loaded");
    }
}
