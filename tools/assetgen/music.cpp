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
        Voice v;
        v.wave = tune.lead;
        v.start = barStart + i * eighth;
        v.duration = held * eighth * 0.95;
        v.from = v.to = noteHz(chordTone(chord, motif[i]));
        v.volume = 0.2f;
        v.decay = 1.5;
        v.vibrato = held > 1 ? 0.006 : 0;
        v.release = 0.04;
        addVoice(mix, v, true);
    }
}

void addBassAndPad(std::vector<float>& mix, const Tune& tune, const Chord& chord, double barStart,
                   double eighth) {
    const int bassRoot = chord.root - (chord.root - 24 < 36 ? 12 : 24);  // stays above C2
    for (int i = 0; i < 8; ++i) {
        if (tune.bass[i] == kRest) continue;
        Voice v;
        v.wave = Wave::Saw;
        v.start = barStart + i * eighth;
        v.duration = eighth * 0.9;
        v.from = v.to = noteHz(bassRoot + tune.bass[i]);
        v.volume = 0.28f;
        v.decay = 3;
        addVoice(mix, v, true);
    }
    for (int step = 0; step < 3; ++step) {
        Voice v;
        v.start = barStart;
        v.duration = eighth * 8;
        v.from = v.to = noteHz(chordTone(chord, step));
        v.volume = 0.06f;
        v.attack = 0.15;
        v.release = 0.25;
        addVoice(mix, v, true);
    }
}

void addArpeggio(std::vector<float>& mix, const Chord& chord, double barStart, double eighth) {
    const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int i = 0; i < 16; ++i) {
        Voice v;
        v.wave = Wave::Triangle;
        v.start = barStart + i * eighth / 2;
        v.duration = eighth * 0.45;
        v.from = v.to = noteHz(chordTone(chord, order[i % 8]) + 12);
        v.volume = 0.07f;
        v.decay = 8;
        addVoice(mix, v, true);
    }
}

void addDrums(std::vector<float>& mix, const Tune& tune, double barStart, double eighth) {
    for (int i = 0; i < 16; ++i) {
        double t = barStart + i * eighth / 2;
        Voice v;
        v.start = t;
        v.seed = unsigned(i + 1);
        if (tune.kick[i]) {
            v.wave = Wave::Sine, v.duration = 0.22, v.from = 150, v.to = 42, v.volume = 0.55f,
            v.decay = 9;
            addVoice(mix, v, true);
        }
        if (tune.snare[i]) {
            v.wave = Wave::Noise, v.duration = 0.16, v.from = 7000, v.to = 3500, v.volume = 0.28f,
            v.decay = 18;
            addVoice(mix, v, true);
            v.wave = Wave::Sine, v.duration = 0.08, v.from = 200, v.to = 160, v.volume = 0.2f;
            addVoice(mix, v, true);
        }
        if (tune.hat[i]) {
            v.wave = Wave::Noise, v.duration = 0.04, v.from = v.to = 11000, v.volume = 0.1f,
            v.decay = 50;
            addVoice(mix, v, true);
        }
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
    limitPeak(mix, 0.85f);
    return mix;
}

// [SECTION] Ogg Vorbis encoding

void writePages(std::FILE* f, ogg_stream_state& os, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        std::fwrite(page.header, 1, size_t(page.header_len), f);
        std::fwrite(page.body, 1, size_t(page.body_len), f);
    }
}

void encodeBlocks(std::FILE* f, vorbis_dsp_state& vd, vorbis_block& vb, ogg_stream_state& os) {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            writePages(f, os, false);
        }
    }
}

bool encodeOgg(const std::string& path, const std::vector<float>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.3f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4c756d61);  // fixed serial number: identical bytes every run
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    writePages(f, os, true);
    const size_t chunk = 4096;
    for (size_t at = 0; at < samples.size(); at += chunk) {
        size_t n = std::min(chunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&vd, int(n));
        std::copy(samples.begin() + long(at), samples.begin() + long(at + n), buffer[0]);
        vorbis_analysis_wrote(&vd, int(n));
        encodeBlocks(f, vd, vb, os);
    }
    vorbis_analysis_wrote(&vd, 0);
    encodeBlocks(f, vd, vb, os);
    writePages(f, os, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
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
