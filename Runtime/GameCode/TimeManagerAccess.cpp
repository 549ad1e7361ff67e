/*
 * Lets time be read before a clock is installed, by answering from a fallback that stands still.
 */
#include "Runtime/GameCode/TimeManagerAccess.h"

namespace
{
class StandingTime : public TimeManagerAccess
{
public:
    double GetCurTime() const override { return 0.0; }
    int GetFrameCount() const override { return 0; }
    // With no step to invert, 0 keeps rates multiplied by it at zero.
    float GetInvDeltaTime() const override { return 0.0f; }
};

StandingTime gStandingTime;
TimeManagerAccess* gTimeManagerAccess = &gStandingTime;
} // namespace

void SetTimeManagerAccess(TimeManagerAccess* access)
{
    gTimeManagerAccess = access != nullptr ? access : &gStandingTime;
}

const TimeManagerAccess& GetTimeManagerAccess()
{
    return *gTimeManagerAccess;
}
