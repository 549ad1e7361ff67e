/*
 * Checks the start and shutdown of the scripting runtime by the sequence of calls it makes, which
 * RuntimeCallRecorder notes as lines of text. A test sets up its recorder before it runs any
 * start-up code, then compares the recorded lines, the console output and the returned result. The
 * order of the lines matters as much as their content, since the runtime must be configured before
 * its root domain is created. The last tests look at the table of internal calls that start-up
 * registers.
 */
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "tests/Runtime/Mono/RuntimeCallRecorder.h"

using ::testing::ElementsAre;

namespace
{
// The console text is the return value, so the start's own result comes back through the
// reference. Capturing begins first, or the path lines would be lost.
std::string StartAndCaptureConsole(const std::vector<std::string>& paths, int& result)
{
    testing::internal::CaptureStdout();
    result = InitializeScriptingRuntime(paths, "Config");
    return testing::internal::GetCapturedStdout();
}

// The recorded calls of one kind; start-up also registers the engine's own
// bindings, which these tests leave aside.
std::vector<std::string> CallsExcept(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> kept;
    for (const std::string& call : calls)
    {
        // A starts-with test: searching backwards from position 0 can match only there.
        // "addInternalCall X" gives 0 and is dropped, while "setDirs A Config" gives npos and is
        // kept.
        if (call.rfind(prefix, 0) != 0)
            kept.push_back(call);
    }
    return kept;
}

char gScriptsModule[] = "Assembly-CSharp";
char gEngineModule[] = "MirunEngine";
char gCorlibModule[] = "mscorlib";
} // namespace

TEST(RegisterScriptModules, ClearsTheGyroscopeFlagAndRegistersAllModulesAfterAotOnly)
{
    RuntimeCallRecorder recorder;
    EnableGyroscopeAtStartup = true;
    RegisterScriptModules({gScriptsModule, gEngineModule, gCorlibModule});
    EXPECT_FALSE(EnableGyroscopeAtStartup);
    EXPECT_THAT(recorder.calls(), ElementsAre("setAotOnly", "registerModule Assembly-CSharp",
                                              "registerModule MirunEngine", "registerModule mscorlib"));

    // A second registration adds nothing: the count stays at 4, one setAotOnly and three modules.
    RegisterScriptModules({gScriptsModule, gEngineModule, gCorlibModule});
    EXPECT_EQ(recorder.calls().size(), 4u);
}

TEST(RegisterScriptModules, TheJitBuildHasNoModulesAndStaysOutOfAotOnly)
{
    RuntimeCallRecorder recorder;
    EnableGyroscopeAtStartup = true;
    // Even with no modules to register, the gyroscope flag has to be cleared.
    RegisterScriptModules();
    EXPECT_FALSE(EnableGyroscopeAtStartup);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST(InitializeScriptingRuntime, PrintsEachPathAndJoinsThemForTheRuntime)
{
    RuntimeCallRecorder recorder;
    int result = 0;
    EXPECT_EQ(StartAndCaptureConsole({"A", "B"}, result), "Mono path[0] = 'A'\nMono path[1] = 'B'\n");
    EXPECT_EQ(result, 1);
    // Only the first path goes into setDirs, while all of them, joined by a colon, form the
    // assemblies path. The domain comes after the configuration, and the main thread is set only
    // once the domain exists.
    EXPECT_THAT(CallsExcept(recorder.calls(), "addInternalCall "),
                ElementsAre("setDirs A Config", "parseConfiguration", "setAssembliesPath A:B", "parseDefaultOptimizations",
                            "setDefaults 0 7", "initDebugInfo", "createRootDomain Mirun Root Domain v2.0.50727",
                            "setMainThread", "useLegacyUnhandledExceptionPolicy", "installRuntimeAccess"));
    EXPECT_THAT(PlatformAssemblyPaths(), ElementsAre("A", "B"));

    // Once per process: the first result stands and nothing is redone.
    EXPECT_EQ(StartAndCaptureConsole({"C"}, result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(CallsExcept(recorder.calls(), "addInternalCall ").size(), 10u);
}

TEST(InitializeScriptingRuntime, OnePathIsTheWholeAssembliesPath)
{
    RuntimeCallRecorder recorder;
    int result = 0;
    StartAndCaptureConsole({"A"}, result);
    EXPECT_TRUE(recorder.Recorded("setAssembliesPath A"));
}

TEST(InitializeScriptingRuntime, WithoutPathsTheRuntimeIsNotTouched)
{
    RuntimeCallRecorder recorder;
    // Starts at 1 so that the expected 0 can only come from the call.
    int result = 1;
    EXPECT_EQ(StartAndCaptureConsole({}, result), "");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST(InitializeScriptingRuntime, NoRootDomainStopsBeforeTheMainThreadAndAfterwardsStaysFailed)
{
    // With false the recorder makes creation of the root domain fail. That call must then be the
    // last one recorded, so neither the main thread nor any internal call is set up, and a second
    // attempt still reports 0.
    RuntimeCallRecorder recorder(false);
    int result = 1;
    StartAndCaptureConsole({"A"}, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(recorder.calls().back(), "createRootDomain Mirun Root Domain v2.0.50727");
    StartAndCaptureConsole({"A"}, result);
    EXPECT_EQ(result, 0);
}

TEST(ShutdownScriptingRuntime, SetsShuttingDownThenCleansUpTheRootDomainOnce)
{
    RuntimeCallRecorder recorder;
    int result = 0;
    StartAndCaptureConsole({"A"}, result);
    // Marks where start-up ended, so that only the shutdown calls are compared. Two shutdowns must
    // leave one pair of calls.
    const std::size_t startCalls = recorder.calls().size();
    ShutdownScriptingRuntime();
    ShutdownScriptingRuntime();
    EXPECT_THAT(std::vector<std::string>(recorder.calls().begin() + startCalls, recorder.calls().end()),
                ElementsAre("setShuttingDown", "cleanup root"));
    // After a shutdown there is no restart: nothing is printed and the result is 0.
    EXPECT_EQ(StartAndCaptureConsole({"A"}, result), "");
    EXPECT_EQ(result, 0);
}

TEST(IsPlatformAssembly, ComparesTheFolderExactly)
{
    RuntimeCallRecorder recorder;
    struct Case
    {
        std::vector<std::string> platformPaths;
        const char* assembly;
        int expected;
        const char* console;
    };
    // The text before the last separator must equal a platform path exactly. "A/x.dll" and
    // "A\x.dll" both give the folder "A"; a platform path of "A/" does not equal it because of the
    // slash, and "x.dll" has no folder to match.
    const Case cases[] = {
        {{"A"}, "A/x.dll", 1, "Platform assembly: A/x.dll (this message is harmless)\n"},
        {{"A"}, "A\\x.dll", 1, "Platform assembly: A\\x.dll (this message is harmless)\n"},
        {{"A/"}, "A/x.dll", 0, "Non platform assembly: A/x.dll (this message is harmless)\n"},
        {{"A"}, "x.dll", 0, "Non platform assembly: x.dll (this message is harmless)\n"},
    };
    for (const Case& c : cases)
    {
        PlatformAssemblyPaths() = c.platformPaths;
        testing::internal::CaptureStdout();
        EXPECT_EQ(IsPlatformAssembly(c.assembly), c.expected) << c.assembly;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    }
}

TEST(RegisterAllInternalCalls, RunsEachClassOnceInTableOrder)
{
    EXPECT_FALSE(SetInternalCallRegistrations("MirunEngine.NoSuchClass", {}));

    RuntimeCallRecorder recorder;
    int result = 0;
    StartAndCaptureConsole({"A"}, result);
    // The particle classes in the order their rows come, each run of one
    // class's calls named once: a class seen twice would appear twice.
    const std::string prefix = "addInternalCall MirunEngine.Particle";
    std::vector<std::string> classRuns;
    for (const std::string& call : recorder.calls())
    {
        if (call.rfind(prefix, 0) != 0)
            continue;
        // Cuts out the name between the prefix and "::". For MirunEngine.ParticleEmitter the
        // prefix takes 16 characters and "::" is found at 43, which leaves a name of 27.
        const std::string className = call.substr(std::string("addInternalCall ").size(),
                                                  call.find("::") - std::string("addInternalCall ").size());
        if (classRuns.empty() || classRuns.back() != className)
            classRuns.push_back(className);
    }
    EXPECT_THAT(classRuns, ElementsAre("MirunEngine.ParticleEmitter", "MirunEngine.ParticleAnimator",
                                       "MirunEngine.ParticleRenderer", "MirunEngine.ParticleSystem",
                                       "MirunEngine.ParticleSystemRenderer"));
}

TEST(RegisterAllInternalCalls, TheTableHasEveryClassOnce)
{
    const auto classes = GetInternalCallClasses();
    int calls = 0;
    std::set<std::string> names;
    for (const InternalCallClass& entry : classes)
    {
        calls += entry.internalCalls;
        names.insert(entry.name);
    }
    EXPECT_EQ(classes.size(), 159u);
    // The set drops repeated names, so a size equal to the number of rows proves that no class is
    // listed twice.
    EXPECT_EQ(names.size(), 159u);
    EXPECT_EQ(calls, 2298); // Application has 45 calls, not 49; Caching 20, not 21; iPhoneUtils 3, not 5
    EXPECT_STREQ(classes.front().name, "MirunEngine.SocialPlatforms.GameCenter.GameCenterPlatform");
    EXPECT_STREQ(classes.back().name, "MirunEngine.NavMeshPath");
}
