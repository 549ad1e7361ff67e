#pragma once

#include <string>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Misc/InstalledHooks.h"

// What scripts ask of the handheld itself: a movie over the whole screen and
// a vibration. The shell fills these; without it nothing plays or vibrates.
class HandheldHooks
{
public:
    virtual ~HandheldHooks() = default;
    // The engine does not wait for the movie: the player pauses while it plays.
    // True when the request was taken.
    virtual bool PlayFullScreenMovie(const std::string& /*path*/, const ColorRGBA32& /*backgroundColor*/,
                                     int /*controlMode*/, int /*scalingMode*/)
    {
        return false;
    }
    virtual void Vibrate() {}
};
