// Shared fixture of the menu, options, game-over and saved-data tests: the whole game on the
// headless host in a fresh working directory (where ./.vantorstate lands), an audio device
// that records what is played, and readers for the text recorded in the draw list.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/app.h"
#include "game/play_vars.h"
#include "host/headless.h"
#include "input/input.h"  // host key codes

// Records effect and music calls instead of sounding them.
class RecordingAudio : public gxtkAudio {
public:
    using gxtkAudio::gxtkAudio;
    std::vector<gxtkSample*> played;  // samples in the order PlaySample received them
    std::vector<float> musicVolumes;

    void PlaySample(gxtkSample* sample, int, int) override { played.push_back(sample); }
    void StopChannel(int) override {}
    void SetVolume(int, float) override {}
    void SetPan(int, float) override {}
    void SetRate(int, float) override {}
    void SetMusicVolume(float volume) override { musicVolumes.push_back(volume); }
};

class GameTest : public ::testing::Test {
protected:
    static constexpr int kMaxLoaderUpdates = 2000;
    static constexpr int kRecordedSounds[3] = {c_MyApp::SOUND_MENU_ENTER, c_MyApp::SOUND_CONFIRM,
                                               c_MyApp::SOUND_TICK};

    std::filesystem::path oldDir;
    std::filesystem::path dir;
    VxHeadlessGame* host = nullptr;
    c_MyApp* app = nullptr;
    RecordingAudio* audio = nullptr;

    // Tests that need a state file before start-up write it here first.
    virtual std::string InitialState() { return std::string(); }

    void SetUp() override {
        oldDir = std::filesystem::current_path();
        char pattern[] = "/tmp/luma_menus_XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::current_path(dir);
        if (!InitialState().empty()) WriteStateFile(InitialState());
        host = new VxHeadlessGame();
        host->Start(vx_game_Init, vx_game_CreateApp);
        app = static_cast<c_MyApp*>(vx_app__app);
        for (int i = 0; i < kMaxLoaderUpdates && app->m_LoadStep != 0; ++i) host->Step();
        ASSERT_EQ(0, app->m_LoadStep) << "the asset loader never finished";
        InstallRecordingAudio();
    }

    void TearDown() override {
        delete host;
        std::filesystem::current_path(oldDir);
        std::filesystem::remove_all(dir);
    }

    // Fresh samples for the menu sounds, so what is played can be told apart without data files.
    void InstallRecordingAudio() {
        audio = new RecordingAudio(host);
        vx_audio_SetAudioDevice(audio);
        for (int n : kRecordedSounds) {
            c_Sound* sound = (new c_Sound())->m_new(new gxtkSample());
            gc_assign(app->sounds[n], sound);
        }
    }

    // Sound numbers played since the last call, oldest first.
    std::vector<int> TakeSounds() {
        std::vector<int> numbers;
        for (gxtkSample* sample : audio->played)
            for (int n : kRecordedSounds)
                if (app->sounds[n] && app->sounds[n]->m_sample == sample) numbers.push_back(n);
        audio->played.clear();
        return numbers;
    }

    // The characters of every glyph recorded in the current draw list, in order; spaces and
    // line breaks draw nothing and so do not appear.
    std::string DrawnText() {
        std::string text;
        for (int i = 0; i < app->drawCount; i += c_MyApp::DR_SIZE) {
            const float* rec = &app->drawList[i];
            if (static_cast<int>(rec[c_MyApp::DR_KIND]) != app->currentFont) continue;
            if (rec[c_MyApp::DR_KIND] < 0) continue;
            text += static_cast<char>(static_cast<int>(rec[c_MyApp::DR_FRAME]) + 32);
        }
        return text;
    }

    bool Drew(const std::string& withoutSpaces) { return Contains(DrawnText(), withoutSpaces); }
    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    // Holds a key for `updates` updates, then releases it and runs one more update.
    void Hold(int key, int updates) {
        host->KeyDown(key);
        host->Step(updates);
        host->KeyUp(key);
        host->Step();
    }

    // One press seen by exactly one update, then released.
    void Press(int key) { Hold(key, 1); }

    static void WriteStateFile(const std::string& content) {
        std::ofstream("./.vantorstate", std::ios::binary) << content;
    }

    static std::string ReadStateFile() {
        std::ifstream in("./.vantorstate", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Starts a game from the menu at the given difficulty (0 Easy .. 2 Hard) and runs until
    // its level is playable.
    void StartGame(int item) {
        app->m_MenuFocus = 1;
        app->m_MenuSel = item;
        Press(KEY_SPACE);
        for (int i = 0; i < 600 && (app->m_Mode != MODE_PLAY || app->m_Vars[pv::building] != 0);
             ++i)
            host->Step();
        ASSERT_EQ(MODE_PLAY, app->m_Mode);
    }
};

// Splits a saved-state string at "|".
inline std::vector<std::string> SplitFields(const std::string& state) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : state) {
        if (c == '|') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

inline std::string JoinFields(const std::vector<std::string>& fields) {
    std::string state;
    for (size_t i = 0; i < fields.size(); ++i) state += (i ? "|" : "") + fields[i];
    return state;
}
