#pragma once
// Samples from outside (callbacks, locked writes, float files) must not
// spread garbage through the mix: non-finite values become silence, and
// denormals are flushed so feedback loops never crawl through them.

#include <cmath>
#include <cstddef>

namespace audiokit {

inline void sanitize(float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const float v = samples[i];
        if (!std::isfinite(v) || std::fabs(v) < 1e-30f) samples[i] = 0.0f;
    }
}

}  // namespace audiokit
