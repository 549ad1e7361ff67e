#pragma once
// A DSP unit: a built-in effect or a custom read callback, placed in a
// group's chain or played on a channel.

#include "External/audiokit/Handle.h"
#include "External/audiokit/Types.h"

namespace audiokit {

class DSP {
public:
    DSP() = default;
    explicit DSP(Handle handle) : handle_(handle) {}
    Handle handle() const { return handle_; }
    explicit operator bool() const { return handle_.index != 0; }
    bool operator==(const DSP&) const = default;

    // Detaches the unit from the chain it is in.
    Result remove();
    // A bypassed unit passes its input through.
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value);
    Result getType(int* type);
    Result setUserData(void* data);
    Result getUserData(void** data);
    // Returns once no callback of the unit runs, and none runs after.
    Result release();

private:
    Handle handle_;
};

}  // namespace audiokit
