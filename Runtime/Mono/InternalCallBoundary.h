#pragma once

#include <type_traits>

#include "Runtime/Mono/ScriptingExceptions.h"

// Wraps a native internal call so that an exception raised inside it reaches
// the script only after every native frame of the call has unwound (and run
// its destructors): the wrapper catches the raise, leaves the managed
// exception pending and returns; the runtime throws it on return.
template <auto Function>
struct InternalCallBoundary;

template <typename Result, typename... Arguments, Result (*Function)(Arguments...)>
struct InternalCallBoundary<Function>
{
    static Result Call(Arguments... arguments)
    {
        try
        {
            return Function(arguments...);
        }
        catch (const ScriptingRaisedException& raised)
        {
            SetPendingScriptingException(raised);
        }
        // The runtime discards the result of a call with a pending exception.
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
};
