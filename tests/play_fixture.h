// Shared fixture of the play tests: the whole game on the headless host with its clock at a
// fixed time, loading finished, and an audio device that records every effect played (by
// effect number and rate) and every music stop instead of sounding.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio.h"
#include "game/app.h"
#include "game/play_vars.h"
#include "game_test_support.h"
#include "host/headless.h"

// Records what the game asks the audio device to do.
class RecordingAudio : public gxtkAudio {
public:
    using gxtkAudio::gxtkAudio;
    struct Played {
        gxtkSample* sample;
        float rate;
    };
    std::vector<Played> played;
    int musicStops = 0;

    void PlaySample(gxtkSample* sample, int, int) override { played.push_back({sample, 1}); }
    void SetRate(int, float rate) override {
        if (!played.empty()) played.back().rate = rate;
    }
    void StopChannel(int) override {}
    void SetVolume(int, float) override {}
    void SetPan(int, float) override {}
    int PlayMusic(const String&, int) override { return 0; }
    void StopMusic() override { ++musicStops; }
};

class PlayFixture : public ::testing::Test {
protected:
    static constexpr int kSounds = 11;  // effects 1..10 get a recognisable fake sample

    VxHeadlessGame host;
    c_MyApp* app = nullptr;
    RecordingAudio* audio = nullptr;
    gxtkSample* samples[kSounds] = {};

    void SetUp() override {
        host.SetTimeMs(5000);
        host.Start(vx_game_Init, vx_game_CreateApp);
        app = static_cast<c_MyApp*>(vx_app__app);
        for (int i = 0; i < 100 && app->m_LoadStep > 0; ++i) host.Step();
        ASSERT_EQ(0, app->m_LoadStep);
        audio = new RecordingAudio(&host);
        vx_audio_SetAudioDevice(audio);
        app->m_Settings[c_MyApp::SETTING_AUDIO] = 1;
        app->m_Settings[c_MyApp::SETTING_SFX_LEVEL] = 0;
        for (int n = 1; n < kSounds; ++n) {
            samples[n] = new gxtkSample();
            c_Sound* sound = (new c_Sound())->m_new(samples[n]);
            gc_store(app->sounds[n], sound);
        }
    }

    // Effect numbers played since the last call, in order.
    std::vector<int> TakeSounds() {
        std::vector<int> numbers;
        for (const RecordingAudio::Played& p : audio->played) {
            for (int n = 1; n < kSounds; ++n) {
                if (p.sample == samples[n]) numbers.push_back(n);
            }
        }
        audio->played.clear();
        return numbers;
    }

    int CountOf(const std::vector<int>& sounds, int n) {
        int count = 0;
        for (int s : sounds) count += s == n;
        return count;
    }

    float& Var(int index) { return app->m_Vars[index]; }
    float* Mirror(int k) { return app->p_MirrorRec(k); }
    float* Object(int i) { return app->p_ObjRec(i); }

    // A board with no mirrors, targets or bugs: the source on the left edge, aiming right.
    void EmptyBoard() {
        std::fill_n(app->m_Vars.Data(), c_MyApp::VARS_LEN, 0.0f);
        std::fill_n(app->m_Objects.Data(), c_MyApp::OBJECTS_LEN, 0.0f);
        std::fill_n(app->m_Particles.Data(), c_MyApp::PARTICLES_LEN, 0.0f);
        app->m_Mode = MODE_PLAY;
        app->m_Difficulty = 2;
        Var(pv::level) = 1;
        Var(pv::playerX) = 320;
        Var(pv::playerY) = 900;    // far below the screen: never in the beam's way
        Var(pv::captionT) = -100;  // the caption has left the screen
        Var(pv::timeLeft) = 5000;
        Var(pv::nextBeep) = 300;
        Var(pv::targetsNow) = 1;  // a level in progress, not yet cleared
        Source(-128, 240, 90);
        Var(pv::mirrorCount) = 0;
    }

    void Source(float x, float y, float dir) {
        float* s = Mirror(0);
        s[rec::x] = x;
        s[rec::y] = y;
        s[rec::exitDir] = dir;
        s[rec::facing] = dir;
    }

    // Appends mirror k (mirrorCount grows to k) at (x, y) with the given facing.
    void AddMirror(int k, float x, float y, float facing) {
        float* m = Mirror(k);
        m[rec::x] = x;
        m[rec::y] = y;
        m[rec::exitDir] = facing;
        m[rec::facing] = facing;
        m[rec::lit] = 0;
        Var(pv::mirrorCount) = static_cast<float>(k);
    }

    void AddObject(int i, int kind, float x, float y) {
        float* o = Object(i);
        o[obj::kind] = static_cast<float>(kind);
        o[obj::x] = x;
        o[obj::y] = y;
        o[obj::goalX] = -1;
        o[obj::heat] = kind == obj::kindBug ? 1 : 0;
    }

    // Traces the beam once, as the play update does, from an emptied draw list and lit count;
    // returns the beam as it ended.
    BeamCursor Trace() {
        app->drawCount = 0;
        app->m_LitCount = 0;
        BeamCursor beam = app->p_BeamSetup();
        app->p_TraceBeam(beam);
        return beam;
    }

    int CountRecords(float kind) {
        int count = 0;
        for (int i = 0; i < app->drawCount; i += c_MyApp::DR_SIZE) {
            count += app->drawList[i + c_MyApp::DR_KIND] == kind;
        }
        return count;
    }

    // Plays a whole generated level until it is built.
    void BuildLevel() {
        for (int i = 0; i < 100000 && Var(pv::building) == 1; ++i) app->p_Lev_Mirrors();
        ASSERT_EQ(0, Var(pv::building));
    }

    // Sets every mirror to the facing that carries the solved beam on.
    void SolveMirrors() {
        const int count = static_cast<int>(Var(pv::mirrorCount));
        for (int k = 1; k <= count; ++k) Mirror(k)[rec::facing] = app->p_SolvedFacing(k);
    }
};
