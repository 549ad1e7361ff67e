#pragma once

#include "Runtime/Input/TimeManager.h"

// A monotonic clock the test moves by hand. Sleeping moves it by the time
// asked for and is recorded; a stalled clock does not move while sleeping.
class ManualClock : public TimeManagerClock
{
public:
    double Now() override { return now; }
    void Sleep(double seconds) override
    {
        slept += seconds;
        if (!stalled)
            now += seconds;
    }

    double now = 100.0;
    double slept = 0.0;
    bool stalled = false;
};
