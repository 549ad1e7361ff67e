using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;

namespace MirunEngine
{
    // The engine's log types, as the engine passes them to a log handler.
    public enum LogMessageType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4
    }

    // Rights a script asks the user for; several may be asked at once.
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2
    }

    public enum ThreadPriority
    {
        Low = 0,
        BelowNormal = 1,
        Normal = 2,
        High = 4
    }

    public enum RuntimePlatform
    {
        IPhonePlayer = 8
    }

    public enum NetworkReachability
    {
        NotReachable = 0,
        ReachableViaCarrierDataNetwork = 1,
        ReachableViaLocalAreaNetwork = 2
    }

    public enum SystemLanguage
    {
        Afrikaans,
        Arabic,
        Basque,
        Belarusian,
        Bulgarian,
        Catalan,
        Chinese,
        Czech,
        Danish,
        Dutch,
        English,
        Estonian,
        Faroese,
        Finnish,
        French,
        German,
        Greek,
        Hebrew,
        Hungarian,
        Icelandic,
        Indonesian,
        Italian,
        Japanese,
        Korean,
        Latvian,
        Lithuanian,
        Norwegian,
        Polish,
        Portuguese,
        Romanian,
        Russian,
        SerboCroatian,
        Slovak,
        Slovenian,
        Spanish,
        Swedish,
        Thai,
        Turkish,
        Ukrainian,
        Vietnamese,
        Unknown = 40
    }

    // The running player: levels, quitting, paths, settings, the host's
    // services, user authorization and the engine log's route to scripts.
    public sealed class Application
    {
        public delegate void LogCallbackHandler(string condition, string stackTrace, LogMessageType type);

        static LogCallbackHandler s_LogCallbackHandler;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        // Undoes a quit asked for earlier in the same frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        public static extern int loadedLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string loadedLevelName { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A null name loads by index; index -1 loads by name. Null when the
        // level is not in the build.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AsyncOperation LoadLevelAsync(string monoLevelName, int index, bool additive,
                                                    bool mustCompleteNextFrame);

        public static void LoadLevel(int index)
        {
            LoadLevelAsync(null, index, false, true);
        }

        public static void LoadLevel(string name)
        {
            LoadLevelAsync(name, -1, false, true);
        }

        public static AsyncOperation LoadLevelAsync(int index)
        {
            return LoadLevelAsync(null, index, false, false);
        }

        public static AsyncOperation LoadLevelAsync(string levelName)
        {
            return LoadLevelAsync(levelName, -1, false, false);
        }

        public static AsyncOperation LoadLevelAdditiveAsync(int index)
        {
            return LoadLevelAsync(null, index, true, false);
        }

        public static AsyncOperation LoadLevelAdditiveAsync(string levelName)
        {
            return LoadLevelAsync(levelName, -1, true, false);
        }

        public static void LoadLevelAdditive(int index)
        {
            LoadLevelAsync(null, index, true, true);
        }

        public static void LoadLevelAdditive(string name)
        {
            LoadLevelAsync(name, -1, true, true);
        }

        public static extern bool isLoadingLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int levelCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float GetStreamProgressForLevelByName(string levelName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetStreamProgressForLevel(int levelIndex);

        public static float GetStreamProgressForLevel(string levelName)
        {
            return GetStreamProgressForLevelByName(levelName);
        }

        public static extern int streamedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CanStreamedLevelBeLoadedByName(string levelName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanStreamedLevelBeLoaded(int levelIndex);

        public static bool CanStreamedLevelBeLoaded(string levelName)
        {
            return CanStreamedLevelBeLoadedByName(levelName);
        }

        public static extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool isEditor { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        internal static bool isNotEditor
        {
            get { return !isEditor; }
        }

        public static extern bool isWebPlayer { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern RuntimePlatform platform { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Taken at the end of the frame into the documents folder; a factor
        // of 2 or more renders it that many times larger.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot(string filename, int superSize);

        public static void CaptureScreenshot(string filename)
        {
            CaptureScreenshot(filename, 0);
        }

        public static extern bool runInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        public static extern string dataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string streamingAssetsPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string persistentDataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string temporaryCachePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string srcValue { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string absoluteURL { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        internal static string absoluteURLAlias
        {
            get { return absoluteURL; }
        }

        // No page hosts this player: the calls only reach the log.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExternalCall(string script);

        public static void ExternalCall(string functionName, params object[] args)
        {
            Internal_ExternalCall(BuildExternalCallText(functionName, args));
        }

        public static void ExternalEval(string script)
        {
            if (script.Length > 0 && script[script.Length - 1] != ';')
                script += ';';
            Internal_ExternalCall(script);
        }

        static string BuildExternalCallText(string functionName, object[] args)
        {
            StringBuilder text = new StringBuilder();
            text.Append(functionName);
            text.Append('(');
            for (int i = 0; i < args.Length; ++i)
            {
                if (i != 0)
                    text.Append(',');
                text.Append(ObjectToExternalText(args[i]));
            }
            text.Append(')');
            text.Append(';');
            return text.ToString();
        }

        static string ObjectToExternalText(object value)
        {
            if (value == null)
                return "null";
            if (value is string)
                return QuotedExternalText((string)value);
            if (value is char)
                return QuotedExternalText(value.ToString());
            if (value is bool)
                return (bool)value ? "true" : "false";
            if (value is sbyte || value is byte || value is short || value is ushort || value is int ||
                value is uint || value is long || value is ulong)
                return value.ToString();
            if (value is float)
                return ((float)value).ToString("R", CultureInfo.InvariantCulture);
            if (value is double)
                return ((double)value).ToString("R", CultureInfo.InvariantCulture);
            if (value is IEnumerable)
            {
                StringBuilder list = new StringBuilder("[");
                bool first = true;
                foreach (object element in (IEnumerable)value)
                {
                    if (!first)
                        list.Append(',');
                    list.Append(ObjectToExternalText(element));
                    first = false;
                }
                list.Append(']');
                return list.ToString();
            }
            return QuotedExternalText(value.ToString());
        }

        static string QuotedExternalText(string text)
        {
            return '"' + text.Replace("\\", "\\\\").Replace("\"", "\\\"").Replace("\n", "\\n") + '"';
        }

        public static extern string mirunVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetBuildMirunVersion();

        // "3.5.5f3" reads 0x03558003; text that is no version reads 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetNumericMirunVersion(string version);

        public static extern bool webSecurityEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string webSecurityHostUrl { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenURL(string url);

        // Crash reporting is tested with it: 0 and 2 end the process, 1 logs a fatal error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void CommitSuicide(int mode);

        public static extern int targetFrameRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern SystemLanguage systemLanguage { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetLogCallbackDefined(bool defined, bool threaded);

        // The handler is stored before the engine is told, so the engine never
        // reaches a stale one. Null switches the routing off.
        public static void RegisterLogCallback(LogCallbackHandler handler)
        {
            s_LogCallbackHandler = handler;
            SetLogCallbackDefined(handler != null, false);
        }

        // The handler then runs on whichever thread logged.
        public static void RegisterLogCallbackThreaded(LogCallbackHandler handler)
        {
            s_LogCallbackHandler = handler;
            SetLogCallbackDefined(handler != null, true);
        }

        // Native code hands each log message here for the script's log handler.
        static void CallLogCallback(string logString, string stackTrace, LogMessageType type)
        {
            LogCallbackHandler handler = s_LogCallbackHandler;
            if (handler != null)
                handler(logString, stackTrace, type);
        }

        public static extern ThreadPriority backgroundLoadingPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern NetworkReachability internetReachability
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Done at once when the rights are already granted, or (logged) when
        // another request is pending.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation RequestUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        internal static void ReplyToUserAuthorizationRequest(bool reply)
        {
            ReplyToUserAuthorizationRequest(reply, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetUserAuthorizationRequestMode_Internal();

        internal static UserAuthorization GetUserAuthorizationRequestMode()
        {
            return (UserAuthorization)GetUserAuthorizationRequestMode_Internal();
        }
    }
}
