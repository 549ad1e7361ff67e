/*
 * These tests follow a native raise until a script catches it. CatchInScript registers RaiseFor as
 * an internal call and invokes a managed method, which returns what it caught as "type|message",
 * or the returned number. RaiseFor holds a local whose destructor sets a global flag, so each test
 * that checks cleanup clears the flag first. The last test calls RaiseFor directly, with no script
 * in between.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <thread>

#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"

namespace
{
enum RaiseCase
{
    kArgument,
    kLongMirun,
    kNullReference,
    kSecurity,
    kSystem,
    kNone
};

bool gLocalDestroyed = false;

// A native frame holding something that must be released before the script
// sees the exception.
struct MarksDestruction
{
    ~MarksDestruction() { gLocalDestroyed = true; }
};

// The attribute sits on a separate declaration because GCC doesn't accept it there on a
// definition. It has the compiler check the arguments from the second on against the format.
[[noreturn]] void RaiseSystem(const char* format, ...) __attribute__((format(printf, 1, 2)));
// RaiseSystemException takes a va_list, so this wrapper turns plain arguments into one.
void RaiseSystem(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseSystemException("InvalidOperationException", format, arguments);
}

int RaiseFor(int which)
{
    // Built before the switch, so both a raise and the normal return must destroy it.
    MarksDestruction local;
    switch (which)
    {
        // The raising cases need no break because a raise doesn't return.
        case kArgument: RaiseArgumentException("bad %d", 7);
        case kLongMirun: RaiseMirunException("%s", std::string(6000, 'x').c_str());
        case kNullReference: RaiseNullReferenceException();
        case kSecurity: RaiseSecurityException("denied");
        case kSystem: RaiseSystem("state %s", "off");
        default: return 42;
    }
}

std::string CatchInScript(int which)
{
    MonoManager& manager = GetTestMonoManager();
    static const bool registered = [] {
        RegisterInternalCall<&RaiseFor>("NativeRaiser::Raise");
        return true;
    }();
    (void)registered;
    MonoMethod* catcher = mono_class_get_method_from_name(
        manager.FindClassInAssemblies("NativeRaiser", ""), "Catch", 1);
    EXPECT_NE(catcher, nullptr);
    // Mono takes value type arguments by address, hence the pointer to the int.
    void* arguments[] = {&which};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(catcher, nullptr, arguments, &exception);
    // The managed method catches the exception itself, so one arriving here means it escaped the
    // script.
    EXPECT_EQ(exception, nullptr);
    return ManagedStringToStdString(reinterpret_cast<MonoString*>(result));
}
} // namespace

TEST(ScriptingExceptions, ARaiseReachesTheScriptAfterTheNativeFrameReleasedItsLocals)
{
    struct Case
    {
        RaiseCase which;
        std::string expected;
    };
    const Case cases[] = {
        {kArgument, "System.ArgumentException|bad 7"},
        {kNullReference, "System.NullReferenceException|"},
        {kSecurity, "System.Security.SecurityException|denied"},
        {kSystem, "System.InvalidOperationException|state off"},
        {kNone, "returned 42"},
    };
    for (const Case& c : cases)
    {
        gLocalDestroyed = false;
        EXPECT_EQ(CatchInScript(c.which), c.expected);
        EXPECT_TRUE(gLocalDestroyed) << c.expected;
    }
}

TEST(ScriptingExceptions, AnEngineExceptionsLongMessageArrivesCutToTheBufferLessItsTerminator)
{
    // Of the 6000 characters sent, 5119 arrive: a 5120 character buffer less one for the
    // terminator.
    const std::string expected = "MirunEngine.MirunException|" + std::string(5119, 'x');
    EXPECT_EQ(CatchInScript(kLongMirun), expected);
}

TEST(ScriptingExceptions, ARaiseOnAnAttachedWorkerThreadTakesTheSamePath)
{
    // A first pass on this thread sets up the runtime and registers the call before the worker
    // needs them.
    CatchInScript(kNone);
    std::string caught;
    gLocalDestroyed = false;
    std::thread worker([&caught] {
        // A thread must be attached before it runs managed code, and it detaches again before it
        // ends.
        AttachScriptingThread(mono_get_root_domain());
        caught = CatchInScript(kArgument);
        DetachScriptingThread();
    });
    // Joining first makes the worker's writes to the string and the flag visible here.
    worker.join();
    EXPECT_EQ(caught, "System.ArgumentException|bad 7");
    EXPECT_TRUE(gLocalDestroyed);
}

TEST(ScriptingExceptions, ARaiseOutsideAnInternalCallSurfacesAsTheNativeException)
{
    gLocalDestroyed = false;
    try
    {
        // With no managed caller, the raise stays a C++ exception that carries namespace, class
        // and message separately, and unwinding still destroys the local.
        RaiseFor(kArgument);
        FAIL() << "the raise returned";
    }
    catch (const ScriptingRaisedException& raised)
    {
        EXPECT_EQ(raised.GetNamespace(), "System");
        EXPECT_EQ(raised.GetClassName(), "ArgumentException");
        EXPECT_EQ(raised.GetMessage(), "bad 7");
    }
    EXPECT_TRUE(gLocalDestroyed);
}
