#pragma once

namespace physicskit {

// Result codes the kit passes with an error report.
enum class ErrorCode : int {
    InvalidParameter = 1,
    InvalidOperation = 2,
    OutOfMemory = 3,
    InternalError = 4,
    BadCookedData = 5,
};

// Where the kit's errors go: every refused call reports here before returning.
class UserOutputStream {
public:
    virtual ~UserOutputStream() = default;
    virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
    // Returns 0 to carry on.
    virtual int reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

}  // namespace physicskit
