#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "Runtime/Mono/InternalCallBoundary.h"

// The native implementations of the managed API are registered by one driver,
// class by class in a fixed order. Each binding unit hands in the
// registration functions of its class; each function registers one call.

using InternalCallRegistration = void (*)();

struct InternalCallClass
{
    const char* name;   // "Namespace.Class"
    int internalCalls;  // how many calls the class's bindings register
};

// The managed classes with internal calls, in registration order.
std::span<const InternalCallClass> GetInternalCallClasses();

// The class's registration functions (replacing any given before); the span
// must outlive start-up. False for a class not in the table.
bool SetInternalCallRegistrations(const char* className, std::span<const InternalCallRegistration> registrations);

// Runs every class's registration functions once, in table order. After the
// root domain exists, before the first managed call reaches native code.
void RegisterAllInternalCalls();
// The names the last run of RegisterAllInternalCalls registered, in order,
// repeats kept: what the managed declarations are checked against.
const std::vector<std::string>& GetRegisteredInternalCallNames();

// What each registration function calls: "Namespace.Class::Method".
void RegisterInternalCall(const char* name, const void* function);

// The form the bindings use: registers the function behind the exception
// boundary, so its raises reach the script once its native frames unwound.
template <auto Function>
void RegisterInternalCall(const char* name)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(&InternalCallBoundary<Function>::Call));
}
