// The two looping tunes, composed from note tables: a chord per bar, melody motifs written as
// chord-tone steps, a bass pattern and a drum grid. The loop renders with wrap-around, so the
// tails of the last notes sound at the start and the file loops without a click or gap.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sounds.h"
#include "synth.h"

namespace assetgen {

namespace {

constexpr int kRest = -1, kHold = -2;
// The tunes' level: under the effects (sfx.cpp), with the drum hits' peaks limited. The Vorbis
// encoder lets the decoded peak overshoot this by about 1 dB.
constexpr double kTunePeakDb = -15.3;
constexpr double kTuneLimitDb = 5;

struct Chord {
    int root;  // MIDI note, octave 3
    bool minor;
};

struct Tune {
    const char* file;
    double bpm;
    std::vector<Chord> chords;               // one per bar; the tune is twice through them
    std::vector<std::array<int, 8>> motifs;  // one per bar: chord-tone step per eighth
    std::array<int, 8> bass;                 // semitones above the root per eighth, or kRest
    std::array<int, 16> kick, snare, hat;    // per sixteenth: 1 hits
    Wave lead;
};

// Chord tone `step` (0 root, 1 third, 2 fifth, 3 the root an octave up, ...).
int chordTone(const Chord& chord, int step) {
    const int minor[3] = {0, 3, 7}, major[3] = {0, 4, 7};
    const int* tones = chord.minor ? minor : major;
    return chord.root + 12 * (step / 3) + tones[step % 3];
}

void addMelodyBar(std::vector<float>& mix, const Tune& tune, const std::array<int, 8>& motif,
                  const Chord& chord, double barStart, double eighth) {
    for (int i = 0; i < 8; ++i) {
        if (motif[i] < 0) continue;
        int held = 1;
        while (i + held < 8 && motif[i + held] == kHold) ++held;
        Voice v = note(tune.lead, barStart + i * eighth, held * eighth * 0.95,
                       chordTone(chord, motif[i]), 0.2f, 1.5);
        v.vibrato = held > 1 ? 0.006 : 0;
        addVoice(mix, v, true);
    }
}

void addBassAndPad(std::vector<float>& mix, const Tune& tune, const Chord& chord, double barStart,
                   double eighth) {
    const int bassRoot = chord.root - (chord.root - 24 < 36 ? 12 : 24);  // stays above C2
    for (int i = 0; i < 8; ++i) {
        if (tune.bass[i] == kRest) continue;
        double start = barStart + i * eighth;
        addVoice(mix, note(Wave::Saw, start, eighth * 0.9, bassRoot + tune.bass[i], 0.28f, 3),
                 true);
    }
    for (int step = 0; step < 3; ++step) {
        Voice pad = note(Wave::Sine, barStart, eighth * 8, chordTone(chord, step), 0.06f);
        pad.attack = 0.15;
        pad.release = 0.25;
        addVoice(mix, pad, true);
    }
}

void addArpeggio(std::vector<float>& mix, const Chord& chord, double barStart, double eighth) {
    const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int i = 0; i < 16; ++i) {
        double start = barStart + i * eighth / 2, midi = chordTone(chord, order[i % 8]) + 12;
        addVoice(mix, note(Wave::Triangle, start, eighth * 0.45, midi, 0.07f, 8), true);
    }
}

void addDrums(std::vector<float>& mix, const Tune& tune, double barStart, double eighth) {
    for (int i = 0; i < 16; ++i) {
        double t = barStart + i * eighth / 2;
        if (tune.kick[i]) addVoice(mix, tone(Wave::Sine, t, 0.22, 150, 42, 0.55f, 9), true);
        if (tune.snare[i]) {
            addVoice(mix, tone(Wave::Noise, t, 0.16, 7000, 3500, 0.28f, 18), true);
            addVoice(mix, tone(Wave::Sine, t, 0.08, 200, 160, 0.2f, 18), true);
        }
        if (tune.hat[i]) addVoice(mix, tone(Wave::Noise, t, 0.04, 11000, 11000, 0.1f, 50), true);
    }
}

std::vector<float> render(const Tune& tune) {
    const double eighth = 30.0 / tune.bpm;
    const int bars = int(tune.chords.size()) * 2;
    std::vector<float> mix(size_t(std::lround(bars * 8 * eighth * kSampleRate)), 0.0f);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = tune.chords[bar % tune.chords.size()];
        double start = bar * 8 * eighth;
        addMelodyBar(mix, tune, tune.motifs[bar % tune.motifs.size()], chord, start, eighth);
        addBassAndPad(mix, tune, chord, start, eighth);
        if (bar >= bars / 2) addArpeggio(mix, chord, start, eighth);
        addDrums(mix, tune, start, eighth);
    }
    reducePeaks(mix, kTuneLimitDb, true);
    setPeak(mix, kTunePeakDb);
    return mix;
}

// [SECTION] Ogg Vorbis encoding

// One mono Ogg Vorbis stream at kSampleRate, quality 0.3, written to an open file.
class OggWriter {
public:
    explicit OggWriter(std::FILE* f) : f_(f) {
        vorbis_info_init(&vi_);
        vorbis_encode_init_vbr(&vi_, 1, kSampleRate, 0.3f);
        vorbis_comment_init(&vc_);
        vorbis_analysis_init(&vd_, &vi_);
        vorbis_block_init(&vd_, &vb_);
        ogg_stream_init(&os_, 0x4c756d61);  // fixed serial number: identical bytes every run
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd_, &vc_, &header, &comments, &codebooks);
        ogg_stream_packetin(&os_, &header);
        ogg_stream_packetin(&os_, &comments);
        ogg_stream_packetin(&os_, &codebooks);
        writePages(true);
    }

    ~OggWriter() {
        ogg_stream_clear(&os_);
        vorbis_block_clear(&vb_);
        vorbis_dsp_clear(&vd_);
        vorbis_comment_clear(&vc_);
        vorbis_info_clear(&vi_);
    }

    // Encodes `n` samples; n = 0 ends the stream and writes its last page.
    void write(const float* samples, int n) {
        if (n > 0) std::copy(samples, samples + n, vorbis_analysis_buffer(&vd_, n)[0]);
        vorbis_analysis_wrote(&vd_, n);
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd_, &vb_) == 1) {
            vorbis_analysis(&vb_, nullptr);
            vorbis_bitrate_addblock(&vb_);
            while (vorbis_bitrate_flushpacket(&vd_, &packet)) {
                ogg_stream_packetin(&os_, &packet);
                writePages(false);
            }
        }
        if (n == 0) writePages(true);
    }

private:
    void writePages(bool flush) {
        ogg_page page;
        while (flush ? ogg_stream_flush(&os_, &page) : ogg_stream_pageout(&os_, &page)) {
            std::fwrite(page.header, 1, size_t(page.header_len), f_);
            std::fwrite(page.body, 1, size_t(page.body_len), f_);
        }
    }

    std::FILE* f_;
    vorbis_info vi_;
    vorbis_comment vc_;
    vorbis_dsp_state vd_;
    vorbis_block vb_;
    ogg_stream_state os_;
};

bool encodeOgg(const std::string& path, const std::vector<float>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    {
        OggWriter writer(f);
        const size_t chunk = 4096;
        for (size_t at = 0; at < samples.size(); at += chunk) {
            writer.write(samples.data() + at, int(std::min(chunk, samples.size() - at)));
        }
        writer.write(nullptr, 0);
    }
    return std::fclose(f) == 0;
}

// [SECTION] The tunes

const int R = kRest, H = kHold;

// "fish": bright A minor theme that starts a new game. 126 bpm, 16 bars (30.5 s).
Tune fishTune() {
    return {"fish.ogg",
            126,
            {{57, true},
             {53, false},
             {48, false},
             {55, false},
             {57, true},
             {53, false},
             {55, false},
             {52, false}},
            {{3, R, 4, 5, H, 4, 3, R},
             {5, H, 4, 3, 2, H, R, 3},
             {4, R, 3, 4, 5, H, 6, H},
             {5, 4, 3, 4, 2, H, H, R},
             {3, 3, 4, 5, R, 5, 6, 5},
             {4, H, 3, 2, 3, H, R, R},
             {2, 3, 4, R, 5, 4, 3, 2},
             {3, H, H, H, 1, H, 2, H}},
            {0, 12, 0, 7, 0, 12, 7, 12},
            {1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
            {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1},
            {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0},
            Wave::Square};
}

// "Breaded": the level tune, a D minor groove. 120 bpm, 16 bars (32 s).
Tune breadedTune() {
    return {"Breaded.ogg",
            120,
            {{50, true},
             {55, false},
             {50, true},
             {57, false},
             {58, false},
             {48, false},
             {50, true},
             {57, false}},
            {{3, R, 3, 4, R, 5, 4, R},
             {3, H, 2, 3, R, R, 4, 3},
             {5, R, 5, 6, 5, 4, 3, R},
             {4, H, H, 3, 5, H, R, R},
             {3, 4, 5, R, 4, 3, R, 2},
             {3, R, 4, R, 5, H, 4, 3},
             {5, H, 4, 3, 4, H, 3, 2},
             {3, H, H, R, 1, H, 2, R}},
            {0, R, 0, 12, R, 0, 10, 7},
            {1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0},
            {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
            {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1},
            Wave::Triangle};
}

}  // namespace

bool writeTunes(const std::filesystem::path& dir) {
    for (const Tune& tune : {fishTune(), breadedTune()}) {
        if (!encodeOgg((dir / tune.file).string(), render(tune))) return false;
    }
    return true;
}

}  // namespace assetgen
