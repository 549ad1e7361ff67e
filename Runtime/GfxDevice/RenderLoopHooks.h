#pragma once

// What the devices ask of the render loops, which come with the cameras.
// Outside a loop nothing is cached across draws.
class RenderLoopHooks
{
public:
    virtual ~RenderLoopHooks() = default;
    // While on, a loop promises that a repeated texture combiner set and sheet
    // bind what they bound last time, so the ES 1.1 device may skip them.
    virtual bool IsRenderStateCachingOn() { return false; }
};
