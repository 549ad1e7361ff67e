#pragma once
// A 3D reverb: heard in full while the listener is within its minimum
// distance, fading to nothing at its maximum.

#include "External/audiokit/Handle.h"
#include "External/audiokit/Types.h"

namespace audiokit {

class Reverb {
public:
    Reverb() = default;
    explicit Reverb(Handle handle) : handle_(handle) {}
    Handle handle() const { return handle_; }
    explicit operator bool() const { return handle_.index != 0; }

    Result setActive(bool active);
    Result getActive(bool* active);
    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result get3DAttributes(Vector* position, float* minDistance, float* maxDistance);
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties);
    Result release();

private:
    Handle handle_;
};

}  // namespace audiokit
