/*
 * Generates binding functions from pointers to engine getters and setters, so that a property
 * needs only one line in a registration table. The member's type is taken apart to find its result
 * or argument, which decides the type that crosses to scripts; the generated function then
 * converts the receiver and calls the member. The macros at the end instantiate these functions
 * and pair them with their managed names.
 */
#pragma once

#include <type_traits>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"

// The mechanical rule of most component bindings: convert the receiver (a dead
// one raises NullReferenceException), then read the engine's value or hand
// the argument to the engine's setter, unchecked. Bools cross as MonoBoolean,
// records through the reference in their managed layout.
namespace ReceiverBindingHelpers
{
template <class> struct MemberTraits;
// References and const are stripped, so a getter returning a const Vector3f& yields Vector3f,
// which can be returned by value or written through a pointer.
template <class Class, class Result, class... Arguments>
struct MemberTraits<Result (Class::*)(Arguments...) const>
{
    using ResultType = std::remove_cvref_t<Result>;
};
// Constness is part of a member pointer's type, so getters not marked const need this match of
// their own.
template <class Class, class Result>
struct MemberTraits<Result (Class::*)()>
{
    using ResultType = std::remove_cvref_t<Result>;
};
// Matches setters with exactly one parameter; whatever they return is ignored.
template <class Class, class Result, class Argument>
struct MemberTraits<Result (Class::*)(Argument)>
{
    using ArgumentType = std::remove_cvref_t<Argument>;
};

// Only bool changes its type on the way; the rest cross as themselves.
template <class T>
using ManagedForm = std::conditional_t<std::is_same_v<T, bool>, MonoBoolean, T>;

template <class Native>
Native& Receiver(MonoObject* self)
{
    return RequireNative(ManagedToNative<Native>(self));
}

template <class Native, auto Getter>
ManagedForm<typename MemberTraits<decltype(Getter)>::ResultType> GetValue(MonoObject* self)
{
    return (Receiver<Native>(self).*Getter)();
}

template <class Native, auto Setter>
void SetValue(MonoObject* self, ManagedForm<typename MemberTraits<decltype(Setter)>::ArgumentType> value)
{
    using Value = typename MemberTraits<decltype(Setter)>::ArgumentType;
    // Any nonzero byte counts as true, so 1 and 2 both hand the setter true.
    if constexpr (std::is_same_v<Value, bool>)
        (Receiver<Native>(self).*Setter)(value != 0);
    else
        (Receiver<Native>(self).*Setter)(value);
}

// A dead receiver raises before the assignment, leaving the script's record as it was.
template <class Native, auto Getter>
void GetRecord(MonoObject* self, typename MemberTraits<decltype(Getter)>::ResultType* out)
{
    *out = (Receiver<Native>(self).*Getter)();
}

template <class Native, auto Setter>
void SetRecord(MonoObject* self, const typename MemberTraits<decltype(Setter)>::ArgumentType* value)
{
    (Receiver<Native>(self).*Setter)(*value);
}

using ::InstanceIDOfManaged;
} // namespace ReceiverBindingHelpers

// Registration entries for a property of managed class Class on native class
// Native: get_/set_ for single values, INTERNAL_get_/INTERNAL_set_ for records.
#define RECEIVER_VALUE_GETTER(Class, Native, name, Getter)                                                        \
    RegisterBinding<"MirunEngine." #Class "::get_" #name, &ReceiverBindingHelpers::GetValue<Native, &Native::Getter>>
// Expands to two entries separated by a comma, so it belongs inside a table's initializer. With
// ParticleSystem and loop it registers MirunEngine.ParticleSystem::get_loop and
// MirunEngine.ParticleSystem::set_loop.
#define RECEIVER_VALUE_PROPERTY(Class, Native, name, Getter, Setter)                                              \
    RECEIVER_VALUE_GETTER(Class, Native, name, Getter),                                                           \
        RegisterBinding<"MirunEngine." #Class "::set_" #name,                                                   \
                        &ReceiverBindingHelpers::SetValue<Native, &Native::Setter>>
#define RECEIVER_RECORD_GETTER(Class, Native, name, Getter)                                                       \
    RegisterBinding<"MirunEngine." #Class "::INTERNAL_get_" #name,                                              \
                    &ReceiverBindingHelpers::GetRecord<Native, &Native::Getter>>
#define RECEIVER_RECORD_PROPERTY(Class, Native, name, Getter, Setter)                                             \
    RECEIVER_RECORD_GETTER(Class, Native, name, Getter),                                                          \
        RegisterBinding<"MirunEngine." #Class "::INTERNAL_set_" #name,                                          \
                        &ReceiverBindingHelpers::SetRecord<Native, &Native::Setter>>
