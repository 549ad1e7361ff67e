#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/MonoIncludes.h"

// Stands in for the native side of internal calls, so a test sees exactly
// what a managed member passes on: each recorded call keeps its arguments bit
// for bit and returns the result the test scripted (zero bits by default).
// Calls may arrive from any thread (finalizers call in from the collector's).

struct RecordedArgument
{
    enum class Kind
    {
        kNumber,
        kReference,
        kString,
        kValueByReference
    };
    Kind kind = Kind::kNumber;
    // Numbers by their bits (a float's 32 bits, a bool's byte), managed
    // objects, strings and arrays by their address.
    std::uint64_t bits = 0;
    // The characters of a non-null string.
    std::string text;
    // The bytes of a value passed by reference.
    std::vector<std::uint8_t> bytes;
};

struct RecordedCall
{
    std::string name;
    std::vector<RecordedArgument> arguments;
};

// The calls recorded since the last take, in order.
std::vector<RecordedCall> TakeRecordedCalls();

// The result the named call returns from now on; scripted objects must be
// kept alive by the test.
void ScriptRecordedResult(const std::string& name, std::uint64_t bits);
template <class T>
void ScriptRecordedResult(const std::string& name, T value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    ScriptRecordedResult(name, bits);
}

// The bits of a float as recorded, for comparisons that tell 0.3f from 0.3.
inline std::uint64_t FloatBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

namespace InternalCallRecorderDetail
{
void Record(const char* name, std::vector<RecordedArgument> arguments);
std::uint64_t ScriptedBits(const char* name);

template <class T>
constexpr bool kIsManagedReference =
    std::is_same_v<T, MonoObject*> || std::is_same_v<T, MonoString*> || std::is_same_v<T, MonoArray*> ||
    std::is_same_v<T, MonoReflectionType*>;

std::string StringText(MonoString* text);

template <class T>
RecordedArgument Keep(T value)
{
    RecordedArgument kept;
    if constexpr (kIsManagedReference<T>)
    {
        kept.kind = RecordedArgument::Kind::kReference;
        kept.bits = reinterpret_cast<std::uintptr_t>(value);
        if constexpr (std::is_same_v<T, MonoString*>)
        {
            kept.kind = RecordedArgument::Kind::kString;
            kept.text = StringText(value);
        }
    }
    else if constexpr (std::is_pointer_v<T>)
    {
        // A value passed by reference: what it held when the call arrived.
        kept.kind = RecordedArgument::Kind::kValueByReference;
        kept.bits = reinterpret_cast<std::uintptr_t>(value);
        const auto* first = reinterpret_cast<const std::uint8_t*>(value);
        kept.bytes.assign(first, first + sizeof(std::remove_pointer_t<T>));
    }
    else
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(kept.bits));
        std::memcpy(&kept.bits, &value, sizeof(T));
    }
    return kept;
}

template <InternalCallName Name, class Signature>
struct Recorder;

template <InternalCallName Name, class Result, class... Arguments>
struct Recorder<Name, Result(Arguments...)>
{
    static Result Call(Arguments... arguments)
    {
        Record(Name.text, {Keep(arguments)...});
        if constexpr (!std::is_void_v<Result>)
        {
            Result result {};
            const std::uint64_t bits = ScriptedBits(Name.text);
            std::memcpy(&result, &bits, std::min(sizeof(Result), sizeof(bits)));
            return result;
        }
    }
};
} // namespace InternalCallRecorderDetail

// Makes the named internal call record instead of acting, from its next
// first use on: register before the managed member is first called. The
// signature is the native one: the receiver first for instance members,
// MonoBoolean for bool, int for enumerations, a pointer for by-reference
// values.
template <InternalCallName Name, class Signature>
void RecordInternalCall()
{
    RegisterInternalCall(Name.text,
                         reinterpret_cast<const void*>(&InternalCallRecorderDetail::Recorder<Name, Signature>::Call));
}
