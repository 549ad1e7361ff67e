#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/support/managed/ManagedTestHarness.h"

// Recorded calls as text a test compares whole.

inline std::string Hex(std::uint64_t bits)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(bits));
    return text;
}

inline std::string FloatHex(float value)
{
    return Hex(FloatBits(value));
}

// Floats as the recorded text shows values passed by reference.
inline std::string FloatWords(std::initializer_list<float> values)
{
    std::string text;
    for (float value : values)
        text += (text.empty() ? "" : " ") + FloatHex(value);
    return "[" + text + "]";
}

// The objects a case runs on; recorded references show by these names.
struct Receivers
{
    MonoObject* first;
    MonoObject* second;
};

// "Method(arguments)", numbers by their bits in hex, strings quoted, values
// passed by reference by their bytes.
inline std::string DescribeRecordedCall(const RecordedCall& call, const Receivers& receivers)
{
    std::string text = call.name.substr(call.name.find("::") + 2) + "(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i)
    {
        const RecordedArgument& argument = call.arguments[i];
        text += i == 0 ? "" : ", ";
        switch (argument.kind)
        {
            case RecordedArgument::Kind::kNumber:
                text += Hex(argument.bits);
                break;
            case RecordedArgument::Kind::kString:
                text += argument.bits == 0 ? "null" : "\"" + argument.text + "\"";
                break;
            case RecordedArgument::Kind::kReference:
                text += argument.bits == 0                                                   ? "null"
                        : argument.bits == reinterpret_cast<std::uintptr_t>(receivers.first)  ? "first"
                        : argument.bits == reinterpret_cast<std::uintptr_t>(receivers.second) ? "second"
                                                                                               : "other";
                break;
            case RecordedArgument::Kind::kValueByReference:
                text += "[";
                for (std::size_t at = 0; at + 4 <= argument.bytes.size(); at += 4)
                {
                    std::uint32_t word = 0;
                    std::memcpy(&word, argument.bytes.data() + at, 4);
                    text += (at == 0 ? "" : " ") + Hex(word);
                }
                text += "]";
                break;
        }
    }
    return text + ")";
}

inline std::string DescribeRecordedCalls(const std::vector<RecordedCall>& calls, const Receivers& receivers)
{
    std::string text;
    for (const RecordedCall& call : calls)
        text += (text.empty() ? "" : "; ") + DescribeRecordedCall(call, receivers);
    return text;
}

// A managed engine object without a native side.
inline MonoObject* NewEngineObject(const char* className)
{
    return mono_object_new(mono_domain_get(), GetTestMonoManager().GetEngineClass(className));
}

// Runs a forwarding case on the receivers that are set (the first, or both)
// and describes what it passed on; a case that fails is reported by name.
inline std::string ForwardedOnReceivers(MonoClass* cases, const char* method, Receivers receivers)
{
    const std::string failure = receivers.second != nullptr
                                    ? RunManagedCase(cases, method, {receivers.first, receivers.second})
                                : receivers.first != nullptr ? RunManagedCase(cases, method, {receivers.first})
                                                             : RunManagedCase(cases, method);
    EXPECT_EQ(failure, "") << method;
    return DescribeRecordedCalls(TakeRecordedCalls(), receivers);
}

// How many dropped objects their finalizers released: the collector scans
// stacks conservatively, so a stale slot may keep the last one alive a while
// longer; none is ever released twice.
inline void ExpectDroppedReleased(int released, int dropped)
{
    EXPECT_GE(released, dropped - 1);
    EXPECT_LE(released, dropped);
}
