#pragma once
// Where mixed audio finally goes: a sound card or the null sink. A device takes
// interleaved float frames at its own rate and channel count; write() blocks
// for as long as the device needs to play them, which is what paces the
// output thread.

#include <string>

namespace audiokit {

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    virtual std::string name() const = 0;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    // False when the device failed for good (unplugged, closed).
    virtual bool write(const float* interleaved, int frames) = 0;
};

// Recorded sound coming in: a microphone, or a file standing in for one.
class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    // Fills up to `frames` interleaved frames and answers how many it gave;
    // 0 means the source has ended.
    virtual int read(float* interleaved, int frames) = 0;
};

}  // namespace audiokit
