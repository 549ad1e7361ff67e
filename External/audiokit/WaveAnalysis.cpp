/*
 * Reads the latest samples of a WaveTap, as a plain waveform or as a magnitude spectrum. Both
 * paths fetch through fillLatest, which gives silence when the tap cannot fill a valid channel.
 * The spectrum path windows twice as many samples as bins, transforms them in place and scales the
 * lower half.
 */
#include "External/audiokit/WaveAnalysis.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace audiokit {
namespace {

// Works in place and needs a power-of-two size.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Reorders by bit-reversed index, j being i reversed: with n = 8, i = 1 pairs with j = 4.
    // Testing i < j swaps each pair once instead of undoing it.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// x runs from 0 to 1 inclusive, so n must be at least 2; the caller's smallest is 128.
double windowAt(int window, std::size_t i, std::size_t n) {
    const double x = static_cast<double>(i) / static_cast<double>(n - 1);
    const double pi2 = 2.0 * std::numbers::pi;
    switch (window) {
        case 1: return 1.0 - std::fabs(2.0 * x - 1.0);
        case 2: return 0.54 - 0.46 * std::cos(pi2 * x);
        case 3: return 0.5 - 0.5 * std::cos(pi2 * x);
        case 4: return 0.42 - 0.5 * std::cos(pi2 * x) + 0.08 * std::cos(2 * pi2 * x);
        case 5:
            return 0.35875 - 0.48829 * std::cos(pi2 * x) + 0.14128 * std::cos(2 * pi2 * x) -
                   0.01168 * std::cos(3 * pi2 * x);
        default: return 1.0;
    }
}

bool fillLatest(const WaveTap& tap, int channels, float* out, int count, int channel) {
    if (tap.latest(out, static_cast<std::size_t>(count), channel)) return true;
    if (channel < 0 || channel >= channels) return false;
    std::fill(out, out + count, 0.0f);  // nothing played through it yet
    return true;
}

}  // namespace

Result readWaveData(const WaveTap& tap, int channels, float* out, int count, int channel) {
    if (!out || count < 1 || count > static_cast<int>(WaveTap::kFrames)) return ErrInvalidParameter;
    return fillLatest(tap, channels, out, count, channel) ? Ok : ErrInvalidParameter;
}

Result readMagnitudeBins(const WaveTap& tap, int channels, float* out, int count, int channel, int window) {
    if (!out || count < 64 || count > 8192 || (count & (count - 1)) != 0 || window < 0 || window > 5)
        return ErrInvalidParameter;
    const std::size_t n = static_cast<std::size_t>(count) * 2;
    std::vector<float> samples(n);
    if (!fillLatest(tap, channels, samples.data(), static_cast<int>(n), channel)) return ErrInvalidParameter;
    std::vector<std::complex<double>> bins(n);
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = windowAt(window, i, n);
        windowSum += w;
        bins[i] = samples[i] * w;
    }
    fft(bins);
    // A real sine splits evenly between its bin and a mirror in the unused upper half, hence the
    // 2; dividing by windowSum cancels the window's gain. For amplitude 1 centred on a bin, with
    // window 0 and n = 128, that is 2 * 64 / 128 = 1.
    for (int i = 0; i < count; ++i) out[i] = static_cast<float>(2.0 * std::abs(bins[static_cast<std::size_t>(i)]) / windowSum);
    return Ok;
}

}  // namespace audiokit
