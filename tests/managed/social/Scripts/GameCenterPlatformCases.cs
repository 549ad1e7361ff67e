using System;
using System.Collections.Generic;
using MirunEngine;
using MirunEngine.SocialPlatforms;
using MirunEngine.SocialPlatforms.GameCenter;
using MirunEngine.SocialPlatforms.Impl;
using Range = MirunEngine.SocialPlatforms.Range;

// The game centre backend over the test's stand-in platform; the glue's
// results are called by name, as the glue calls them.
static class GameCenterPlatformCases
{
    static GameCenterPlatform Fresh()
    {
        Hidden.ResetGameCenter();
        GameCenterPlatform platform = new GameCenterPlatform();
        SocialPlatformFacade.Active = platform;
        return platform;
    }

    public static void Reset()
    {
        Hidden.ResetGameCenter();
        SocialPlatformFacade.Active = null;
    }

    static void CheckEmpty(Array replied, Type element, string what)
    {
        Check.That(replied != null && replied.Length == 0, what + ": an empty array");
        Check.Equal(element, replied.GetType().GetElementType(), what + ": of its element type");
    }

    // The test says nobody is signed in and reads which requests reached it.
    public static void RequestsBeforeSignInAreAnsweredAtOnce()
    {
        GameCenterPlatform platform = Fresh();
        Array users = null, descriptions = null, achievements = null, scores = null;
        string flags = "";
        Action<bool> note = delegate(bool ok) { flags += ok ? "T" : "F"; };
        platform.LoadUsers(new string[] { "G:2" }, delegate(IUserProfile[] u) { users = u; });
        platform.ReportProgress("first", 50.0, note);
        platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { descriptions = d; });
        platform.LoadAchievements(delegate(IAchievement[] a) { achievements = a; });
        platform.ReportScore(5, "laps", note);
        platform.LoadScores("laps", delegate(IScore[] s) { scores = s; });
        platform.LoadScores(new ScoreBoard(), note);
        Check.That(!platform.IsLoading(new ScoreBoard()), "not loading");
        CheckEmpty(users, typeof(PlayerProfile), "users");
        CheckEmpty(descriptions, typeof(AchievementInfo), "descriptions");
        CheckEmpty(achievements, typeof(AchievementProgress), "achievements");
        CheckEmpty(scores, typeof(Score), "scores");
        Check.Equal("FFF", flags, "progress, score and board refused");

        platform.LoadUsers(new string[] { "G:2" }, null);
        platform.ReportProgress("first", 50.0, null);
        platform.LoadAchievementDescriptions(null);
        platform.LoadAchievements(null);
        platform.ReportScore(5, "laps", null);
        platform.LoadScores("laps", null);
        platform.LoadScores(new ScoreBoard(), null);

        platform.ShowAchievementsUI();
        platform.ShowLeaderboardUI();
        platform.localPlayer.Authenticate(null);
        platform.localPlayer.LoadFriends(null);
        Reset();
    }

    // The test says who is signed in; nothing is filled without a callback.
    public static void SigningInFillsTheLocalProfile()
    {
        GameCenterPlatform platform = Fresh();
        Hidden.GameCenterResult("AuthenticateCallbackWrapper", 1);
        Check.That(Hidden.Field(typeof(GameCenterPlatform), null, "localProfile") == null, "no callback: nothing filled");

        string replies = "";
        platform.Authenticate(new ForeignProfile(), delegate(bool ok) { replies += ok ? "T" : "F"; });
        Hidden.GameCenterResult("AuthenticateCallbackWrapper", 1);
        LocalPlayerProfile local = (LocalPlayerProfile)Hidden.Field(typeof(GameCenterPlatform), null, "localProfile");
        Check.That(local.authenticated && local.underage, "signed in, underage");
        Check.Equal("Ann", local.userName, "name");
        Check.Equal("G:1", local.userID, "identifier");
        Hidden.GameCenterResult("AuthenticateCallbackWrapper", 0);
        Check.Equal("TF", replies, "true, then false");
        Reset();
    }

    // The test counts the platform's getters: the profile is read once.
    public static void ReadingTheLocalPlayerAfterSignInFillsItOnce()
    {
        GameCenterPlatform platform = Fresh();
        ILocalProfile local = platform.localPlayer;
        Check.That(ReferenceEquals(local, platform.localPlayer), "one profile");
        Check.Equal("G:1", local.userID, "filled");
        Reset();
    }

    public static void FriendsAreGatheredThenHandedOn()
    {
        Fresh();
        Type type = typeof(GameCenterPlatform);
        Hidden.GameCenterResult("ClearFriends", 3);
        object first = Hidden.Field(type, null, "friendList");
        Hidden.GameCenterResult("ClearFriends", 3);
        Check.That(ReferenceEquals(first, Hidden.Field(type, null, "friendList")), "the same length keeps the array");
        GcUserProfileData record = new GcUserProfileData();
        record.userName = "Bo";
        record.userID = "G:2";
        record.isFriend = 1;
        Hidden.GameCenterResult("SetFriends", record, 0);
        Hidden.GameCenterResult("SetFriends", record, 3);
        Hidden.GameCenterResult("SetFriendImage", new Texture2D(2, 2), 5);
        PlayerProfile[] friends = (PlayerProfile[])Hidden.Field(type, null, "friendList");
        Check.That(friends[0].isFriend && friends[0].userID == "G:2" && friends[0].image == null, "stored, no image");
        Check.That(friends[1] == null && friends[2] == null, "nothing else stored");

        string replies = "";
        new GameCenterPlatform().LoadFriends(null, delegate(bool ok) { replies += ok ? "T" : "F"; });
        Hidden.GameCenterResult("TriggerFriendsCallbackWrapper", 1);
        Check.Equal("T", replies, "called back");
        Check.That(ReferenceEquals(friends, SocialPlatformFacade.localPlayer.friends), "the very array");

        Hidden.GameCenterResult("ClearFriends", 2);
        Check.That(!ReferenceEquals(friends, Hidden.Field(type, null, "friendList")), "another length replaces it");
        Reset();
    }

    public static void UsersAndDescriptionsArriveByIndex()
    {
        GameCenterPlatform platform = Fresh();
        IUserProfile[] users = null;
        platform.LoadUsers(new string[] { "G:2" }, delegate(IUserProfile[] u) { users = u; });
        Hidden.GameCenterResult("ClearUsers", 1);
        GcUserProfileData record = new GcUserProfileData();
        record.userID = "G:2";
        Hidden.GameCenterResult("SetUser", record, 0);
        Hidden.GameCenterResult("SetUserImage", new Texture2D(2, 2), 0);
        Hidden.GameCenterResult("TriggerUsersCallbackWrapper");
        Check.That(users.Length == 1 && users[0].userID == "G:2" && users[0].userName == null, "null name kept null");
        Check.That(!users[0].isFriend && users[0].image != null, "the image stored");

        IAchievementDescription[] descriptions = null;
        platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { descriptions = d; });
        Hidden.GameCenterResult("ClearAchievementDescriptions", 2);
        GcAchievementDescriptionData description = new GcAchievementDescriptionData();
        description.identifier = "first";
        description.hidden = 1;
        description.maximumPoints = 10;
        Check.Throws<IndexOutOfRangeException>(() => Hidden.GameCenterResult("SetAchievementDescription", description, 2), "past the cache");
        Hidden.GameCenterResult("SetAchievementDescription", description, 1);
        Hidden.GameCenterResult("SetAchievementDescriptionImage", new Texture2D(2, 2), 0);
        Hidden.GameCenterResult("TriggerAchievementDescriptionCallback");
        Check.That(descriptions.Length == 2 && descriptions[0] == null, "the first slot unfilled");
        Check.That(descriptions[1].identifier == "first" && descriptions[1].hidden && descriptions[1].maximumPoints == 10,
                   "the second converted");
        Reset();
    }

    public static void AchievementsAndScoresAreConverted()
    {
        GameCenterPlatform platform = Fresh();
        IAchievement[] achievements = null;
        platform.LoadAchievements(delegate(IAchievement[] a) { achievements = a; });
        Hidden.GameCenterResult("AchievementCallbackWrapper", new object[] { new GcAchievementData[0] });
        CheckEmpty(achievements, typeof(AchievementProgress), "no achievements");
        GcAchievementData achievement = new GcAchievementData();
        achievement.identifier = "first";
        achievement.percentComplete = 100.0;
        achievement.completed = 1;
        achievement.lastReportedDate = 86400;
        Hidden.GameCenterResult("AchievementCallbackWrapper", new object[] { new GcAchievementData[] { achievement } });
        Check.That(achievements[0].completed && !achievements[0].hidden, "completed");
        Check.Equal(new DateTime(1970, 1, 2), achievements[0].lastReportedDate, "a day after 1970 began");

        IScore[] scores = null;
        platform.LoadScores("laps", delegate(IScore[] s) { scores = s; });
        GcScoreData score = new GcScoreData();
        score.category = "laps";
        score.value = 1L << 40;
        score.date = 86400;
        score.rank = 2;
        Hidden.GameCenterResult("ScoreLoaderCallbackWrapper", new object[] { new GcScoreData[] { score } });
        Check.Equal(1L << 40, scores[0].value, "value");
        Check.Equal(2, scores[0].rank, "rank");
        Check.Equal(new DateTime(1970, 1, 2), scores[0].date, "date");
        Check.That(scores[0].playerID == null, "a null identifier kept null");

        string replies = "";
        Action<bool> note = delegate(bool ok) { replies += ok ? "T" : "F"; };
        platform.ReportProgress("first", 10.0, note);
        platform.ReportScore(3, "laps", note);
        GameCenterPlatform.ResetAllAchievements(note);
        Hidden.GameCenterResult("ProgressCallbackWrapper", true);
        Hidden.GameCenterResult("ScoreCallbackWrapper", false);
        Hidden.GameCenterResult("TriggerResetAchievementCallback", true);
        Check.Equal("TFT", replies, "each to its own slot");
        Reset();
    }

    static GcLeaderboard OnlyLoad()
    {
        List<GcLeaderboard> loads = (List<GcLeaderboard>)Hidden.Field(typeof(GameCenterPlatform), null, "activeScoreBoards");
        Check.Equal(1, loads.Count, "one load kept");
        return loads[0];
    }

    // The test reads the loads the platform saw and answers loading.
    public static void BoardsLoadByRangeOrByPlayers()
    {
        GameCenterPlatform platform = Fresh();
        ScoreBoard never = new ScoreBoard();
        Check.That(!platform.IsLoading(never), "a board never loaded");
        Check.Throws<InvalidCastException>(() => platform.IsLoading(new ForeignBoard()), "loading of another kind, nothing loaded");

        ScoreBoard board = new ScoreBoard();
        board.category = "laps";
        board.range = new Range(5, 20);
        board.playerScope = PlayerScope.FriendsOnly;
        board.timeScope = ScoreTimeScope.Week;
        string replies = "";
        board.LoadScores(delegate(bool ok) { replies += ok ? "T" : "F"; });
        Check.That(board.loading, "loading");
        GcLeaderboard first = OnlyLoad();

        board.SetUserFilter(new string[] { "G:2" });
        board.LoadScores(null);
        GcLeaderboard second = OnlyLoad();
        Check.That(!ReferenceEquals(first, second), "the reload replaced the first load");

        GcScoreData record = new GcScoreData();
        record.category = "laps";
        record.value = 9;
        record.date = 86400;
        record.playerID = "G:2";
        Hidden.Call(typeof(GcLeaderboard), second, "SetScores", new object[] { new GcScoreData[] { record, record } });
        record.value = 4;
        Hidden.Call(typeof(GcLeaderboard), second, "SetLocalScore", record);
        Hidden.Call(typeof(GcLeaderboard), second, "SetMaxRange", 100u);
        Hidden.Call(typeof(GcLeaderboard), second, "SetTitle", "Best laps");
        Check.Equal(2, board.scores.Length, "scores");
        Check.Equal(typeof(Score), board.scores.GetType().GetElementType(), "an array of Score");
        Check.Equal(new DateTime(1970, 1, 2), board.scores[0].date, "dated");
        Check.Equal(4L, board.localPlayerScore.value, "local score");
        Check.Equal(100u, board.maxRange, "max range");
        Check.Equal("Best laps", board.title, "title");
        Hidden.GameCenterResult("LeaderboardCallbackWrapper", true);
        Check.Equal("", replies, "the second load's callback replaced the first");

        Check.Throws<InvalidCastException>(() => platform.LoadScores(new ForeignBoard(), null), "a board of another kind");
        Check.Throws<InvalidCastException>(() => platform.IsLoading(new ForeignBoard()), "loading of another kind");
        Reset();
    }
}
