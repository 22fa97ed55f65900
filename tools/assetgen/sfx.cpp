// The sound effects, each a handful of synth voices: 1 more mirrors lit (rising), 2 fewer lit
// (falling), 3 mirror turning (ratchet), 4 target burst, 5 target heating (sizzle), 6 clock
// beep, 7 whole chain lit (chord), 8 bug squashed, 9 time-out, 10 level cleared (fanfare),
// 95 spare chime, 96 menu enter, 98 confirm, 99 menu tick.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "sounds.h"
#include "synth.h"

namespace assetgen {

namespace {

struct Effect {
    int number;
    double length;  // seconds
    std::vector<Voice> voices;
};

// Notes one after another, `step` seconds apart, each `length` long.
void run(std::vector<Voice>& out, Wave wave, double start, double step, double length,
         std::vector<double> midi, float volume) {
    for (size_t i = 0; i < midi.size(); ++i)
        out.push_back(note(wave, start + i * step, length, midi[i], volume, 4));
}

Effect rising() {
    Effect e{1, 0.32, {tone(Wave::Sine, 0, 0.3, 400, 900, 0.25f, 3)}};
    run(e.voices, Wave::Square, 0, 0.06, 0.12, {72, 76, 79, 84}, 0.3f);
    return e;
}

Effect falling() {
    Effect e{2, 0.38, {tone(Wave::Sine, 0, 0.36, 700, 280, 0.25f, 2)}};
    run(e.voices, Wave::Square, 0, 0.07, 0.14, {79, 75, 72, 67}, 0.3f);
    return e;
}

Effect ratchet() {
    Effect e{3, 0.06, {}};
    for (int i = 0; i < 3; ++i) {
        e.voices.push_back(tone(Wave::Noise, i * 0.017, 0.012, 6000, 3000, 0.5f, 60));
        e.voices.push_back(tone(Wave::Square, i * 0.017, 0.012, 1400 - i * 150, 900, 0.25f, 60));
    }
    return e;
}

Effect burst() {
    Effect e{4,
             0.75,
             {tone(Wave::Noise, 0, 0.6, 4000, 250, 0.7f, 5),
              tone(Wave::Sine, 0, 0.3, 220, 55, 0.6f, 6)}};
    for (int i = 0; i < 6; ++i)
        e.voices.push_back(
            tone(Wave::Sine, 0.05 + i * 0.07, 0.2, 2000 + i * 310, 2600 + i * 200, 0.12f, 12));
    return e;
}

Effect sizzle() {
    Voice hiss = tone(Wave::Noise, 0, 0.32, 11000, 7000, 0.45f, 2);
    hiss.vibrato = 0.4;
    return {5, 0.34, {hiss, tone(Wave::Noise, 0.05, 0.22, 5000, 3000, 0.2f, 6)}};
}

Effect beep() {
    return {6, 0.12, {note(Wave::Square, 0, 0.1, 84, 0.3f), note(Wave::Sine, 0, 0.1, 96, 0.15f)}};
}

Effect chainChord() {
    Effect e{7, 0.95, {}};
    const double chord[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        e.voices.push_back(note(Wave::Triangle, i * 0.025, 0.9 - i * 0.025, chord[i], 0.2f, 3));
        e.voices.push_back(note(Wave::Sine, i * 0.025, 0.9 - i * 0.025, chord[i] + 12, 0.06f, 4));
    }
    return e;
}

Effect squash() {
    return {8,
            0.24,
            {tone(Wave::Sine, 0, 0.2, 320, 45, 0.7f, 8),
             tone(Wave::Noise, 0, 0.14, 1800, 200, 0.5f, 14)}};
}

Effect timeOut() {
    Effect e{9, 1.35, {}};
    const double from[] = {69, 66, 62}, to[] = {68, 65, 55};
    for (int i = 0; i < 3; ++i) {
        double length = i == 2 ? 0.75 : 0.26;
        e.voices.push_back(
            tone(Wave::Saw, i * 0.3, length, noteHz(from[i]), noteHz(to[i]), 0.35f, 1));
        e.voices.push_back(
            tone(Wave::Square, i * 0.3, length, noteHz(from[i] - 12), noteHz(to[i] - 12), 0.2f, 1));
    }
    return e;
}

Effect fanfare() {
    Effect e{10, 1.3, {}};
    run(e.voices, Wave::Square, 0, 0.11, 0.13, {67, 72, 76}, 0.28f);
    e.voices.push_back(note(Wave::Square, 0.33, 0.9, 79, 0.28f, 2));
    for (double n : {60.0, 64.0, 67.0})
        e.voices.push_back(note(Wave::Triangle, 0.33, 0.95, n, 0.16f, 1.5));
    e.voices.push_back(note(Wave::Saw, 0.33, 0.9, 48, 0.2f, 2));
    return e;
}

Effect spare() {
    return {
        95, 0.6, {note(Wave::Sine, 0, 0.58, 88, 0.35f, 6), note(Wave::Sine, 0, 0.5, 95, 0.15f, 8)}};
}

Effect menuEnter() {
    Effect e{96,
             0.6,
             {tone(Wave::Sine, 0, 0.28, 300, 1200, 0.35f, 1),
              tone(Wave::Noise, 0, 0.25, 2000, 8000, 0.08f, 2)}};
    e.voices.push_back(note(Wave::Triangle, 0.18, 0.4, 91, 0.3f, 6));
    return e;
}

Effect confirm() {
    Effect e{98, 0.2, {}};
    run(e.voices, Wave::Square, 0, 0.06, 0.1, {81, 88}, 0.3f);
    return e;
}

Effect tick() {
    return {99,
            0.04,
            {note(Wave::Triangle, 0, 0.03, 95, 0.4f, 40),
             tone(Wave::Noise, 0, 0.01, 8000, 8000, 0.15f)}};
}

// [SECTION] The mix

struct Level {
    int number;
    double peakDb;   // dBFS
    double limitDb;  // how far the limiter lowers the loudest moments first
};

// One play update can start effect 1 or 2 with 3, 7, 4, 6 and 9 over a tune at full volume:
// their peaks and the tunes' (music.cpp) add up to below full scale even through a
// constant-power centre pan gain (the level report beside the contact sheets adds them up).
// The other effects sit at the same loudness; the beep and the tick stay softer, and so do the
// jingles 1 and 2, which pile up when a turning mirror sweeps the beam across another mirror
// and the lit count changes on update after update.
const Level kLevels[] = {
    {1, -15.5, 2}, {2, -15.5, 2}, {3, -15.5, 3}, {4, -13, 4},  {5, -15, 2},
    {6, -18, 0},   {7, -13.5, 4}, {8, -12, 3},   {9, -15, 2},  {10, -11, 2},
    {95, -14, 0},  {96, -12, 0},  {98, -14, 0},  {99, -16, 0},
};

const Level& levelOf(int number) {
    return *std::find_if(std::begin(kLevels), std::end(kLevels),
                         [&](const Level& l) { return l.number == number; });
}

}  // namespace

bool writeSounds(const std::filesystem::path& dir) {
    const Effect effects[] = {rising(), falling(),    ratchet(), burst(),   sizzle(),
                              beep(),   chainChord(), squash(),  timeOut(), fanfare(),
                              spare(),  menuEnter(),  confirm(), tick()};
    for (const Effect& e : effects) {
        std::vector<float> mix(size_t(e.length * kSampleRate), 0.0f);
        for (const Voice& v : e.voices) addVoice(mix, v);
        reducePeaks(mix, levelOf(e.number).limitDb);
        setPeak(mix, levelOf(e.number).peakDb);
        char name[16];
        std::snprintf(name, sizeof name, "%03d.wav", e.number);
        if (!writeWav((dir / name).string(), mix)) return false;
    }
    return true;
}

}  // namespace assetgen
