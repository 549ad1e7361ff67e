#pragma once

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingRuntimeCalls.h"

// Puts a recorder in the managed runtime's place for the life of the object:
// every start-up and shutdown call becomes one line of calls().
class RuntimeCallRecorder
{
public:
    explicit RuntimeCallRecorder(bool createsRootDomain = true);
    ~RuntimeCallRecorder();
    RuntimeCallRecorder(const RuntimeCallRecorder&) = delete;
    RuntimeCallRecorder& operator=(const RuntimeCallRecorder&) = delete;

    const std::vector<std::string>& calls() const;
    bool Recorded(const std::string& call) const;
};
