/*
 * Supplies a hand-set clock that engine code reads through the time manager access point.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// The time and frame the tests set; installed while it lives.
class FakeTimeManager : public TimeManagerAccess
{
public:
    // Installing replaces the current access and destruction sets it to null instead of restoring
    // the former one, so only one clock should live at a time.
    FakeTimeManager() { SetTimeManagerAccess(this); }
    ~FakeTimeManager() override { SetTimeManagerAccess(nullptr); }
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    float GetInvDeltaTime() const override { return invDeltaTime; }

    double time = 0.0;
    int frame = 0;
    float invDeltaTime = 0.0f;
};

