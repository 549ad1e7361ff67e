#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"

#include <deque>
#include <memory>
#include <string>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/Device.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Console.h"

namespace
{
struct QueuedCallback
{
    const char* methodName;
    int argument;
};

struct CallbackQueue
{
    std::mutex mutex;
    std::deque<QueuedCallback> entries;
};

CallbackQueue& GetCallbackQueue()
{
    static CallbackQueue queue;
    return queue;
}

// Made when the unit starts, as the queue must exist before any handler runs.
const bool kQueueMade = (GetCallbackQueue(), true);

std::recursive_mutex& ScriptRunsMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}
} // namespace

bool GameCenterSystemVersionAtLeast(const char* version)
{
    return foundation::compare(ui::Device::current().systemVersion, version, foundation::StringOptions::Numeric) !=
           foundation::ComparisonResult::Ascending;
}

namespace
{
// Lives for the whole process: completion threads may still reach it at exit.
std::unique_ptr<GameCenterSupport>& SupportRecord()
{
    static auto* record = new std::unique_ptr<GameCenterSupport>;
    return *record;
}
} // namespace

GameCenterSupport& GetGameCenterSupport()
{
    static std::mutex making;
    std::lock_guard<std::mutex> lock(making);
    std::unique_ptr<GameCenterSupport>& record = SupportRecord();
    if (record == nullptr)
    {
        record = std::make_unique<GameCenterSupport>();
        record->domain = mono_domain_get();
        record->supported = foundation::classNamed("GKLocalPlayer") && GameCenterSystemVersionAtLeast("4.1");
        if (!record->supported)
            ConsolePrintf("Warning, GameCenter is not supported on this device\n");
    }
    return *record;
}

void ForgetGameCenterSupport()
{
    SupportRecord().reset();
}

void QueueGameCenterCallback(const char* methodName, int argument)
{
    CallbackQueue& queue = GetCallbackQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.entries.push_back({methodName, argument});
}

void DispatchOneGameCenterCallback()
{
    CallbackQueue& queue = GetCallbackQueue();
    QueuedCallback oldest;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.entries.empty())
            return;
        oldest = queue.entries.front();
        queue.entries.pop_front();
    }
    // Called after the lock is let go: a script that asks for more game centre
    // work from here would otherwise wait for itself.
    if (oldest.argument == kGameCenterNoArgument)
        CallGameCenterPlatform(oldest.methodName, nullptr);
    else
        CallGameCenterPlatform(oldest.methodName, oldest.argument);
}

bool AttachScriptThreadIfNotMain(bool& attachedOrMain)
{
    if (Thread::CurrentThreadIsMainThread())
    {
        attachedOrMain = true;
        return false;
    }
    attachedOrMain = AttachScriptingThread(GetGameCenterSupport().domain) != 0;
    return attachedOrMain;
}

void RunGameCenterScripts(const std::function<void()>& calls)
{
    std::lock_guard<std::recursive_mutex> lock(ScriptRunsMutex());
    bool mayCall = false;
    const bool attached = AttachScriptThreadIfNotMain(mayCall);
    if (mayCall)
        calls();
    if (attached)
        DetachScriptingThread();
}

void CallGameCenterPlatform(const char* methodName, void** params)
{
    RunGameCenterScripts([methodName, params] {
        CallStaticMethodByNameLogged(GetCommonScriptingClass(kCommonGameCenterPlatform), methodName, params);
    });
}

void CallGameCenterPlatform(const char* methodName, int argument)
{
    void* params[] = {&argument};
    CallGameCenterPlatform(methodName, params);
}
