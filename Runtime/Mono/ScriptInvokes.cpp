/*
 * Runs script methods by name after a delay by wrapping the delayed-call manager. ScheduleInvoke
 * queues InvokeMethodByName with a private copy of the name as its data, and the callback finds
 * the method only when the call comes due. Queries and cancels pick out calls by behaviour,
 * callback and, where a name is given, SameMethodName. Without a manager they do nothing or answer
 * false.
 */
#include "Runtime/Mono/ScriptInvokes.h"

#include <cstring>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"

namespace
{
// The fixed-update and frame passes both run invokes.
constexpr int kInvokeModes = 3;
constexpr float kSmallestRepeatRate = 0.00001f;

// Has to stay the array form of delete, to match the new char[] in ScheduleInvoke.
void FreeMethodName(void* methodName)
{
    delete[] static_cast<char*>(methodName);
}

bool SameMethodName(void* callName, void* methodName)
{
    return std::strcmp(static_cast<const char*>(callName), static_cast<const char*>(methodName)) == 0;
}

// A null match function asks about any invoke of the behaviour. The const_cast only fits the
// manager's void* parameter; SameMethodName just reads the name.
bool IsInvokeNamed(MonoBehaviour& behaviour, DelayedCallMatchFunction match, const char* methodName)
{
    DelayedCallManager* delayed = GetDelayedCallManager();
    return delayed != nullptr && delayed->HasDelayedCall(PPtr<Object>(&behaviour), InvokeMethodByName, match,
                                                         const_cast<char*>(methodName));
}

void CancelInvokesNamed(MonoBehaviour& behaviour, DelayedCallMatchFunction match, const char* methodName)
{
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(PPtr<Object>(&behaviour), InvokeMethodByName, match, const_cast<char*>(methodName));
}
} // namespace

void ScheduleInvoke(MonoBehaviour& behaviour, const char* methodName, float delay, float repeatRate)
{
    // Written as a negated comparison so that NaN is refused along with negative rates. 0 passes
    // as a single call, 0.5 passes, 0.00001 itself does not.
    if (repeatRate != 0.0f && !(repeatRate > kSmallestRepeatRate))
        RaiseMirunException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr || methodName == nullptr)
        return;
    // The caller's string may be gone when the call comes due, so the queued call owns this copy,
    // terminator included, and FreeMethodName releases it.
    const std::size_t length = std::strlen(methodName);
    char* copy = new char[length + 1];
    std::memcpy(copy, methodName, length + 1);
    delayed->CallDelayed(InvokeMethodByName, PPtr<Object>(&behaviour), delay, copy, repeatRate, FreeMethodName,
                         kInvokeModes);
}

void InvokeMethodByName(Object* object, void* methodName)
{
    auto* behaviour = DynamicCast<MonoBehaviour>(object);
    // A behaviour can be without a managed instance, and then there is nothing to call the method
    // on.
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return;
    behaviour->CallMethodLogged(
        FindParameterlessInstanceMethod(mono_object_get_class(instance), static_cast<const char*>(methodName)));
}

bool IsInvokingAny(MonoBehaviour& behaviour)
{
    return IsInvokeNamed(behaviour, nullptr, nullptr);
}

void CancelAllInvokes(MonoBehaviour& behaviour)
{
    CancelInvokesNamed(behaviour, nullptr, nullptr);
}

bool IsInvoking(MonoBehaviour& behaviour, const char* methodName)
{
    // The null check keeps strcmp in SameMethodName from being given a null name.
    return methodName != nullptr && IsInvokeNamed(behaviour, SameMethodName, methodName);
}

void CancelInvoke(MonoBehaviour& behaviour, const char* methodName)
{
    // A null name cancels nothing; cancelling everything goes through CancelAllInvokes.
    if (methodName != nullptr)
        CancelInvokesNamed(behaviour, SameMethodName, methodName);
}
