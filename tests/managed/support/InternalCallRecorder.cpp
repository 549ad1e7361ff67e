/*
 * Keeps the recorded calls and the scripted results in function-local statics behind one mutex. A
 * recording stub first appends its call, then looks up its result, taking the lock separately for
 * each.
 */
#include "tests/managed/support/InternalCallRecorder.h"

#include <map>
#include <mutex>
#include <utility>

#include "Runtime/Mono/ManagedStrings.h"

namespace
{
std::mutex& RecorderLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<RecordedCall>& Calls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

std::map<std::string, std::uint64_t>& Results()
{
    static std::map<std::string, std::uint64_t> results;
    return results;
}
} // namespace

std::vector<RecordedCall> TakeRecordedCalls()
{
    std::lock_guard<std::mutex> hold(RecorderLock());
    // Takes the list and leaves an empty one under a single lock, so a call arriving meanwhile
    // lands in the next take.
    return std::exchange(Calls(), {});
}

void ScriptRecordedResult(const std::string& name, std::uint64_t bits)
{
    std::lock_guard<std::mutex> hold(RecorderLock());
    Results()[name] = bits;
}

namespace InternalCallRecorderDetail
{
void Record(const char* name, std::vector<RecordedArgument> arguments)
{
    std::lock_guard<std::mutex> hold(RecorderLock());
    Calls().push_back({name, std::move(arguments)});
}

std::uint64_t ScriptedBits(const char* name)
{
    std::lock_guard<std::mutex> hold(RecorderLock());
    const auto found = Results().find(name);
    // Unscripted names give 0, which the stub copies out as null, false or 0.
    return found != Results().end() ? found->second : 0;
}

std::string StringText(MonoString* text)
{
    // Null and "" both give empty text; the recorded address tells them apart.
    return text != nullptr ? ManagedStringToStdString(text) : std::string();
}
} // namespace InternalCallRecorderDetail
