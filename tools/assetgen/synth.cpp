// Oscillators, envelopes and WAV output of the asset generator's synthesiser.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace assetgen {

namespace {

// Renders synthesised voices into a float mix, tames and scales its level, and writes it as a WAV
// file. A Voice filled in by tone or note goes to addVoice, which multiplies oscillator by
// envelope for each sample and adds the result to what the mix already holds. Sums above 1 survive
// until writeWav clips them. Calling reducePeaks before setPeak brings the quieter parts out
// louder, since setPeak scales by whatever peak is left.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLimiterLookAhead = 0.003;  // seconds
constexpr double kLimiterRecovery = 0.08;    // seconds for the gain to climb by 1

float peakOf(const std::vector<float>& mix) {
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    return peak;
}

// The caller owns held, noise and lastCycle, which carry the noise state from sample to sample;
// the other waves depend on phase alone.
double oscillator(Wave wave, double phase, double& held, unsigned& noise, double& lastCycle) {
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::fabs(p - 0.5);
        case Wave::Square:
            return std::max(-1.0, std::min(1.0, 3.0 * std::sin(kTwoPi * p))) * 0.7;
        case Wave::Saw: {
            double s = 0;
            for (int k = 1; k <= 6; ++k) s += std::sin(kTwoPi * p * k) / k;
            return s * 0.55;
        }
        case Wave::Noise:
            // Draws a new value only when phase enters another whole cycle, so at 2205 Hz a value
            // lasts about 10 samples. The top 24 bits of the state map to the range from -1 to
            // just below 1.
            if (std::floor(phase) != lastCycle) {
                lastCycle = std::floor(phase);
                noise = noise * 1664525u + 1013904223u;
                held = (noise >> 8) / double(1 << 23) - 1.0;
            }
            return held;
    }
    return 0;
}

double envelope(const Voice& v, double t) {
    double attack = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
    double release = v.release > 0 ? std::min(1.0, (v.duration - t) / v.release) : 1.0;
    return std::max(0.0, attack) * std::exp(-v.decay * t) * std::max(0.0, release);
}

void put32(std::FILE* f, uint32_t v) {
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

}  // namespace

Voice tone(Wave wave, double start, double duration, double from, double to, float volume,
           double decay) {
    Voice v;
    v.wave = wave;
    v.start = start;
    v.duration = duration;
    v.from = from;
    v.to = to;
    v.volume = volume;
    v.decay = decay;
    // Tying both ramps to the duration keeps them from overlapping: a 0.012 s voice gets 0.004 s
    // of release and 0.003 s of attack.
    v.release = std::min(0.03, duration / 3);
    v.attack = std::min(0.004, duration / 4);
    v.seed = unsigned(start * 1000 + from);
    return v;
}

Voice note(Wave wave, double start, double duration, double midi, float volume, double decay) {
    return tone(wave, start, duration, noteHz(midi), noteHz(midi), volume, decay);
}

void addVoice(std::vector<float>& mix, const Voice& v, bool wrap) {
    const long first = std::lround(v.start * kSampleRate);
    const long count = std::lround(v.duration * kSampleRate);
    const long size = long(mix.size());
    double phase = 0, held = 0, lastCycle = -1;
    unsigned noise = v.seed * 2654435761u + 12345u;
    for (long i = 0; i < count; ++i) {
        double t = double(i) / kSampleRate;
        // Equal times give equal pitch ratios, so a glide from 400 to 100 Hz passes 200 Hz
        // halfway. Both ends must be above zero.
        double glide = v.from * std::pow(v.to / v.from, t / v.duration);
        double hz = glide * (1.0 + v.vibrato * std::sin(kTwoPi * 6.0 * t));
        double sample = oscillator(v.wave, phase, held, noise, lastCycle) * envelope(v, t);
        // Phase is accumulated because hz changes from sample to sample; hz times t would make the
        // wave jump during a glide or vibrato.
        phase += hz / kSampleRate;
        long at = first + i;
        if (wrap) at %= size;
        if (at >= 0 && at < size) mix[at] += float(sample * v.volume);
    }
}

double noteHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void reducePeaks(std::vector<float>& mix, double reduceDb, bool wrap) {
    const long n = long(mix.size()), reach = std::lround(kLimiterLookAhead * kSampleRate);
    if (n == 0 || reduceDb <= 0) return;
    auto index = [&](long i) { return wrap ? (i % n + n) % n : std::clamp(i, 0L, n - 1); };
    // With reduceDb at 6 the ceiling is about half the peak. In a silent mix nothing exceeds it,
    // so the gain stays 1.
    const float ceiling = peakOf(mix) * float(std::pow(10.0, -reduceDb / 20));
    std::vector<float> need(n, 1.0f), gain(n);
    for (long i = 0; i < n; ++i)
        if (std::fabs(mix[i]) > ceiling) need[i] = ceiling / std::fabs(mix[i]);
    // Lowest need within reach on either side, climbing back slowly after each peak (twice
    // round a loop, so its start knows the peaks at its end).
    const float climb = float(1.0 / (kLimiterRecovery * kSampleRate));
    float g = 1;
    for (long pass = 0; pass < (wrap ? 2 : 1); ++pass) {
        for (long i = 0; i < n; ++i) {
            float lowest = 1;
            for (long k = -reach; k <= reach; ++k) lowest = std::min(lowest, need[index(i + k)]);
            g = std::min(lowest, g + climb);
            gain[i] = g;
        }
    }
    // Averaged over the reach: every gain in the window already allows for the centre's need.
    double sum = 0;
    for (long k = -reach; k <= reach; ++k) sum += gain[index(k)];
    // Slides the window one sample on, adding the gain that enters and subtracting the one that
    // leaves, instead of summing all 133 gains again.
    for (long i = 0; i < n; ++i) {
        mix[i] = float(mix[i] * sum / (2 * reach + 1));
        sum += gain[index(i + reach + 1)] - gain[index(i - reach)];
    }
}

void setPeak(std::vector<float>& mix, double peakDb) {
    const float peak = peakOf(mix);
    // A silent or empty mix has no peak to divide by and stays as it is.
    if (peak <= 0) return;
    const float scale = float(std::pow(10.0, peakDb / 20)) / peak;
    for (float& s : mix) s *= scale;
}

bool writeWav(const std::string& path, const std::vector<float>& mix) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t bytes = uint32_t(mix.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36.
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // integer PCM
    put16(f, 1);  // mono
    put32(f, kSampleRate);
    put32(f, kSampleRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (float s : mix) {
        // Clamping first keeps loud samples from wrapping round in 16 bits: 1.5 becomes 32767, not
        // a negative value.
        long v = std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767.0f);
        put16(f, uint16_t(int16_t(v)));
    }
    // Closing flushes buffered samples, so a write that fails only at this point still returns
    // false.
    return std::fclose(f) == 0;
}

}  // namespace assetgen
