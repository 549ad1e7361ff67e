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
    static ScoreBoard s_Board;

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
        s_Board = new ScoreBoard();
        s_Board.category = "c";
        s_Board.LoadScores(Note("board"));
        // The script lets go of the board: the load still fills it.
    }

    public static void CheckBoard()
    {
        Check.Equal("Best of c", s_Board.title, "title");
        Check.Equal(100u, s_Board.maxRange, "max range");
        Check.Equal(3, s_Board.scores.Length, "scores");
        Check.Equal(9L, s_Board.scores[0].value, "the best first");
        Check.Equal("9 pts", s_Board.scores[0].formattedValue, "formatted");
        Check.Equal("G:1", s_Board.localPlayerScore.playerID, "the local player's score");
        Check.That(!s_Board.loading, "loaded");
    }
}
