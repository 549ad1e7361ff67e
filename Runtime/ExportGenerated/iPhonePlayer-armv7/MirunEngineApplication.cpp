/*
 * Connects script calls to the engine through a compile-time table that pairs managed method names
 * with native functions, which the installer at the end hands over. Many bindings are thin: they
 * convert strings or booleans, call a global engine function and convert the result back. Calls
 * that start longer work return a managed handle around an AsyncOperation. Logging runs the other
 * way: SetLogCallbackDefined stores the current domain and installs ForwardLogToScripts, which
 * then calls managed code on the logging thread. That domain is the only mutable state kept here,
 * and it is atomic because the storing and logging threads can differ.
 */
#include <atomic>
#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/OperationHandles.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ApplicationHooks.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"

// The internal calls of MirunEngine.Application, all static: levels, quitting,
// the player's settings and paths, screenshots, the host's services, user
// authorization and the routing of the engine log to a script's handler.
// This is a native phone player: what only a web page or the editor has
// reads as a constant.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace ApplicationBindings
{
constexpr const char* kEngineVersion = "3.5.5f3";
constexpr int kIPhonePlayerPlatform = 8;

// Works in two steps: the lookup turns the name and index into two paths and a level index, then
// the engine starts an operation from them. The script gets a handle to that operation, not a
// finished level.
MonoObject* LoadLevelAsync(MonoString* name, int index, MonoBoolean additive, MonoBoolean mustCompleteNextFrame)
{
    std::string levelPath;
    std::string sharedAssetsPath;
    int levelIndex = -1;
    // A failed lookup returns null to the script before any operation exists, so there is nothing
    // to release on this path.
    if (!GetLevelPathAndSharedAssets(ManagedStringToStdStringCopy(name), index, levelPath, sharedAssetsPath,
                                     levelIndex))
        return nullptr;
    // The leading :: is needed: inside this namespace the plain name would find the binding itself
    // instead of the engine's function.
    AsyncOperation* operation = ::LoadLevelAsync(levelPath, sharedAssetsPath, levelIndex,
                                                 additive ? kLoadLevelAdditive : kLoadLevelReplacing,
                                                 mustCompleteNextFrame != 0);
    // The managed handle carries one reference to the operation, which AsyncOperation's
    // InternalDestroy binding later gives back.
    return NewOperationHandle(GetCommonScriptingClass(kCommonAsyncOperation), operation);
}

int GetLoadedLevel()
{
    return GetLoadedLevelIndex();
}

MonoString* GetLoadedLevelName()
{
    // Without the :: this would call itself without end. The same holds for the other bindings
    // that share a name with their engine function.
    return StdStringToManaged(::GetLoadedLevelName());
}

int GetLevelCount()
{
    return ::GetLevelCount();
}

MonoBoolean GetIsLoadingLevel()
{
    return IsLoadingLevel();
}

// Every level of the build ships inside the player: nothing is streamed.
bool IsBuildLevelIndex(int index)
{
    // The upper bound is exclusive: with 3 levels, 0 to 2 pass, while -1 and 3 fail. A build
    // without levels accepts no index.
    return index >= 0 && index < ::GetLevelCount();
}

MonoBoolean CanStreamedLevelBeLoaded(int index)
{
    return IsBuildLevelIndex(index);
}

MonoBoolean CanStreamedLevelBeLoadedByName(MonoString* name)
{
    // A name has no range to test, so this asks the engine's own lookup instead of
    // IsBuildLevelIndex.
    return ::CanStreamedLevelBeLoadedByName(ManagedStringToStdStringCopy(name));
}

float GetStreamProgressForLevel(int index)
{
    // There is no value in between: a level of the build is complete, any other index has no
    // progress. With 3 levels, index 2 gives 1 and index 3 gives 0.
    return IsBuildLevelIndex(index) ? 1.0f : 0.0f;
}

// The name is ignored, so even one that matches no level reads as complete, unlike an index
// outside the build, which gives 0.
float GetStreamProgressForLevelByName(MonoString*)
{
    return 1.0f;
}

int GetStreamedBytes()
{
    return 0;
}

// The loop reads the flag once at the end of the frame, so a cancel in the
// same frame undoes the quit.
void Quit()
{
    // Without an input manager the request is dropped without an error, and it is not kept for
    // later.
    if (InputManager* input = GetInputManager())
        input->QuitApplication();
}

void CancelQuit()
{
    if (InputManager* input = GetInputManager())
        input->CancelQuit();
}

MonoBoolean GetIsPlaying()
{
    return GetPlayingFlag();
}

// One function answers for get_isEditor, get_isWebPlayer and get_webSecurityEnabled; changing its
// result changes all three.
MonoBoolean AlwaysFalse()
{
    return false;
}

int GetPlatform()
{
    return kIPhonePlayerPlatform;
}

MonoBoolean GetRunInBackground()
{
    return ::GetRunInBackground();
}

void SetRunInBackground(MonoBoolean run)
{
    ::SetRunInBackground(run != 0);
}

int GetTargetFrameRate()
{
    return ::GetTargetFrameRate();
}

void SetTargetFrameRate(int rate)
{
    ::SetTargetFrameRate(rate);
}

int GetBackgroundLoadingPriority()
{
    return GetPreloadManager().GetThreadPriority();
}

void SetBackgroundLoadingPriority(int priority)
{
    // The number goes to the preload manager as the script gave it, with no range check here.
    GetPreloadManager().SetThreadPriority(priority);
}

MonoString* GetDataPath()
{
    return StdStringToManaged(GetDataFolder());
}

MonoString* GetStreamingAssetsPath()
{
    return StdStringToManaged(GetRawDataFolder());
}

MonoString* GetPersistentDataPath()
{
    return StdStringToManaged(GetDocumentsFolderPath());
}

MonoString* GetTemporaryCachePath()
{
    return StdStringToManaged(GetCachesFolderPath());
}

MonoString* GetAbsoluteURL()
{
    const PlayerSettings* settings = GetPlayerSettings();
    // Without player settings an empty string is converted, so the missing object is never
    // followed. GetSrcValue keeps the same rule.
    return StdStringToManaged(settings != nullptr ? settings->GetAbsoluteURL() : std::string());
}

MonoString* GetSrcValue()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return StdStringToManaged(settings != nullptr ? settings->GetSrcValue() : std::string());
}

MonoString* GetWebSecurityHostUrl()
{
    return CStringToManaged("");
}

MonoString* GetMirunVersion()
{
    return CStringToManaged(kEngineVersion);
}

int GetBuildMirunVersion()
{
    const BuildSettings* settings = GetBuildSettings();
    // Without build settings the answer is 0, so a caller must not take 0 for a real version.
    return settings != nullptr ? static_cast<int>(settings->GetNumericVersion()) : 0;
}

int GetNumericMirunVersion(MonoString* version)
{
    // The temporary string lives until the whole expression ends, so the pointer from c_str()
    // stays valid during the parse. Keeping that pointer for a later statement would leave it
    // dangling.
    return static_cast<int>(VersionStringToNumber(ManagedStringToStdStringCopy(version).c_str()));
}

int GetSystemLanguage()
{
    return InstalledHooks<ApplicationHooks>::Get().GetSystemLanguage();
}

int GetInternetReachability()
{
    return InstalledHooks<ApplicationHooks>::Get().GetInternetReachability();
}

void OpenURL(MonoString* url)
{
    InstalledHooks<ApplicationHooks>::Get().OpenURL(ManagedStringToStdStringCopy(url));
}

// No page hosts this player: the call is only written to the log.
void InternalExternalCall(MonoString* script)
{
    LogConsoleMessageString("External Call: " + ManagedStringToStdStringCopy(script), 0, __FILE__, __LINE__, kLogLog);
}

void CaptureScreenshot(MonoString* fileName, int sizeFactor)
{
    RequestScreenshot(ManagedStringToStdStringCopy(fileName), sizeFactor);
}

void DontDestroyOnLoad(MonoObject* object)
{
    // An object with no native counterpart is ignored here; no exception is raised by this
    // binding.
    if (Object* native = GetNativeObjectOfManaged(&object))
        ::DontDestroyOnLoad(native);
}

// Crash reporting is tested by making the player fail on purpose.
void CommitSuicide(int mode)
{
    // Modes 0 and 2 end the process, 0 after printing a line. Mode 1 logs a fatal error and
    // returns if the logger does. Any other number does nothing.
    switch (mode)
    {
    case 0:
        ConsolePrintf("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        // abort() does not return, so control cannot fall into case 1 although no break follows.
        std::abort();
    case 1:
        LogConsoleMessage("Intentionally caused fatal error", 0, __FILE__, __LINE__, 0x8011);
        return;
    case 2:
        std::abort();
    default:
        return;
    }
}

// The domain the handler was registered in, for threads that log without
// knowing the runtime.
std::atomic<MonoDomain*> gLogCallbackDomain{nullptr};

// Calls the script's handler, on whatever thread logged. A thread the
// runtime does not know is attached for the call; with every slot taken the
// message is only printed. The log drops what is logged during the call on
// the same thread, so a handler's exception is printed here instead.
void ForwardLogToScripts(const char* message, const char* stackTrace, LogType type)
{
    // Messages can arrive when no managed code can run, so this test comes before any use of
    // scripting classes or methods.
    if (GetMonoManager() == nullptr || !IsScriptingRuntimeRunning())
        return;
    MonoMethod* callback = GetCommonScriptingMethod(kCommonCallLogCallback);
    // Read once into a local: SetLogCallbackDefined may store null on another thread after the
    // check below, and the attach must still use the value that was checked.
    MonoDomain* domain = gLogCallbackDomain.load();
    if (callback == nullptr || domain == nullptr)
        return;
    // Taken before attaching, because afterwards the thread has a domain and the two cases look
    // alike. Only a thread attached here may be detached at the end; a script's own thread must
    // stay attached.
    const bool attach = mono_domain_get() == nullptr;
    // A thread already known skips the attach. When attaching fails, returning at once is right,
    // as there is nothing to detach.
    if (attach && AttachScriptingThread(domain) == Thread::ThreadID{})
        return;
    // The runtime takes value-type arguments by address and references as the object pointer
    // itself. Hence the log type is copied to an int whose address is passed, while the strings go
    // in directly.
    int logType = type;
    // The strings are allocated on the managed heap, so they may be created only once the thread
    // is attached.
    void* arguments[] = {CStringToManaged(message), CStringToManaged(stackTrace), &logType};
    MonoObject* exception = nullptr;
    // The last argument makes the runtime store a thrown exception there, so control returns here
    // and the detach below is still reached.
    mono_runtime_invoke(callback, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        // Turning the exception into text runs managed code that can throw as well. Its exception
        // gets a separate slot, and a fixed sentence is printed if the conversion fails or gives
        // null.
        MonoObject* secondException = nullptr;
        MonoString* text = mono_object_to_string(exception, &secondException);
        ConsolePrintf("%s\n", secondException == nullptr && text != nullptr
                                  ? ManagedStringToStdStringCopy(text).c_str()
                                  : "The log handler threw an exception.");
    }
    // Comes last because the exception's text also needs an attached thread. A return added
    // between the attach and this point would leave the thread attached.
    if (attach)
        DetachScriptingThread();
}

void SetLogCallbackDefined(MonoBoolean defined, MonoBoolean threaded)
{
    // The domain is stored before the callback is installed, so a thread that logs at once finds
    // it. On removal it is cleared first, and a message that still reaches the forwarder in
    // between stops at its null check.
    gLogCallbackDomain.store(defined ? mono_domain_get() : nullptr);
    SetLogCallback(defined ? ForwardLogToScripts : nullptr, threaded != 0);
}

MonoObject* RequestUserAuthorization(int mode)
{
    // The request answers through an operation handle, as level loading does; the script polls it
    // and then asks HasUserAuthorization for the outcome.
    return NewOperationHandle(GetCommonScriptingClass(kCommonAsyncOperation),
                              GetUserAuthorizationManager().RequestUserAuthorization(mode));
}

MonoBoolean HasUserAuthorization(int mode)
{
    return GetUserAuthorizationManager().HasUserAuthorization(mode);
}

// Remembering the answer adds nothing: a grant lasts as long as the process.
void ReplyToUserAuthorizationRequest(MonoBoolean reply, MonoBoolean)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0);
}

int GetUserAuthorizationRequestMode()
{
    return GetUserAuthorizationManager().GetUserAuthorizationRequestMode();
}

// Each entry ties a full managed name to a function address, and both are template arguments fixed
// at compile time. A getter and its setter are separate entries, so a new property needs one for
// each. The parameters must match the managed declaration in order and type.
constexpr InternalCallRegistration kApplicationRegistrations[] = {
    RegisterBinding<"MirunEngine.Application::Quit", &Quit>,
    RegisterBinding<"MirunEngine.Application::CancelQuit", &CancelQuit>,
    RegisterBinding<"MirunEngine.Application::get_loadedLevel", &GetLoadedLevel>,
    RegisterBinding<"MirunEngine.Application::get_loadedLevelName", &GetLoadedLevelName>,
    RegisterBinding<"MirunEngine.Application::LoadLevelAsync", &LoadLevelAsync>,
    RegisterBinding<"MirunEngine.Application::get_isLoadingLevel", &GetIsLoadingLevel>,
    RegisterBinding<"MirunEngine.Application::get_levelCount", &GetLevelCount>,
    RegisterBinding<"MirunEngine.Application::GetStreamProgressForLevelByName", &GetStreamProgressForLevelByName>,
    RegisterBinding<"MirunEngine.Application::GetStreamProgressForLevel", &GetStreamProgressForLevel>,
    RegisterBinding<"MirunEngine.Application::get_streamedBytes", &GetStreamedBytes>,
    RegisterBinding<"MirunEngine.Application::CanStreamedLevelBeLoadedByName", &CanStreamedLevelBeLoadedByName>,
    RegisterBinding<"MirunEngine.Application::CanStreamedLevelBeLoaded", &CanStreamedLevelBeLoaded>,
    RegisterBinding<"MirunEngine.Application::get_isPlaying", &GetIsPlaying>,
    RegisterBinding<"MirunEngine.Application::get_isEditor", &AlwaysFalse>,
    RegisterBinding<"MirunEngine.Application::get_isWebPlayer", &AlwaysFalse>,
    RegisterBinding<"MirunEngine.Application::get_platform", &GetPlatform>,
    RegisterBinding<"MirunEngine.Application::CaptureScreenshot", &CaptureScreenshot>,
    RegisterBinding<"MirunEngine.Application::get_runInBackground", &GetRunInBackground>,
    RegisterBinding<"MirunEngine.Application::set_runInBackground", &SetRunInBackground>,
    RegisterBinding<"MirunEngine.Application::DontDestroyOnLoad", &DontDestroyOnLoad>,
    RegisterBinding<"MirunEngine.Application::get_dataPath", &GetDataPath>,
    RegisterBinding<"MirunEngine.Application::get_streamingAssetsPath", &GetStreamingAssetsPath>,
    RegisterBinding<"MirunEngine.Application::get_persistentDataPath", &GetPersistentDataPath>,
    RegisterBinding<"MirunEngine.Application::get_temporaryCachePath", &GetTemporaryCachePath>,
    RegisterBinding<"MirunEngine.Application::get_srcValue", &GetSrcValue>,
    RegisterBinding<"MirunEngine.Application::get_absoluteURL", &GetAbsoluteURL>,
    RegisterBinding<"MirunEngine.Application::Internal_ExternalCall", &InternalExternalCall>,
    RegisterBinding<"MirunEngine.Application::get_mirunVersion", &GetMirunVersion>,
    RegisterBinding<"MirunEngine.Application::GetBuildMirunVersion", &GetBuildMirunVersion>,
    RegisterBinding<"MirunEngine.Application::GetNumericMirunVersion", &GetNumericMirunVersion>,
    RegisterBinding<"MirunEngine.Application::get_webSecurityEnabled", &AlwaysFalse>,
    RegisterBinding<"MirunEngine.Application::get_webSecurityHostUrl", &GetWebSecurityHostUrl>,
    RegisterBinding<"MirunEngine.Application::OpenURL", &OpenURL>,
    RegisterBinding<"MirunEngine.Application::CommitSuicide", &CommitSuicide>,
    RegisterBinding<"MirunEngine.Application::get_targetFrameRate", &GetTargetFrameRate>,
    RegisterBinding<"MirunEngine.Application::set_targetFrameRate", &SetTargetFrameRate>,
    RegisterBinding<"MirunEngine.Application::get_systemLanguage", &GetSystemLanguage>,
    RegisterBinding<"MirunEngine.Application::SetLogCallbackDefined", &SetLogCallbackDefined>,
    RegisterBinding<"MirunEngine.Application::get_backgroundLoadingPriority", &GetBackgroundLoadingPriority>,
    RegisterBinding<"MirunEngine.Application::set_backgroundLoadingPriority", &SetBackgroundLoadingPriority>,
    RegisterBinding<"MirunEngine.Application::get_internetReachability", &GetInternetReachability>,
    RegisterBinding<"MirunEngine.Application::RequestUserAuthorization", &RequestUserAuthorization>,
    RegisterBinding<"MirunEngine.Application::HasUserAuthorization", &HasUserAuthorization>,
    RegisterBinding<"MirunEngine.Application::ReplyToUserAuthorizationRequest", &ReplyToUserAuthorizationRequest>,
    RegisterBinding<"MirunEngine.Application::GetUserAuthorizationRequestMode_Internal",
                    &GetUserAuthorizationRequestMode>,
};
} // namespace ApplicationBindings

// Stands outside the namespace, so its name must be unique across the program, unlike the
// bindings' names. The bindings become reachable from scripts only through the table passed here.
void InstallMirunEngineApplicationBindings()
{
    SetInternalCallRegistrations("MirunEngine.Application", ApplicationBindings::kApplicationRegistrations);
}
