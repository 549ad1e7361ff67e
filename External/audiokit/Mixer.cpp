/*
 * Turns playing channels into interleaved float output, one fixed-length block at a time.
 * pullFrames serves its caller from core.pending and asks mixBlock for another block once that is
 * used up. Within a block the order matters: buffers are cleared, channels add themselves to their
 * group and to the reverb send, the reverb joins the master, and groups are then folded from the
 * leaves upward. core.clock counts the frames mixed so far and moves only after all of this. No
 * function here takes core.mutex itself.
 */
#include "External/audiokit/Mixer.h"

#include "External/audiokit/DSP.h"
#include "External/audiokit/Recorder.h"
#include "External/audiokit/Sanitize.h"
#include "External/audiokit/Spatial.h"
#include "External/audiokit/StreamFeeder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiokit {
namespace {

// Moves queued stream frames into the channel's window until it holds
// `framesNeeded`, or the queue runs dry (the stream then stalls in silence).
void takeQueued(SoundState& sound, ChannelState& channel, std::size_t framesNeeded) {
    const auto channels = static_cast<std::size_t>(sound.channels);
    const std::size_t have = channel.streamBuffer.size() / channels;
    if (have >= framesNeeded) return;
    // Counted in whole frames and only then turned into samples, so a frame is not split between
    // queue and window. With 3 frames held, 10 needed and 5 queued, it takes min(7, 5) = 5.
    const std::size_t take = std::min(framesNeeded - have, sound.queued.size() / channels) * channels;
    channel.streamBuffer.insert(channel.streamBuffer.end(), sound.queued.begin(),
                                sound.queued.begin() + static_cast<std::ptrdiff_t>(take));
    sound.queued.erase(sound.queued.begin(), sound.queued.begin() + static_cast<std::ptrdiff_t>(take));
}

// Decodes a compressed sample's channel until its window holds `framesNeeded`.
void decodeAhead(ChannelState& channel, std::size_t framesNeeded, bool loop) {
    const auto channels = static_cast<std::size_t>(channel.sound->channels);
    // One restart per call: a looping source that yields nothing even after starting over ends
    // instead of spinning here.
    bool restarted = false;
    while (channel.streamBuffer.size() / channels < framesNeeded && !channel.decodeEnded) {
        const std::size_t want = framesNeeded - channel.streamBuffer.size() / channels;
        const Result r = channel.decoder->read(want, channel.streamBuffer);
        if (r == ErrNotReady) break;
        if (r != ErrEndOfFile) continue;
        if (loop && !restarted && channel.decoder->restart() == Ok) restarted = true;
        else channel.decodeEnded = true;
    }
}

// What one channel offers resample for this block. count is in frames, and endless makes running
// out a stall, so the channel stays alive. channels may be fewer than the data holds.
struct Source {
    const float* frames = nullptr;
    std::uint64_t count = 0;
    int channels = 1;
    bool loop = false;
    bool endless = false;
};

struct Resampling {
    const Source& source;
    int stride;         // samples per source frame
    double step;        // source frames per output frame
    float volume;
    float gain;         // the 3D gain at the block's start
    float gainStep;     // its change per frame, ramping to the target
    const PanGains& pan;
};

// Linear-interpolating resampler. `Channels` 1 or 2 into a stereo (or wider)
// output place the source with the pan gains; 0 sums any source into a mono
// output. Answers whether the source ended.
template <int Channels, bool Stereo>
bool resample(const Resampling& r, double& pos, float* out, int frames, int outChannels) {
    const Source& src = r.source;
    const int channels = Channels ? Channels : src.channels;
    float gain = r.gain;
    for (int f = 0; f < frames; ++f, out += outChannels) {
        // Past the end, the rest of the output keeps what it already held. A loop takes the
        // remainder instead of zero to keep the fractional phase: position 4.5 in a 4-frame loop
        // resumes at 0.5.
        if (pos >= static_cast<double>(src.count)) {
            if (!src.loop || src.count == 0) return !src.endless;
            pos = std::fmod(pos, static_cast<double>(src.count));
        }
        const auto i = static_cast<std::uint64_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i));
        std::uint64_t next = i + 1;
        // The last frame has no right neighbour: a loop blends it into frame 0, otherwise it
        // blends with itself. In a 4-frame loop, position 3.25 gives 0.75 of frame 3 plus 0.25 of
        // frame 0.
        if (next >= src.count) next = src.loop ? 0 : i;
        // Stepped before use, so the last frame of a full run reaches the target gain.
        gain += r.gainStep;
        const float g = r.volume * gain;
        const float* a = src.frames + i * static_cast<std::uint64_t>(r.stride);
        const float* b = src.frames + next * static_cast<std::uint64_t>(r.stride);
        for (int c = 0; c < channels; ++c) {
            const float v = g * (a[c] + (b[c] - a[c]) * frac);
            if (Stereo) {
                out[0] += r.pan.left[c] * v;
                out[1] += r.pan.right[c] * v;
            } else {
                out[0] += v;
            }
        }
        pos += r.step;
    }
    return false;
}

// Mixes one channel into `out` (outputChannels wide). False when it ended.
bool mixChannel(SystemCore& core, ChannelState& channel, int blockFrames) {
    const std::uint64_t blockEnd = core.clock + static_cast<std::uint64_t>(blockFrames);
    if (channel.paused || channel.startClock >= blockEnd) return true;
    if (channel.is3D() && !channel.gainKnown) return true;
    // A start inside the block is honoured to the frame: with the clock at 1024, a block of 1024
    // and a start at 1100, offset is 76 and 948 frames are mixed.
    const int offset = channel.startClock > core.clock ? static_cast<int>(channel.startClock - core.clock) : 0;
    const int frames = blockFrames - offset;
    const int outChannels = core.outputChannels;

    Source source;
    float frequency = channel.frequency;
    if (channel.source) {
        // A played DSP unit generates at the mixer's rate from silence.
        DspState& dsp = *channel.source;
        const int channels = dsp.description.channels > 0 ? dsp.description.channels : outChannels;
        // Zeroed first, so a bypassed unit or one without a read callback plays as silence.
        dsp.scratch.assign(static_cast<std::size_t>(frames * channels), 0.0f);
        std::vector<float> silence(dsp.scratch.size(), 0.0f);
        if (!dsp.bypass && dsp.description.read)
            dsp.description.read(DSP(dsp.self), dsp.description.userData, silence.data(), dsp.scratch.data(),
                                 static_cast<unsigned>(frames), channels, channels);
        sanitize(dsp.scratch.data(), dsp.scratch.size());
        source = {dsp.scratch.data(), static_cast<std::uint64_t>(frames), std::min(channels, 2), false, false};
        frequency = static_cast<float>(core.rate);
        channel.position = 0.0;
        if (channels > 2) source.channels = 2;  // extra channels of a generator are not placed
    } else {
        SoundState& sound = *channel.sound;
        source.channels = std::min(sound.channels, 2);
        source.loop = (channel.mode & mode::LoopNormal) && !(channel.mode & mode::LoopOff);
        if (sound.pulled()) {
            const double step = frequency / core.rate;
            // The two extra frames stand for the truncated fraction and interpolation's right
            // neighbour. From position 0.5 at step 1.5, 4 output frames reach 6.5, cut to 6, so 8
            // are asked for; the last read blends frames 5 and 6.
            takeQueued(sound, channel, static_cast<std::size_t>(channel.position + step * frames) + 2);
            source.frames = channel.streamBuffer.data();
            source.count = channel.streamBuffer.size() / static_cast<std::size_t>(sound.channels);
            source.endless = !(sound.streamEnded && sound.queued.empty());
        } else if (sound.compressed()) {
            const double step = frequency / core.rate;
            decodeAhead(channel, static_cast<std::size_t>(channel.position + step * frames) + 2, source.loop);
            source.frames = channel.streamBuffer.data();
            source.count = channel.streamBuffer.size() / static_cast<std::size_t>(sound.channels);
            source.endless = !channel.decodeEnded;
            source.loop = false;  // the decoder loops by starting over
        } else {
            source.frames = sound.pcm.data();
            source.count = sound.frames;
        }
        if (sound.channels > 2) source.channels = 2;
    }
    if (channel.is3D()) frequency = dopplerFrequency(core, channel, frequency);
    const double step = frequency / core.rate;
    // The stride is the data's full width although at most two channels are read: a 6-channel
    // sound advances 6 samples per frame while only samples 0 and 1 are heard.
    const int stride = channel.source ? (channel.source->description.channels > 0 ? channel.source->description.channels
                                                                                   : outChannels)
                                      : channel.sound->channels;

    PanGains gains = pan2D(channel.pan, source.channels);
    if (channel.is3D()) {
        const PanGains g3 = pan3DGains(core, channel, source.channels);
        const float level = channel.panLevel3D;
        for (int c = 0; c < 2; ++c) {
            gains.left[c] = (1.0f - level) * gains.left[c] + level * g3.left[c];
            gains.right[c] = (1.0f - level) * gains.right[c] + level * g3.right[c];
        }
    }
    // Mute only zeroes the volume, so a muted channel keeps advancing and can still end.
    const float volume = channel.mute ? 0.0f : channel.volume;
    const float startGain = channel.is3D() ? channel.gain3D : 1.0f;
    const float endGain = channel.is3D() ? channel.targetGain3D : 1.0f;

    // A channel someone listens to, or that feeds the reverb, is mixed apart
    // first; the others go straight into their group.
    GroupState& group = *channel.group;
    const bool feedsReverb = channel.is3D() && !core.reverbs.empty();
    const bool apart = channel.tap || feedsReverb;
    // Cleared for the whole block, not just from offset, so the tap records silence before a late
    // start instead of an earlier channel's samples.
    if (apart) core.channelScratch.assign(static_cast<std::size_t>(blockFrames * outChannels), 0.0f);
    float* dst = apart ? core.channelScratch.data() : group.buffer.data();
    Resampling r{source, stride, step, volume, startGain, (endGain - startGain) / static_cast<float>(frames), gains};
    bool ended = false;
    double pos = channel.position;
    float* first = dst + static_cast<std::size_t>(offset) * outChannels;
    if (outChannels >= 2 && source.channels == 1) ended = resample<1, true>(r, pos, first, frames, outChannels);
    else if (outChannels >= 2) ended = resample<2, true>(r, pos, first, frames, outChannels);
    else ended = resample<0, false>(r, pos, first, frames, outChannels);
    if (channel.windowed()) {
        // Drop what was consumed of the window.
        const auto consumed = static_cast<std::size_t>(pos);
        const auto channels = static_cast<std::size_t>(channel.sound->channels);
        // Dropping whole frames and keeping the fraction holds the phase across blocks: position
        // 5.5 drops 5 and leaves 0.5. A large step can overshoot; at 9.5 in an 8-frame window, 8
        // go and the remaining 1.5 carries into later frames.
        const std::size_t drop = std::min(consumed, channel.streamBuffer.size() / channels);
        channel.streamBuffer.erase(channel.streamBuffer.begin(),
                                   channel.streamBuffer.begin() + static_cast<std::ptrdiff_t>(drop * channels));
        pos -= static_cast<double>(drop);
    }
    channel.position = pos;
    channel.gain3D = endGain;
    if (!apart) return !ended;
    if (channel.tap) channel.tap->record(dst, static_cast<std::size_t>(blockFrames), outChannels);
    for (std::size_t s = 0; s < core.channelScratch.size(); ++s) group.buffer[s] += dst[s];
    if (feedsReverb) {
        // The send is mono, the average of the output channels, taken after the channel's volume
        // and pan but before its group's chain and volume.
        for (int f = 0; f < blockFrames; ++f) {
            float sum = 0.0f;
            for (int c = 0; c < outChannels; ++c) sum += dst[f * outChannels + c];
            core.reverbSend[static_cast<std::size_t>(f)] += sum / static_cast<float>(outChannels);
        }
    }
    return !ended;
}

// assign also resizes, so each buffer in the tree matches the current block length and channel
// count, which the loops in finishGroup and runChain rely on.
void clearGroup(GroupState& group, std::size_t samples) {
    group.buffer.assign(samples, 0.0f);
    for (auto& child : group.children) clearGroup(*child, samples);
}

// Children are completed before they are added, so a group's chain and volume act on everything
// below it: a child at 0.5 inside a parent at 0.5 comes out at 0.25. The tap hears the result
// after both.
void finishGroup(SystemCore& core, GroupState& group, int frames) {
    for (auto& child : group.children) {
        finishGroup(core, *child, frames);
        for (std::size_t s = 0; s < group.buffer.size(); ++s) group.buffer[s] += child->buffer[s];
    }
    runChain(core, group, frames);
    for (float& v : group.buffer) v *= group.volume;
    // The master group's wave data is the whole output, recorded once it is summed.
    if (!group.isMaster) group.tap.record(group.buffer.data(), static_cast<std::size_t>(frames), core.outputChannels);
}

// The 3D reverbs as one: weights by listener distance, properties averaged
// by weight, the wet level scaled by the total weight (at most 1).
void mixReverbs(SystemCore& core, int frames) {
    float total = 0.0f;
    ReverbProperties mixed{};
    double sums[13] = {};
    for (const auto& reverb : core.reverbs) {
        if (!reverb->active) continue;
        const float d = distance(core.listenerPosition, reverb->position);
        float w;
        // Between the distances the weight falls linearly: with 10 and 20, a listener at 15 gets
        // 0.5. Equal distances are caught by the first two branches, so the division does not meet
        // a zero divisor.
        if (d <= reverb->minDistance) w = 1.0f;
        else if (d >= reverb->maxDistance) w = 0.0f;
        else w = (reverb->maxDistance - d) / (reverb->maxDistance - reverb->minDistance);
        if (w <= 0.0f) continue;
        const ReverbProperties& p = reverb->properties;
        // The order here fixes the indices passed to avg below; a field moved in one place has to
        // move in the other.
        const double fields[13] = {double(p.room), double(p.roomHF), double(p.roomLF), p.decayTime, p.decayHFRatio,
                                   double(p.reflections), p.reflectionsDelay, double(p.reverb), p.reverbDelay,
                                   p.hfReference, p.lfReference, p.diffusion, p.density};
        for (int i = 0; i < 13; ++i) sums[i] += w * fields[i];
        total += w;
    }
    if (total <= 0.0f) return;
    auto avg = [&](int i) { return sums[i] / total; };
    mixed.room = static_cast<int>(std::lround(avg(0)));
    mixed.roomHF = static_cast<int>(std::lround(avg(1)));
    mixed.roomLF = static_cast<int>(std::lround(avg(2)));
    mixed.decayTime = static_cast<float>(avg(3));
    mixed.decayHFRatio = static_cast<float>(avg(4));
    mixed.reflections = static_cast<int>(std::lround(avg(5)));
    mixed.reflectionsDelay = static_cast<float>(avg(6));
    mixed.reverb = static_cast<int>(std::lround(avg(7)));
    mixed.reverbDelay = static_cast<float>(avg(8));
    mixed.hfReference = static_cast<float>(avg(9));
    mixed.lfReference = static_cast<float>(avg(10));
    mixed.diffusion = static_cast<float>(avg(11));
    mixed.density = static_cast<float>(avg(12));
    core.reverb3D.setProperties(mixed);
    core.reverb3D.addWet(core.reverbSend.data(), core.master->buffer.data(), frames, core.outputChannels, core.rate,
                         std::min(1.0f, total));
}

}  // namespace

// Clears the sound's streamChannel only if it still names this channel, so another one streaming
// the sound is left alone. The erase may release the last reference; a caller that goes on using
// the channel needs its own, as the copied list in mixBlock provides.
void endChannel(SystemCore& core, ChannelState& channel) {
    if (channel.sound && channel.sound->streamChannel == channel.self) channel.sound->streamChannel = {};
    registry::remove(channel.self);
    std::erase_if(core.channels, [&](const auto& c) { return c.get() == &channel; });
}

// An effect works in place, while a read callback takes the group's buffer as input and writes to
// scratch, which is then copied back for the channels both sides have.
void runChain(SystemCore& core, GroupState& group, int frames) {
    const int channels = core.outputChannels;
    for (auto it = group.chain.rbegin(); it != group.chain.rend(); ++it) {
        DspState& dsp = **it;
        if (dsp.bypass) continue;
        if (dsp.effect) {
            dsp.effect->process(group.buffer.data(), frames, channels, core.rate);
        } else if (dsp.description.read) {
            const int outChannels = dsp.description.channels > 0 ? dsp.description.channels : channels;
            dsp.scratch.assign(static_cast<std::size_t>(frames * outChannels), 0.0f);
            dsp.description.read(DSP(dsp.self), dsp.description.userData, group.buffer.data(), dsp.scratch.data(),
                                 static_cast<unsigned>(frames), channels, outChannels);
            std::fill(group.buffer.begin(), group.buffer.end(), 0.0f);
            for (int f = 0; f < frames; ++f)
                for (int c = 0; c < std::min(channels, outChannels); ++c)
                    group.buffer[static_cast<std::size_t>(f * channels + c)] =
                        dsp.scratch[static_cast<std::size_t>(f * outChannels + c)];
        }
        sanitize(group.buffer.data(), group.buffer.size());
    }
}

void mixBlock(SystemCore& core) {
    if (core.offline) feedStreamsNow(core);
    const int frames = core.dspLength;
    const std::size_t samples = static_cast<std::size_t>(frames) * core.outputChannels;
    clearGroup(*core.master, samples);
    for (auto& group : core.topGroups) clearGroup(*group, samples);
    core.reverbSend.assign(static_cast<std::size_t>(frames), 0.0f);

    const auto channels = core.channels;  // a channel may end while we walk
    for (const auto& channel : channels)
        if (!mixChannel(core, *channel, frames)) endChannel(core, *channel);

    // Has to come before the master is finished, so that the wet signal passes the master's chain
    // and volume.
    mixReverbs(core, frames);
    finishGroup(core, *core.master, frames);
    // A copy, since the top groups are added beside the master: its chain and volume do not act on
    // them.
    std::vector<float> out = core.master->buffer;
    for (auto& group : core.topGroups) {
        finishGroup(core, *group, frames);
        for (std::size_t s = 0; s < samples; ++s) out[s] += group->buffer[s];
    }
    sanitize(out.data(), out.size());
    core.master->tap.record(out.data(), static_cast<std::size_t>(frames), core.outputChannels);
    // recordBlock works out its frames from the clock at the block's start, so the clock may
    // advance only afterwards.
    recordBlock(core, frames);
    if (core.streamThread) core.streamThread->wake();
    core.clock += static_cast<std::uint64_t>(frames);
    core.pending.erase(core.pending.begin(), core.pending.begin() + static_cast<std::ptrdiff_t>(core.pendingRead));
    core.pendingRead = 0;
    core.pending.insert(core.pending.end(), out.begin(), out.end());
}

void pullFrames(SystemCore& core, float* out, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(core.outputChannels);
    std::size_t done = 0;
    while (done < frames) {
        // Blocks and requests need not match: with 1024-frame blocks, a first request for 1000
        // leaves 24 pending, and the next takes those 24, mixes a block and copies 976 more.
        if (core.pendingRead >= core.pending.size()) mixBlock(core);
        const std::size_t available = (core.pending.size() - core.pendingRead) / channels;
        const std::size_t n = std::min(available, frames - done);
        std::memcpy(out + done * channels, core.pending.data() + core.pendingRead, n * channels * sizeof(float));
        core.pendingRead += n * channels;
        done += n;
    }
}

}  // namespace audiokit
