using System;
using System.Reflection;
using System.Security;
using MirunEngine;
using MirunEngine.SocialPlatforms;
using MirunEngine.SocialPlatforms.GameCenter;
using MirunEngine.SocialPlatforms.Impl;

// A backend that writes down each operation the facade forwards to it.
class RecordingPlatform : ISocialBackend
{
    public string Calls = "";
    static readonly Action<bool> kCallback = delegate(bool done) {};
    readonly LocalPlayerProfile m_Local = new LocalPlayerProfile();
    readonly AchievementProgress m_Achievement = new AchievementProgress();
    readonly ScoreBoard m_Board = new ScoreBoard();

    void Note(string call)
    {
        Calls += call + ";";
    }

    public ILocalProfile localPlayer { get { Note("local player"); return m_Local; } }
    public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback) { Note("users " + userIDs[0] + " " + (callback != null)); }
    public void ReportProgress(string id, double progress, Action<bool> callback) { Note("progress " + id + " " + progress + " " + (callback == kCallback)); }
    public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback) { Note("descriptions"); }
    public void LoadAchievements(Action<IAchievement[]> callback) { Note("achievements"); }
    public IAchievement NewAchievement() { Note("new achievement"); return m_Achievement; }
    public void ReportScore(long score, string board, Action<bool> callback) { Note("score " + score + " " + board); }
    public void LoadScores(string leaderboardID, Action<IScore[]> callback) { Note("scores " + leaderboardID); }
    public IScoreBoard NewScoreBoard() { Note("new board"); return m_Board; }
    public void ShowAchievementsUI() { Note("achievements screen"); }
    public void ShowLeaderboardUI() { Note("leaderboard screen"); }

    public void CallEveryOperation()
    {
        Check.That(ReferenceEquals(m_Local, SocialPlatformFacade.localPlayer), "the local player");
        SocialPlatformFacade.LoadUsers(new string[] { "p1" }, delegate(IUserProfile[] users) {});
        SocialPlatformFacade.ReportProgress("first", 12.5, kCallback);
        SocialPlatformFacade.LoadAchievementDescriptions(null);
        SocialPlatformFacade.LoadAchievements(null);
        SocialPlatformFacade.ReportScore(99, "laps", kCallback);
        SocialPlatformFacade.LoadScores("laps", null);
        Check.That(ReferenceEquals(m_Achievement, SocialPlatformFacade.NewAchievement()), "the new achievement");
        Check.That(ReferenceEquals(m_Board, SocialPlatformFacade.NewScoreBoard()), "the new board");
        SocialPlatformFacade.ShowAchievementsUI();
        SocialPlatformFacade.ShowLeaderboardUI();
    }
}

static class SocialCases
{
    public static void TheFacadeHoldsOnePlatformAtATime()
    {
        SocialPlatformFacade.Active = null;
        ISocialBackend first = SocialPlatformFacade.Active;
        Check.That(first is GameCenterPlatform, "the game centre by default");
        Check.That(ReferenceEquals(first, SocialPlatformFacade.Active), "made once");

        RecordingPlatform recording = new RecordingPlatform();
        SocialPlatformFacade.Active = recording;
        recording.CallEveryOperation();
        Check.Equal("local player;users p1 True;progress first 12.5 True;descriptions;achievements;score 99 laps;" +
                    "scores laps;new achievement;new board;achievements screen;leaderboard screen;",
                    recording.Calls, "every operation");

        SocialPlatformFacade.Active = null;
        ISocialBackend fresh = SocialPlatformFacade.Active;
        Check.That(fresh is GameCenterPlatform && !ReferenceEquals(first, fresh), "a fresh platform after null");
        SocialPlatformFacade.Active = null;
    }

    public static void RangesAndTheClock()
    {
        MirunEngine.SocialPlatforms.Range range = new MirunEngine.SocialPlatforms.Range(3, 7);
        Check.Equal(3, range.start, "start");
        Check.Equal(7, range.length, "length");
        DateTime before = DateTime.Now;
        DateTime now = EngineClock.now;
        Check.That(now >= before && now <= DateTime.Now, "the current time");
        Check.Equal(DateTimeKind.Local, now.Kind, "local time, as the class library gives it");
    }

    // The slider record is the GUI's own: it is read here by reflection.
    public static void TheSliderRecordTakesItsArgumentsInOrder()
    {
        Type slider = typeof(GUIStyle).Assembly.GetType("MirunEngine.SliderHandler");
        GUIStyle trough = new GUIStyle();
        GUIStyle thumb = new GUIStyle();
        object made = Activator.CreateInstance(slider, new object[] { new Rect(1, 2, 3, 4), 0.5f, 0.25f, 0f, 10f, trough, thumb, true, 42 });
        BindingFlags fields = BindingFlags.Instance | BindingFlags.NonPublic;
        Func<string, object> field = name => slider.GetField(name, fields).GetValue(made);
        Check.Equal(new Rect(1, 2, 3, 4), (Rect)field("position"), "position");
        Check.Equal(0.5f, (float)field("currentValue"), "value");
        Check.Equal(0.25f, (float)field("size"), "size");
        Check.Equal(10f, (float)field("end"), "end");
        Check.That(ReferenceEquals(trough, field("trough")) && ReferenceEquals(thumb, field("thumb")), "styles");
        Check.That((bool)field("horizontal"), "horizontal");
        Check.Equal(42, (int)field("controlId"), "control");
        Check.Equal(new Rect(), (Rect)field("cachedThumbRect"), "no thumb rectangle yet");
        Check.That(!(bool)field("hasCachedThumbRect"), "nor the flag");
    }

    public static void TheHelperIsCalledByReflection()
    {
        Check.That(ReflectedHelperCall.CallHelper("v", 7), "the helper's result");
        Type helper = ReflectedHelperCall.FindHelperType("MirunEngine.Helpers.EngineHelper", "MirunEngine.Helpers");
        Check.Equal("v 7 3000", (string)helper.GetField("LastCall").GetValue(null), "the default third argument");
        Check.That(!ReflectedHelperCall.CallHelper("w", -1, 5), "both arguments passed");
        Check.Equal("w -1 5", (string)helper.GetField("LastCall").GetValue(null), "as given");
        Check.That(ReflectedHelperCall.FindHelperMethod("NotABool") != null, "a public method");
    }

    public static void MissingHelpersAreRefused()
    {
        Check.That(ReflectedHelperCall.FindHelperType("Any", "No.Such.Assembly") == null, "an assembly that cannot load");
        Check.That(ReflectedHelperCall.FindHelperType("No.Such.Type", "MirunEngine.Helpers") == null, "a missing type");
        Check.That(ReflectedHelperCall.FindHelperType("Any", "") == null, "an empty name");
        Check.Throws<SecurityException>(() => ReflectedHelperCall.FindHelperMethod("Missing"), "a missing method");
    }
}
