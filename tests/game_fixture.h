// The game test fixture: the whole game started on the headless 640 x 480 host (data/ beside the
// test executable), in a fresh working folder (where ./.vantorstate lands). Options choose the
// host clock at start-up, the asset loader run to its end, and an audio device that records
// the effects played. Also here: readers for the draw list's records and the text they draw,
// key presses, the state file, and a board built by hand for the play tests.
//
//   class MyTest : public GameFixture {
//   protected:
//       MyTest() : GameFixture(MenuOptions()) {}
//   };
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game/app.h"
#include "game/play_vars.h"
#include "host/headless.h"
#include "input/input.h"
#include "scratch_dir.h"

// [SECTION] Draw records

// One draw record as the replay reads it.
struct DrawRecord {
    float kind, x, y, rot, sx, sy, frame, alpha, red, green, blue, blend;
};

inline std::vector<DrawRecord> ReadRecords(const c_MyApp* app) {
    std::vector<DrawRecord> records;
    for (int at = 0; at < app->drawCount; at += c_MyApp::DR_SIZE) {
        const float* r = app->drawList.Data() + at;
        records.push_back({r[c_MyApp::DR_KIND], r[c_MyApp::DR_X], r[c_MyApp::DR_Y],
                           r[c_MyApp::DR_ROT], r[c_MyApp::DR_SX], r[c_MyApp::DR_SY],
                           r[c_MyApp::DR_FRAME], r[c_MyApp::DR_ALPHA], r[c_MyApp::DR_RED],
                           r[c_MyApp::DR_GREEN], r[c_MyApp::DR_BLUE], r[c_MyApp::DR_BLEND]});
    }
    return records;
}

// Text of 16-bit code units from a UTF-16 literal (for characters above 127, like the escape).
inline String Text16(const std::u16string& text) {
    return String(reinterpret_cast<const Char*>(text.data()), static_cast<int>(text.size()));
}

// [SECTION] Saved state strings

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

// [SECTION] Recording audio device

// Records what the game asks the audio device to do instead of sounding it.
class RecordingAudio : public gxtkAudio {
public:
    using gxtkAudio::gxtkAudio;
    struct Played {
        gxtkSample* sample;
        float rate;  // pitch factor set after the play, 1 if none was
    };
    std::vector<Played> played;  // in the order PlaySample received them
    std::vector<float> musicVolumes;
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
    void SetMusicVolume(float volume) override { musicVolumes.push_back(volume); }
};

// [SECTION] Working folder

// While it lives the process works in a fresh scratch folder, if one was asked for; the old
// working folder comes back, and the scratch folder goes, when it is destroyed.
class WorkingFolder {
public:
    explicit WorkingFolder(bool fresh) {
        if (!fresh) return;
        scratch_ = std::make_unique<ScratchDir>();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(scratch_->Path());
    }
    ~WorkingFolder() {
        if (scratch_) std::filesystem::current_path(previous_);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    std::string Path() const { return scratch_ ? scratch_->Path() : std::string(); }

private:
    std::unique_ptr<ScratchDir> scratch_;
    std::filesystem::path previous_;
};

// [SECTION] Fixture

struct GameOptions {
    // Start in a new, empty working folder. Off, the game loads and saves the state file of the
    // test program's folder, which test programs run side by side share: a display mode saved
    // there by one would open the others' games fullscreen.
    bool freshFolder = true;
    double clockMs = 0;   // host clock at start-up; 0 keeps the headless host's own
    bool loaded = false;  // the asset loader has run to its end before the test
    // A fresh folder's state is a first run's, which the guide teaches: its prompts hold the
    // clock and draw over the board. Off, the guide is turned off once the game has loaded.
    bool firstRunGuide = false;
    // Effects whose plays are recorded (each gets a sample of its own on a RecordingAudio
    // device, installed after loading, with sound on at the loudest effects level); none: the
    // real device.
    std::vector<int> recordedSounds;
};

class GameFixture : public ::testing::Test {
protected:
    // Updates the asset loader takes from its first step to its end; loading longer fails.
    static constexpr int LOADER_UPDATES = c_MyApp::LOADER_LAST_STEP + 1;

    // The play tests: a fixed clock, loading finished, the play effects (1..10) recorded.
    static GameOptions PlayOptions() {
        GameOptions options;
        options.clockMs = 5000;
        options.loaded = true;
        for (int n = c_MyApp::SOUND_MORE_LIT; n <= c_MyApp::SOUND_LEVEL_CLEARED; ++n)
            options.recordedSounds.push_back(n);
        return options;
    }
    // The menu tests: loading finished, menu sounds recorded.
    static GameOptions MenuOptions() {
        GameOptions options;
        options.loaded = true;
        options.recordedSounds = {c_MyApp::SOUND_MENU_ENTER, c_MyApp::SOUND_CONFIRM,
                                  c_MyApp::SOUND_TICK};
        return options;
    }

    explicit GameFixture(GameOptions options = GameOptions())
        : options_(std::move(options)), folder_(options_.freshFolder) {}

    void SetUp() override {
        if (options_.clockMs > 0) host.SetTimeMs(options_.clockMs);
        host.Start(vx_game_Init, vx_game_CreateApp);
        app = static_cast<c_MyApp*>(vx_app__app);
        if (!options_.firstRunGuide) app->m_Settings[c_MyApp::SETTING_GUIDE] = c_MyApp::GUIDE_OFF;
        if (options_.loaded) LoadAll();
        if (!options_.recordedSounds.empty()) RecordSounds();
    }

    // [SECTION] Starting

    // Renders a frame, as the real loop does before its first update (a new device size
    // restarts the loader there), then steps until the loader has finished.
    void LoadAll() {
        host.Render();
        for (int i = 0; i < LOADER_UPDATES && app->m_LoadStep != 0; ++i) host.Step();
        ASSERT_EQ(0, app->m_LoadStep) << "the asset loader did not finish";
    }

    std::string Folder() const { return folder_.Path(); }  // empty without a fresh folder

    // Starts a game from the menu at the given difficulty (0 Easy .. 2 Hard) and runs until
    // its level is playable.
    void StartGame(int item) {
        app->m_MenuFocus = 1;
        app->m_MenuSel = item;
        Press(KEY_SPACE);
        for (int i = 0; i < 600 && (app->m_Mode != MODE_PLAY || app->m_Vars[pv::BUILDING] != 0);
             ++i)
            host.Step();
        ASSERT_EQ(MODE_PLAY, app->m_Mode);
    }

    // [SECTION] Keys

    // Holds a key for `updates` updates, then releases it and runs one more update.
    void Hold(int key, int updates) {
        host.KeyDown(key);
        host.Step(updates);
        host.KeyUp(key);
        host.Step();
    }

    // One press seen by exactly one update, then released.
    void Press(int key) { Hold(key, 1); }

    // [SECTION] Sounds

    // Numbers of the recorded effects played since the last call, oldest first.
    std::vector<int> TakeSounds() {
        std::vector<int> numbers;
        for (const RecordingAudio::Played& p : audio->played) {
            for (const RecordedSound& s : recorded_) {
                if (p.sample == s.sample) numbers.push_back(s.number);
            }
        }
        audio->played.clear();
        return numbers;
    }

    static int CountOf(const std::vector<int>& sounds, int n) {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), n));
    }

    // [SECTION] Drawn records and text

    // The characters of every glyph recorded in the current draw list, in order; spaces and
    // line breaks draw nothing and so do not appear.
    std::string DrawnText() {
        std::string text;
        for (const DrawRecord& r : ReadRecords(app)) {
            if (static_cast<int>(r.kind) != app->currentFont || r.kind < 0) continue;
            text += static_cast<char>(static_cast<int>(r.frame) + 32);
        }
        return text;
    }

    bool Drew(const std::string& withoutSpaces) { return Contains(DrawnText(), withoutSpaces); }
    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    int CountRecords(float kind) {
        const std::vector<DrawRecord> records = ReadRecords(app);
        return static_cast<int>(std::count_if(records.begin(), records.end(),
                                              [&](const DrawRecord& r) { return r.kind == kind; }));
    }

    // [SECTION] State file

    static void WriteStateFile(const std::string& content) {
        std::ofstream("./.vantorstate", std::ios::binary) << content;
    }

    static std::string ReadStateFile() {
        std::ifstream in("./.vantorstate", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // [SECTION] A board built by hand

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
        Var(pv::LEVEL) = 1;
        Var(pv::PLAYER_X) = 320;
        Var(pv::PLAYER_Y) = 900;    // far below the screen: never in the beam's way
        Var(pv::CAPTION_T) = -100;  // the caption has left the screen
        Var(pv::TIME_LEFT) = 5000;
        Var(pv::NEXT_BEEP) = 300;
        Var(pv::TARGETS_NOW) = 1;  // a level in progress, not yet cleared
        Source(-128, 240, 90);
        Var(pv::MIRROR_COUNT) = 0;
    }

    void Source(float x, float y, float dir) {
        float* s = Mirror(0);
        s[rec::X] = x;
        s[rec::Y] = y;
        s[rec::EXIT_DIR] = dir;
        s[rec::FACING] = dir;
    }

    // Appends mirror k (mirrorCount grows to k) at (x, y) with the given facing.
    void AddMirror(int k, float x, float y, float facing) {
        float* m = Mirror(k);
        m[rec::X] = x;
        m[rec::Y] = y;
        m[rec::EXIT_DIR] = facing;
        m[rec::FACING] = facing;
        m[rec::LIT] = 0;
        Var(pv::MIRROR_COUNT) = static_cast<float>(k);
    }

    void AddObject(int i, int kind, float x, float y) {
        float* o = Object(i);
        o[obj::KIND] = static_cast<float>(kind);
        o[obj::X] = x;
        o[obj::Y] = y;
        o[obj::GOAL_X] = -1;
        o[obj::HEAT] = kind == obj::KIND_BUG ? 1 : 0;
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

    // Plays a whole generated level until it is built.
    void BuildLevel() {
        for (int i = 0; i < 100000 && Var(pv::BUILDING) == 1; ++i) app->p_Lev_Mirrors();
        ASSERT_EQ(0, Var(pv::BUILDING));
    }

    // Sets every mirror to the facing that carries the solved beam on.
    void SolveMirrors() {
        const int count = static_cast<int>(Var(pv::MIRROR_COUNT));
        for (int k = 1; k <= count; ++k) Mirror(k)[rec::FACING] = app->p_SolvedFacing(k);
    }

private:
    struct RecordedSound {
        int number;
        gxtkSample* sample;
    };

    // Fresh samples for the recorded effects, so what is played can be told apart without
    // data files.
    void RecordSounds() {
        audio = new RecordingAudio(&host);
        vx_audio_SetAudioDevice(audio);
        app->m_Settings[c_MyApp::SETTING_AUDIO] = 1;
        app->m_Settings[c_MyApp::SETTING_SFX_LEVEL] = 0;
        for (int n : options_.recordedSounds) {
            gxtkSample* sample = new gxtkSample();
            gc_assign(app->sounds[n], (new c_Sound())->m_new(sample));
            recorded_.push_back({n, sample});
        }
    }

    const GameOptions options_;
    const WorkingFolder folder_;  // made before the host and gone after it
    std::vector<RecordedSound> recorded_;

protected:
    VxHeadlessGame host;  // started in SetUp
    c_MyApp* app = nullptr;
    RecordingAudio* audio = nullptr;  // null unless effects are recorded
};
