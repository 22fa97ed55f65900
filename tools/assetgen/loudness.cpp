// The sound level report: reads the written WAV effects and Ogg Vorbis tunes back, measures
// each one's peak and RMS, and bounds the loudest mix the game can make in one play update.
#include "loudness.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "synth.h"

namespace assetgen {

namespace {

constexpr size_t kRiffHeaderBytes = 12;  // "RIFF", size, "WAVE"
constexpr size_t kChunkHeaderBytes = 8;  // id, size

const int kEffects[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 95, 96, 98, 99};
const char* const kTunes[] = {"fish.ogg", "Breaded.ogg"};

// The loudest effects one play update can start together: the more-lit or the fewer-lit
// jingle (never both), the ratchet of the mirror turn that changed the count, chain complete,
// a target burst, and the clock beep with the time-out sound (they start together when the
// clock runs out).
const int kJingles[] = {1, 2};
const int kWorstCaseOthers[] = {3, 7, 4, 6, 9};

constexpr double kLoudestWindow = 0.05;  // seconds

struct Level {
    std::string file;
    std::vector<float> samples;  // full scale 1.0
    double peak = 0, rms = 0;
    double loudest = 0;  // RMS of the loudest kLoudestWindow
};

uint32_t little32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The samples of a 16-bit PCM WAV file as written by writeWav; empty when unreadable.
std::vector<float> readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples;
    for (size_t at = kRiffHeaderBytes; at + kChunkHeaderBytes <= bytes.size();) {
        const size_t size = little32(&bytes[at + 4]), body = at + kChunkHeaderBytes;
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            for (size_t i = body; i + 1 < std::min(bytes.size(), body + size); i += 2)
                samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8) / 32768.0f);
            break;
        }
        at = body + size + (size & 1);
    }
    return samples;
}

// Every sample of every channel of an Ogg Vorbis file; empty when unreadable.
std::vector<float> readOgg(const std::filesystem::path& path) {
    std::vector<float> samples;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return samples;
    const int channels = ov_info(&vf, -1)->channels;
    float** pcm = nullptr;
    int section = 0;
    long frames;
    while ((frames = ov_read_float(&vf, &pcm, 4096, &section)) > 0)
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
    ov_clear(&vf);
    return samples;
}

// RMS of the loudest stretch of `window` samples (of the whole sound when it is shorter).
double loudestRms(const std::vector<float>& samples, size_t window) {
    window = std::min(window, samples.size());
    double energy = 0, loudest = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        energy += double(samples[i]) * samples[i];
        if (i >= window) energy -= double(samples[i - window]) * samples[i - window];
        if (i + 1 >= window) loudest = std::max(loudest, energy);
    }
    return window > 0 ? std::sqrt(std::max(loudest, 0.0) / window) : 0;
}

Level measure(const std::string& file, std::vector<float> samples) {
    Level level{file, std::move(samples)};
    double energy = 0;
    for (float s : level.samples) {
        level.peak = std::max(level.peak, double(std::fabs(s)));
        energy += double(s) * s;
    }
    if (!level.samples.empty()) level.rms = std::sqrt(energy / level.samples.size());
    level.loudest = loudestRms(level.samples, size_t(kLoudestWindow * kSampleRate));
    return level;
}

double dbfs(double amplitude) {
    return amplitude > 0 ? 20 * std::log10(amplitude) : -999;
}

const Level& effect(const std::vector<Level>& levels, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.wav", number);
    return *std::find_if(levels.begin(), levels.end(),
                         [&](const Level& l) { return l.file == name; });
}

double louderTunePeak(const std::vector<Level>& levels) {
    double peak = 0;
    for (const char* tune : kTunes)
        for (const Level& l : levels)
            if (l.file == tune) peak = std::max(peak, l.peak);
    return peak;
}

// Peak of the worst-case update's effects started on the same sample at rate 1, with either
// jingle, mixed sample by sample (before the pan gain).
double coincidentEffectsPeak(const std::vector<Level>& levels) {
    double peak = 0;
    for (int jingle : kJingles) {
        std::vector<double> mix(effect(levels, jingle).samples.begin(),
                                effect(levels, jingle).samples.end());
        for (int n : kWorstCaseOthers) {
            const std::vector<float>& s = effect(levels, n).samples;
            if (mix.size() < s.size()) mix.resize(s.size(), 0.0);
            for (size_t i = 0; i < s.size(); ++i) mix[i] += s[i];
        }
        for (double m : mix) peak = std::max(peak, std::fabs(m));
    }
    return peak;
}

// Upper bound of the worst-case update over a tune, before the pan gain: every peak lined up,
// whatever the rates and offsets (a rate resamples the same waveform and never raises its peak).
double summedPeaks(const std::vector<Level>& levels) {
    double jingle = 0, sum = louderTunePeak(levels);
    for (int n : kJingles) jingle = std::max(jingle, effect(levels, n).peak);
    for (int n : kWorstCaseOthers) sum += effect(levels, n).peak;
    return sum + jingle;
}

void writeTable(std::FILE* f, const std::vector<Level>& levels) {
    std::fprintf(f, "%-12s %10s %10s %14s %9s\n", "file", "peak dBFS", "RMS dBFS", "loudest 50 ms",
                 "seconds");
    for (const Level& l : levels) {
        const double seconds = double(l.samples.size()) / kSampleRate;
        std::fprintf(f, "%-12s %10.2f %10.2f %14.2f %9.2f\n", l.file.c_str(), dbfs(l.peak),
                     dbfs(l.rms), dbfs(l.loudest), seconds);
    }
}

void writeMixLine(std::FILE* f, const char* what, double mix) {
    std::fprintf(f, "  %-58s %.4f (%6.2f dBFS)\n", what, mix, dbfs(mix));
}

void writeWorstCase(std::FILE* f, const std::vector<Level>& levels) {
    const double bound = summedPeaks(levels);
    const double coincident = coincidentEffectsPeak(levels) + louderTunePeak(levels);
    std::fprintf(
        f,
        "\nWorst case of one play update: effect 1 or 2, 3, 7, 4, 6 and 9 at effects Loud\n"
        "over the louder tune at music Loud.\n");
    writeMixLine(f, "sum of peaks (any rates and offsets)", bound);
    writeMixLine(f, "  through OpenAL Soft's centre gain 0.5956", bound * kMeasuredCentreGain);
    writeMixLine(f, "  through a constant-power centre gain 0.7071",
                 bound * kConstantPowerCentreGain);
    writeMixLine(f, "effects mixed sample-wise at rate 1, plus the tune's peak", coincident);
    writeMixLine(f, "  through OpenAL Soft's centre gain 0.5956", coincident * kMeasuredCentreGain);
}

}  // namespace

bool writeLoudnessReport(const std::filesystem::path& sfxDir,
                         const std::filesystem::path& reportFile) {
    std::vector<Level> levels;
    for (int n : kEffects) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.wav", n);
        levels.push_back(measure(name, readWav(sfxDir / name)));
    }
    for (const char* tune : kTunes) levels.push_back(measure(tune, readOgg(sfxDir / tune)));
    for (const Level& l : levels)
        if (l.samples.empty()) return false;
    std::FILE* f = std::fopen(reportFile.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "Sound levels of data/sfx (dBFS: 0 is full scale)\n\n");
    writeTable(f, levels);
    writeWorstCase(f, levels);
    return std::fclose(f) == 0;
}

}  // namespace assetgen
