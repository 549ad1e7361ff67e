#pragma once

#include "External/physicskit/UserOutputStream.h"

// Benchmarks measure stepping, not the reports of a kit that warns.
class QuietOutput : public physicskit::UserOutputStream {
public:
    void reportError(physicskit::ErrorCode, const char*, const char*, int) override {}
    int reportAssertViolation(const char*, const char*, int) override { return 0; }
    void print(const char*) override {}
};
