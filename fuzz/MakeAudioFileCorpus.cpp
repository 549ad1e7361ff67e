// Writes the audio reader's seed corpus: a WAV in every sample format and a
// small AIFF, so the fuzzer starts from files the readers accept.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "External/audiokit/output/Wav.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    const audiokit::SampleEncoding encodings[] = {audiokit::SampleEncoding::Pcm8, audiokit::SampleEncoding::Pcm16,
                                                  audiokit::SampleEncoding::Pcm24, audiokit::SampleEncoding::Pcm32,
                                                  audiokit::SampleEncoding::Float32};
    int n = 0;
    for (auto encoding : encodings)
        audiokit::WriteWav(dir + "/seed" + std::to_string(n++) + ".wav", samples, 2, 22050, encoding);
    // FORM/AIFF, one channel, two 16-bit frames at 22050 Hz.
    const unsigned char aiff[] = {'F', 'O', 'R', 'M', 0, 0, 0, 46, 'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18,
                                  0, 1, 0, 0, 0, 2, 0, 16, 0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0,
                                  'S', 'S', 'N', 'D', 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0xE0, 0};
    std::ofstream(dir + "/seed.aiff", std::ios::binary).write(reinterpret_cast<const char*>(aiff), sizeof aiff);
    return 0;
}
