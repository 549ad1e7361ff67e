using System;
using System.Collections;
using MirunEngine;
using MirunEngine.SocialPlatforms;
using MirunEngine.SocialPlatforms.Impl;

static class OfflineBackendCases
{
    const string kSampleCategory = "sample_board";

    // A new backend with nobody signed in (the local profile is kept for the process).
    static OfflineSocialBackend Fresh()
    {
        Hidden.SetField(typeof(OfflineSocialBackend), null, "offlineLocalProfile", null);
        return new OfflineSocialBackend();
    }

    static OfflineSocialBackend SignedIn()
    {
        OfflineSocialBackend backend = Fresh();
        bool replied = false;
        backend.Authenticate(backend.localPlayer, delegate(bool ok) { replied = ok; });
        Check.That(replied && backend.localPlayer.authenticated, "signed in");
        return backend;
    }

    static string Scores(IScore[] scores)
    {
        string text = "";
        foreach (IScore score in scores)
            text += score.value + "#" + score.rank + " ";
        return text;
    }

    static IScore[] LoadScores(OfflineSocialBackend backend, string category)
    {
        IScore[] loaded = null;
        backend.LoadScores(category, delegate(IScore[] scores) { loaded = scores; });
        return loaded;
    }

    public static void SampleScoresAreRankedAndReportsJoinThem()
    {
        OfflineSocialBackend backend = SignedIn();
        Check.Equal("300#1 255#2 55#3 10#4 ", Scores(LoadScores(backend, kSampleCategory)), "the sample board");

        bool reported = false;
        backend.ReportScore(1000, kSampleCategory, delegate(bool ok) { reported = ok; });
        Check.That(reported, "reported");
        IScore[] after = LoadScores(backend, kSampleCategory);
        Check.Equal("300#2 255#3 55#4 10#5 1000#1 ", Scores(after), "the new score last, ranked first");
        Check.Equal(backend.localPlayer.userID, after[4].playerID, "by the local player");
        Check.Equal(typeof(Score), after.GetType().GetElementType(), "an array of Score");

        backend.ReportScore(5, "no such board", delegate(bool ok) { reported = ok; });
        Check.That(!reported, "no board of that category");
        Check.Equal(0, LoadScores(backend, "no such board").Length, "nothing to load");
    }

    public static void ABoardLoadSharesTheStoredScoresAndFindsTheLocalOne()
    {
        OfflineSocialBackend backend = SignedIn();
        backend.ReportScore(100, kSampleCategory, null);
        ScoreBoard board = new ScoreBoard();
        board.category = kSampleCategory;
        bool replied = false;
        backend.LoadScores(board, delegate(bool ok) { replied = ok; });
        Check.That(replied, "replied");
        Check.Equal(5u, board.maxRange, "as many as stored");
        Check.Equal("300#1 255#2 55#4 10#5 100#3 ", Scores(board.scores), "ranked in place");
        Check.Equal(100L, board.localPlayerScore.value, "the local player's score");
        Check.That(!backend.IsLoading(board), "never loading");

        ScoreBoard unknown = new ScoreBoard();
        backend.LoadScores(unknown, delegate(bool ok) { replied = ok; });
        Check.That(replied && unknown.scores.Length == 0, "a board without a stored one is still answered");
    }

    public static void ProgressAddsUpdatesAndFallsThrough()
    {
        OfflineSocialBackend backend = SignedIn();
        IAchievementDescription[] descriptions = null;
        backend.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { descriptions = d; });
        string id = descriptions[0].identifier;
        bool replied = false;
        Action<bool> note = delegate(bool ok) { replied = ok; };
        IAchievement[] achievements = null;
        Action<IAchievement[]> take = delegate(IAchievement[] a) { achievements = a; };

        backend.ReportProgress(id, 50.0, note);
        backend.LoadAchievements(take);
        Check.That(replied && achievements.Length == 1 && !achievements[0].completed, "added, not completed");
        Check.Equal(50.0, achievements[0].percentComplete, "at 50");

        backend.ReportProgress(id, 120.0, note);
        backend.LoadAchievements(take);
        Check.That(achievements.Length == 1 && achievements[0].completed, "completed in place");
        Check.Equal(120.0, achievements[0].percentComplete, "at 120");

        backend.ReportProgress(id, 30.0, note);
        backend.LoadAchievements(take);
        Check.Equal(2, achievements.Length, "a lower report appends a second entry");
        Check.Equal(30.0, achievements[1].percentComplete, "at 30");

        backend.ReportProgress("nobody's achievement", 10.0, note);
        Check.That(!replied, "an unknown identifier is refused");
    }

    public static void UsersAreFoundInRequestOrder()
    {
        OfflineSocialBackend backend = SignedIn();
        IUserProfile[] users = null;
        backend.LoadUsers(new string[] { "user-1", "friend-1", "nobody" }, delegate(IUserProfile[] u) { users = u; });
        Check.Equal(2, users.Length, "both found");
        Check.That(users[0].userID == "user-1" && !users[0].isFriend, "the user first");
        Check.That(users[1].userID == "friend-1" && users[1].isFriend, "then the friend");
        Check.Equal(PresenceState.Offline, users[1].presence, "friends are offline");
        backend.LoadUsers(new string[] { "user-1" }, null);

        bool friends = false;
        backend.LoadFriends(backend.localPlayer, delegate(bool ok) { friends = ok; });
        Check.That(friends && backend.localPlayer.friends.Length == 3, "three friends");
    }

    public static void ASecondSignInDoublesTheSampleData()
    {
        OfflineSocialBackend backend = SignedIn();
        backend.Authenticate(backend.localPlayer, null);
        Func<string, int> count = name => ((ICollection)Hidden.Field(typeof(OfflineSocialBackend), backend, name)).Count;
        Check.Equal(6, count("friendProfiles"), "friends");
        Check.Equal(4, count("userProfiles"), "users");
        Check.Equal(6, count("descriptionList"), "descriptions");
        Check.Equal(2, count("scoreBoardList"), "boards");
        backend.ReportScore(1, kSampleCategory, null);
        Check.Equal(5, LoadScores(backend, kSampleCategory).Length, "the first stored board");
    }

    // Grey is stored in eight bits, so it reads back near one half.
    static void CheckPixel(Texture2D image, int x, int y, float level, string what)
    {
        Color pixel = image.GetPixel(x, y);
        Check.Near(level, pixel.r, 0.01f, what);
        Check.Near(level, pixel.g, 0.01f, what);
        Check.Near(level, pixel.b, 0.01f, what);
        Check.Near(1f, pixel.a, 0.01f, what);
    }

    public static void TheSampleImageIsAGreyAndWhitePattern()
    {
        Texture2D image = SignedIn().localPlayer.image;
        Check.Equal(32, image.width, "width");
        Check.Equal(32, image.height, "height");
        CheckPixel(image, 0, 0, 0.5f, "grey at (0, 0)");
        CheckPixel(image, 1, 1, 1f, "white at (1, 1)");
        CheckPixel(image, 2, 1, 0.5f, "grey at (2, 1)");
    }

    // The test reads the log: every request below says that nobody is signed in.
    public static void SignedOutRequestsAreNotAnswered()
    {
        OfflineSocialBackend backend = Fresh();
        int replies = 0;
        Action<bool> note = delegate(bool ok) { ++replies; };
        backend.LoadFriends(backend.localPlayer, note);
        backend.LoadUsers(new string[] { "user-1" }, delegate(IUserProfile[] u) { ++replies; });
        backend.ReportProgress("sample_achievement_1", 10.0, note);
        backend.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { ++replies; });
        backend.LoadAchievements(delegate(IAchievement[] a) { ++replies; });
        backend.ReportScore(1, kSampleCategory, note);
        backend.LoadScores(kSampleCategory, delegate(IScore[] s) { ++replies; });
        backend.LoadScores(new ScoreBoard(), note);
        Check.That(!backend.IsLoading(new ScoreBoard()), "not loading");
        Check.Equal(0, replies, "no replies");
    }

    public static void ForeignProfilesAndBoardsAreRefused()
    {
        OfflineSocialBackend backend = Fresh();
        Check.Throws<InvalidCastException>(() => backend.Authenticate(new ForeignProfile(), null), "sign-in");
        backend = SignedIn();
        Check.Throws<InvalidCastException>(() => backend.LoadFriends(new ForeignProfile(), null), "friends");
        Check.Throws<InvalidCastException>(() => backend.LoadScores(new ForeignBoard(), null), "a board load");
        Check.Throws<InvalidCastException>(() => backend.IsLoading(new ForeignBoard()), "loading");
    }
}
