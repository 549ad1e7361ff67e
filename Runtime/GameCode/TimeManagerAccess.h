#pragma once

// What the per-frame services read of the time manager: the current time
// (seconds since start), the frame count and the inverse of the step in
// force (the fixed step while fixed updates run, else the frame's). The player loop's time manager
// installs itself here; until then time stands at 0, the frame at 0 and the inverse step at 0.
class TimeManagerAccess
{
public:
    virtual ~TimeManagerAccess() = default;
    virtual double GetCurTime() const = 0;
    virtual int GetFrameCount() const = 0;
    virtual float GetInvDeltaTime() const = 0;
};

// Null restores the standing default.
void SetTimeManagerAccess(TimeManagerAccess* access);
const TimeManagerAccess& GetTimeManagerAccess();
