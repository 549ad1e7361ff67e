#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// The audio manager's per-step and per-pass updates and its pause.
class AudioHooks
{
public:
    virtual ~AudioHooks() = default;
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void SetPause(bool) {}
};
