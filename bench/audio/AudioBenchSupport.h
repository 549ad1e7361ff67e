#pragma once

#include <cstdint>
#include <vector>

class AudioClip;
class AudioManager;

// The sample rate of the benchmarks' sounds.
constexpr int kBenchRate = 44100;

// The engine's classes and a started audio manager (offline kit) in its slot.
AudioManager& StartedAudioManager();
AudioClip& NewClip();

// The clip's stored fields: no name, the type, 3D, decompress on load, the data.
std::vector<std::uint8_t> StoredClip(int type, const std::vector<std::uint8_t>& data);
void ReadFields(AudioClip& clip, const std::vector<std::uint8_t>& bytes);
// A 16-bit stereo WAV file at kBenchRate.
std::vector<std::uint8_t> Wav16(const std::vector<std::int16_t>& samples);
