#pragma once
// A circular delay line read at fractional delays, shared by echo, chorus and
// the reverb.

#include <algorithm>
#include <cmath>
#include <vector>

namespace audiokit {

class DelayLine {
public:
    void resize(std::size_t length) {
        if (buffer_.size() != length) {
            buffer_.assign(length, 0.0f);
            head_ = 0;
        }
    }
    std::size_t length() const { return buffer_.size(); }
    void push(float v) {
        buffer_[head_] = v;
        head_ = (head_ + 1) % buffer_.size();
    }
    // The sample pushed `delay` pushes ago (1 = the latest); delay in [1, length].
    float at(std::size_t delay) const { return buffer_[(head_ + buffer_.size() - delay) % buffer_.size()]; }
    float atFractional(float delay) const {
        const auto whole = static_cast<std::size_t>(delay);
        const float frac = delay - static_cast<float>(whole);
        const float a = at(std::max<std::size_t>(whole, 1));
        const float b = at(std::min(whole + 1, buffer_.size()));
        return a + (b - a) * frac;
    }

private:
    std::vector<float> buffer_;
    std::size_t head_ = 0;
};

}  // namespace audiokit
