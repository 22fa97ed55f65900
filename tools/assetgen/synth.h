// The one synth voice every effect and tune is built from, and the 16-bit WAV writer.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 22050;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One note: an oscillator gliding exponentially from `from` to `to` Hz over its duration,
// shaped by a linear attack, an exponential decay and a linear release that ends at exactly
// zero, so no voice ever clicks. Noise is sample-and-hold noise clocked at the voice frequency.
struct Voice {
    Wave wave = Wave::Sine;
    double start = 0;             // seconds
    double duration = 0.1;        // seconds, release included
    double from = 440, to = 440;  // Hz
    float volume = 0.5f;
    double attack = 0.005, release = 0.02;  // seconds
    double decay = 0;                       // exponential decay rate per second
    double vibrato = 0;                     // depth as a fraction of the frequency, at 6 Hz
    unsigned seed = 1;                      // noise sequence
};

// A voice gliding from `from` to `to` Hz with short click-free attack and release.
Voice tone(Wave wave, double start, double duration, double from, double to, float volume,
           double decay = 0);
// A steady voice at MIDI note `midi`.
Voice note(Wave wave, double start, double duration, double midi, float volume, double decay = 0);
// Mixes `voice` into `mix` (mono, kSampleRate); with `wrap` set, samples past the end of the
// buffer continue from its beginning (seamless loops), otherwise they are dropped.
void addVoice(std::vector<float>& mix, const Voice& voice, bool wrap = false);
// Frequency of MIDI note `note` (69 = A4 = 440 Hz).
double noteHz(double note);
// A look-ahead limiter: lowers the mix's loudest moments by `reduceDb` below its peak. The gain
// glides down over the 3 ms before a peak and climbs back by at most 1 per 80 ms after it, so
// it neither clicks nor pumps; with `wrap` the mix is a loop and the gain runs on across its
// seam.
void reducePeaks(std::vector<float>& mix, double reduceDb, bool wrap = false);
// Scales the mix so that its peak is `peakDb` dBFS (0 is full scale).
void setPeak(std::vector<float>& mix, double peakDb);
// Writes a mono 16-bit PCM WAV file.
bool writeWav(const std::string& path, const std::vector<float>& mix);

}  // namespace assetgen
