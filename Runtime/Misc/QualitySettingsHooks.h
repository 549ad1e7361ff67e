#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// The current quality level's settings the frame driver and the host read.
class QualitySettingsHooks
{
public:
    virtual ~QualitySettingsHooks() = default;
    // 0 paces frames by the target frame rate alone.
    virtual int GetVSyncCount() { return 0; }
    virtual int GetAntiAliasing() { return 0; }
};
