using System;
using System.Threading;
using MirunEngine;
using ThreadPriority = MirunEngine.ThreadPriority;

// The application calls, from C#.
static class ApplicationCases
{
    public static void Constants()
    {
        Check.Equal(RuntimePlatform.IPhonePlayer, Application.platform, "platform");
        Check.Equal(8, (int)Application.platform, "platform number");
        Check.Equal("3.5.5f3", Application.mirunVersion, "version");
        Check.That(!Application.isEditor && !Application.isWebPlayer, "neither editor nor web player");
        Check.That(!Application.webSecurityEnabled, "no web security");
        Check.Equal("", Application.webSecurityHostUrl, "no security host");
        Check.Equal(0, Application.streamedBytes, "nothing streamed");
        Check.Equal(1f, Application.GetStreamProgressForLevel("anything"), "progress by name");
    }

    // With one level in the build.
    public static void LevelQueries()
    {
        Check.Equal(1, Application.levelCount, "one level");
        Check.That(!Application.CanStreamedLevelBeLoaded(-1), "-1");
        Check.That(!Application.CanStreamedLevelBeLoaded(1), "1");
        Check.That(Application.CanStreamedLevelBeLoaded(0), "0");
        Check.Equal(0f, Application.GetStreamProgressForLevel(-1), "-1 progress");
        Check.Equal(0f, Application.GetStreamProgressForLevel(1), "1 progress");
        Check.Equal(1f, Application.GetStreamProgressForLevel(0), "0 progress");
        Check.That(Application.LoadLevelAsync("Nope") == null, "an unknown level gives no operation");
        Application.LoadLevel("Nope");
        Check.That(Application.LoadLevelAdditiveAsync(5) == null, "an index past the build");
        Application.DontDestroyOnLoad(null);
    }

    public static void ExternalCalls()
    {
        Application.ExternalCall("f");
        Application.ExternalEval("a()");
        Application.ExternalEval("a();");
        Application.ExternalEval("");
        Application.ExternalCall("g", 1, "say \"hi\"", null, true, 2.5, new int[] {1, 2});
    }

    // Rights 1 and 2 not yet granted.
    public static AsyncOperation RequestBoth()
    {
        Check.That(Application.HasUserAuthorization((UserAuthorization)0), "asking for nothing");
        AsyncOperation pending = Application.RequestUserAuthorization(UserAuthorization.WebCam |
                                                                      UserAuthorization.Microphone);
        Check.That(!pending.isDone, "pending");
        Check.Equal(0, pending.priority, "priority");
        pending.priority = 5;
        Check.Equal(0, pending.priority, "priority kept");
        Check.That(Application.RequestUserAuthorization(UserAuthorization.WebCam).isDone, "second request done");
        return pending;
    }

    // After the reply.
    public static void Replied(bool reply, AsyncOperation pending)
    {
        Check.That(pending.isDone, "done after the reply");
        Check.Equal(reply, Application.HasUserAuthorization(UserAuthorization.WebCam), "web cam");
        Check.Equal(reply, Application.HasUserAuthorization(UserAuthorization.Microphone), "microphone");
        Check.That(Application.RequestUserAuthorization(UserAuthorization.WebCam).isDone == reply,
                   "a request for granted rights is done at once");
    }

    // What the handler received, one line per message: "type:text".
    public static string received = "";
    public static int handlerThread;
    public static int mainThread;

    static void Record(string message, string stackTrace, LogMessageType type)
    {
        received += (int)type + ":" + message + "\n";
        handlerThread = Thread.CurrentThread.ManagedThreadId;
    }

    public static void RegisterRecorder(bool threaded)
    {
        received = "";
        handlerThread = 0;
        mainThread = Thread.CurrentThread.ManagedThreadId;
        if (threaded)
            Application.RegisterLogCallbackThreaded(Record);
        else
            Application.RegisterLogCallback(Record);
    }

    public static void Unregister()
    {
        Application.RegisterLogCallback(null);
    }

    public static void LogEachLevel()
    {
        Debug.LogLevel0("m");
        Debug.LogLevel1("m");
        Debug.LogLevel2("m");
    }

    public static void HandlersThatLogOrThrow()
    {
        received = "";
        Application.RegisterLogCallback((message, stackTrace, type) => {
            received += message + "\n";
            Debug.LogLevel0("from the handler");
        });
        Debug.LogLevel0("outer");
        Check.Equal("outer\n", received, "a message logged inside the handler is dropped");

        Application.RegisterLogCallback((message, stackTrace, type) => {
            throw new InvalidOperationException("handler fails");
        });
        Debug.LogLevel0("thrown at");

        Application.RegisterLogCallback(null);
        received = "";
        Debug.LogLevel0("after null");
        Check.Equal("", received, "no handler after null");
    }
}

static class ApplicationHostCases
{
    // The host reports English over a local network.
    public static void HostServices()
    {
        Check.Equal(SystemLanguage.English, Application.systemLanguage, "language");
        Check.Equal(NetworkReachability.ReachableViaLocalAreaNetwork, Application.internetReachability, "network");
        Application.OpenURL("https://example.invalid/page");
        Application.OpenURL(null);
    }

    public static void PlayerSettings()
    {
        Application.targetFrameRate = 30;
        Check.Equal(30, Application.targetFrameRate, "frame rate");
        Application.targetFrameRate = -1;
        Application.backgroundLoadingPriority = ThreadPriority.Low;
        Check.Equal(ThreadPriority.Low, Application.backgroundLoadingPriority, "loading priority");
        Application.backgroundLoadingPriority = ThreadPriority.Normal;
    }
}

// Loads of a level the build has on disk.
static class LevelLoadCases
{
    public static AsyncOperation LoadIntro()
    {
        Check.That(Application.CanStreamedLevelBeLoaded("INTRO"), "INTRO names the level file intro");
        AsyncOperation loading = Application.LoadLevelAsync("INTRO");
        Check.That(loading != null, "an operation");
        return loading;
    }

    public static bool IsDone(AsyncOperation loading)
    {
        return loading.isDone;
    }
}

// Player settings that act on the player's state.
static class PlayerStateCases
{
    public static void RunInBackground()
    {
        Check.That(!Application.runInBackground, "off at first");
        Application.runInBackground = true;
        Check.That(Application.runInBackground, "on");
    }

    public static void Screenshots()
    {
        Application.CaptureScreenshot("big.png", 40);
    }

    public static void NegativeScreenshots()
    {
        Application.CaptureScreenshot("small.png", -3);
    }
}
