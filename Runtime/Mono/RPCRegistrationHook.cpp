/*
 * Keeps one replaceable callback and passes it the method names MonoScript announces while
 * resolving a class.
 */
#include "Runtime/Mono/RPCRegistrationHook.h"

namespace
{
RPCRegistrationFunction gRPCRegistrationHook = nullptr;
} // namespace

void SetRPCRegistrationHook(RPCRegistrationFunction hook)
{
    gRPCRegistrationHook = hook;
}

void RegisterRPCMethod(const char* methodName)
{
    if (gRPCRegistrationHook != nullptr)
        gRPCRegistrationHook(methodName);
}
