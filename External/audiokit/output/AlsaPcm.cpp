/*
 * Opens ALSA's "default" device and wraps it as a blocking playback or capture object. Both
 * factories go through openPcm, which opens and configures the handle, and then move that handle
 * into the object that reads or writes it. The handle has one owner at a time and closes with it,
 * so a failure halfway leaves nothing open.
 */
#include "External/audiokit/output/AlsaPcm.h"

#include <alsa/asoundlib.h>

namespace audiokit {
namespace {

constexpr unsigned kLatencyMicros = 100000;

// unique_ptr calls this only for a non-null handle, so a moved-from owner closes nothing.
struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

PcmHandle openPcm(snd_pcm_stream_t direction, int rate, int channels) {
    snd_pcm_t* raw = nullptr;
    if (snd_pcm_open(&raw, "default", direction, 0) < 0) return nullptr;
    // Ownership is taken before the parameters are set, so the early return below still closes the
    // device.
    PcmHandle pcm(raw);
    // ALSA's own resampling lets any rate through; the kit asks for its
    // mixer's rate and gets exactly that.
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1, kLatencyMicros) < 0)
        return nullptr;
    return pcm;
}

class AlsaOutput : public OutputDevice {
public:
    AlsaOutput(PcmHandle pcm, int rate, int channels) : pcm_(std::move(pcm)), rate_(rate), channels_(channels) {}
    std::string name() const override { return "alsa:default"; }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }

    bool write(const float* interleaved, int frames) override {
        while (frames > 0) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_.get(), interleaved, static_cast<snd_pcm_uframes_t>(frames));
            // A successful recovery, such as after an underrun, gives 0. Nothing is then
            // subtracted below and the loop offers the same frames again; only an error that can't
            // be recovered stays negative and ends the write.
            if (n < 0) n = snd_pcm_recover(pcm_.get(), static_cast<int>(n), 1);
            if (n < 0) return false;
            frames -= static_cast<int>(n);
            // ALSA counts frames but the pointer steps over floats: 300 stereo frames accepted
            // move it by 600.
            interleaved += n * channels_;
        }
        return true;
    }

private:
    PcmHandle pcm_;
    int rate_;
    int channels_;
};

class AlsaCapture : public CaptureSource {
public:
    AlsaCapture(PcmHandle pcm, int rate, int channels) : pcm_(std::move(pcm)), rate_(rate), channels_(channels) {}
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }

    int read(float* interleaved, int frames) override {
        snd_pcm_sframes_t n = snd_pcm_readi(pcm_.get(), interleaved, static_cast<snd_pcm_uframes_t>(frames));
        if (n < 0) n = snd_pcm_recover(pcm_.get(), static_cast<int>(n), 1);
        return n < 0 ? 0 : static_cast<int>(n);
    }

private:
    PcmHandle pcm_;
    int rate_;
    int channels_;
};

}  // namespace

std::unique_ptr<OutputDevice> OpenAlsaOutput(int rate, int channels) {
    PcmHandle pcm = openPcm(SND_PCM_STREAM_PLAYBACK, rate, channels);
    if (!pcm) return nullptr;
    return std::make_unique<AlsaOutput>(std::move(pcm), rate, channels);
}

std::unique_ptr<CaptureSource> OpenAlsaCapture(int rate, int channels) {
    PcmHandle pcm = openPcm(SND_PCM_STREAM_CAPTURE, rate, channels);
    if (!pcm) return nullptr;
    return std::make_unique<AlsaCapture>(std::move(pcm), rate, channels);
}

}  // namespace audiokit
