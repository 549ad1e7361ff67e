#pragma once

#include "External/physicskit/UserOutputStream.h"

// Forwards the physics kit's reports to the engine log, keeping the kit's
// own file and line on errors and assertions.
class ErrorStream final : public physicskit::UserOutputStream
{
public:
    // The kit's code for a message it raises on every step of some valid
    // scenes; it says nothing a user can act on.
    static constexpr int kSilencedErrorCode = 206;

    void reportError(physicskit::ErrorCode code, const char* message, const char* file, int line) override;
    // Logged as an assertion; the kit is always told to carry on.
    int reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;
};
