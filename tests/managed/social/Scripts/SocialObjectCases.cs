using System;
using MirunEngine;
using MirunEngine.SocialPlatforms;
using MirunEngine.SocialPlatforms.Impl;

static class SocialObjectCases
{
    public static void NewObjectsHoldTheirDefaults()
    {
        ScoreBoard board = new ScoreBoard();
        Check.Equal(board.category, board.title, "one default board literal");
        Check.Equal(board.category, board.localPlayerScore.category, "for the local score too");
        Check.Equal(1, board.range.start, "range start");
        Check.Equal(10, board.range.length, "range length");
        Check.Equal(PlayerScope.Global, board.playerScope, "player scope");
        Check.Equal(ScoreTimeScope.AllTime, board.timeScope, "time scope");
        Check.Equal(0u, board.maxRange, "max range");
        Check.Equal(0, board.scores.Length, "no scores");
        Check.Equal(typeof(Score), board.scores.GetType().GetElementType(), "an array of Score");
        Check.Equal(0L, board.localPlayerScore.value, "local score value");
        Check.Equal(-1, board.localPlayerScore.rank, "local score rank");
        Check.Equal(0, board.GetUserFilter().Length, "no user filter");

        Score unset = new Score();
        Check.Equal(-1L, unset.value, "value of an unset score");
        Check.Equal(-1, unset.rank, "rank of an unset score");
        DateTime before = DateTime.Now;
        Score five = new Score("laps", 5);
        Check.Equal(new PlayerProfile().userID, five.playerID, "the placeholder identifier");
        Check.Equal("", five.formattedValue, "no formatted value");
        Check.Equal(-1, five.rank, "no rank");
        Check.That(five.date >= before && five.date <= DateTime.Now, "dated now");

        PlayerProfile named = new PlayerProfile("Ann", "G:1", true);
        Check.Equal(PresenceState.Unknown, named.presence, "presence 3");
        Check.Equal(3, (int)named.presence, "as a number");
        Check.Equal(0, named.image.width, "a 0 x 0 image wide");
        Check.Equal(0, named.image.height, "and high");
        PlayerProfile placeholder = new PlayerProfile();
        Check.Equal(32, placeholder.image.width, "a 32 x 32 image wide");
        Check.Equal(32, placeholder.image.height, "and high");
        Check.That(!placeholder.isFriend, "not a friend");

        LocalPlayerProfile local = new LocalPlayerProfile();
        Check.That(!local.authenticated && !local.underage, "signed out and not underage");
        Check.Equal(0, local.friends.Length, "no friends");
        Check.Equal(placeholder.userID, local.userID, "the placeholder identifier");

        AchievementProgress progress = new AchievementProgress("first", 12.5);
        Check.Equal(DateTime.MinValue, progress.lastReportedDate, "never reported");
        Check.That(!progress.completed && !progress.hidden, "neither completed nor hidden");
        Check.Equal(0.0, new AchievementProgress().percentComplete, "no progress by default");
    }

    // Values in their order; the labels are the objects' own.
    public static void TextFormsListTheirValuesInOrder()
    {
        Score score = new Score("laps", 42, "G:7", new DateTime(2020, 5, 6), "42 pts", 3);
        string text = score.ToString();
        int rank = text.IndexOf("3"), value = text.IndexOf("42"), category = text.IndexOf("laps"), player = text.IndexOf("G:7");
        Check.That(rank >= 0 && rank < value && value < category && category < player, text);

        PlayerProfile profile = new PlayerProfile("Ann", "G:1", true);
        string profileText = profile.ToString();
        Check.That(profileText.IndexOf("G:1") < profileText.IndexOf("Ann") && profileText.Contains("True"), profileText);
    }

    // The members that act read the facade's backend anew on every call.
    public static void ForwardingMembersReachTheCurrentBackend()
    {
        NamedBackend first = new NamedBackend("idle");
        NamedBackend second = new NamedBackend("loading");
        ScoreBoard board = new ScoreBoard();
        try
        {
            SocialPlatformFacade.Active = first;
            Check.That(!board.loading, "the first backend's answer");
            new LocalPlayerProfile().Authenticate(null);
            SocialPlatformFacade.Active = second;
            Check.That(board.loading, "the second backend's answer");
            LocalPlayerProfile local = new LocalPlayerProfile();
            local.Authenticate(null);
            local.LoadFriends(null);
            board.LoadScores(null);
            new AchievementProgress("first", 50.0).ReportProgress(null);
            new Score("laps", 7).ReportScore(null);
            Check.Equal("loading;authenticate;", first.Calls, "the first backend's calls");
            Check.Equal("loading;authenticate;friends;board;progress first 50;score 7 laps;", second.Calls,
                        "the second backend's calls");
        }
        finally
        {
            SocialPlatformFacade.Active = null;
        }
    }
}
