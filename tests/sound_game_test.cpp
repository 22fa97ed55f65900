// The game's sound effects and music: effect file names, the 24-channel rotation, the effects
// and music levels, tune names and restarts, through an audio device that records the calls;
// and what is actually heard, recorded by OpenAL Soft's wave backend in a child process
// (fixture_audio_game).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio_test_support.h"
#include "game/app.h"
#include "host/headless.h"

namespace {

// Records every call the game makes instead of sounding; loads succeed unless the path names a
// file called "missing".
class CallLog : public gxtkAudio {
public:
    using gxtkAudio::gxtkAudio;
    // One entry for each device call, in the order made: a name, then its numbers. Order matters,
    // because most tests compare the whole list.
    std::vector<std::string> calls;

    gxtkSample* LoadSample(const String& path) override {
        calls.push_back("load " + path.ToUtf8());
        return path.Find(String("missing")) >= 0 ? nullptr : new gxtkSample();
    }
    // The sample pointer is not logged, so a test sees the channel and flags but not which effect
    // was played.
    void PlaySample(gxtkSample*, int channel, int flags) override { Log("play", channel, flags); }
    void StopChannel(int channel) override { Log("stop", channel); }
    void SetVolume(int channel, float v) override { Log("volume", channel, v); }
    void SetPan(int channel, float p) override { Log("pan", channel, p); }
    void SetRate(int channel, float r) override { Log("rate", channel, r); }
    int PlayMusic(const String& path, int flags) override {
        Log("music " + path.ToUtf8(), flags);
        // The call is logged before the result is chosen, so a failed tune still shows up in the
        // list.
        return path.Find(String("missing")) >= 0 ? -1 : 0;
    }
    void StopMusic() override { calls.push_back("stop music"); }
    void PauseMusic() override { calls.push_back("pause music"); }
    void ResumeMusic() override { calls.push_back("resume music"); }
    void SetMusicVolume(float v) override { Log("music volume", v); }

private:
    // Turns every value into a double and prints it with %g, so ints and floats share one form:
    // 1.0f becomes "1" and 0.7f, not exact in binary, still becomes "0.7".
    template <class... T>
    void Log(const std::string& what, T... values) {
        std::string line = what;
        // The braced list needs at least one value to compile, which is why calls without numbers
        // push their text directly.
        for (double v : {static_cast<double>(values)...}) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " %g", v);
            line += buf;
        }
        calls.push_back(line);
    }
};

// Runs the real game on the headless host with a CallLog as its audio device. Tests change the
// settings, call the app's sound methods directly and compare what reached the device.
class SoundGameTest : public ::testing::Test {
protected:
    // The host starts first, since the app pointer is read after it. The log goes in last, so it
    // holds nothing from start-up.
    void SetUp() override {
        host_.Start(vx_game_Init, vx_game_CreateApp);
        app_ = static_cast<c_MyApp*>(vx_app__app);
        log_ = new CallLog(&host_);
        vx_audio_SetAudioDevice(log_);
        Settings(1, 0, 0);
    }
    // Switch 1 allows both kinds of sound, 2 effects only, 3 music only. Levels count down in
    // loudness: 0 is the loudest and 3 is silent.
    void Settings(int audioSwitch, int effects, int music) {
        app_->m_Settings[c_MyApp::SETTING_AUDIO] = audioSwitch;
        app_->m_Settings[c_MyApp::SETTING_SFX_LEVEL] = effects;
        app_->m_Settings[c_MyApp::SETTING_MUSIC_LEVEL] = music;
    }
    // Hands over the calls made since the last Take and leaves the log empty. Tests also call it
    // just to drop the calls of their preparation.
    std::vector<std::string> Take() {
        std::vector<std::string> calls;
        calls.swap(log_->calls);
        return calls;
    }
    typedef std::vector<std::string> Calls;

    VxHeadlessGame host_;
    c_MyApp* app_ = nullptr;
    CallLog* log_ = nullptr;
};

// [SECTION] Effects

TEST_F(SoundGameTest, EffectFilesAreNumberedWithThreeDigits) {
    for (int n : {7, 96, 0}) app_->p_LoadSFX(n);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Take(), (Calls{"load vantor://data/sfx/007.wav", "load vantor://data/sfx/096.wav",
                             "load vantor://data/sfx/000.wav"}));
    EXPECT_NE(app_->sounds[96], nullptr);
    app_->p_LoadSFX(100);  // outside the bank
    // The number is turned down before the device is asked to load anything.
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundGameTest, EffectPlaysOnNextChannelAtItsLevel) {
    app_->p_LoadSFX(4);
    Take();
    // The level scales the 0.5 passed to p_PlaySFX: by 1, 0.75 and 0.4. Each round also moves on
    // one channel, hence 1, 2 and 3 in the texts.
    const std::pair<int, const char*> levels[] = {
        {0, "volume 1 0.5"}, {1, "volume 2 0.375"}, {2, "volume 3 0.2"}};
    for (const auto& [level, volume] : levels) {
        SCOPED_TRACE(level);
        Settings(1, level, 0);
        app_->p_PlaySFX(4, 1.25f, 0.5f, -1.0f);
        int c = app_->m_SfxChannel;
        // The stop comes first, so the channel is cleared of an earlier effect before it is used
        // again; rate, volume and pan follow the play.
        EXPECT_EQ(Take(), (Calls{"stop " + std::to_string(c), "play " + std::to_string(c) + " 0",
                                 "rate " + std::to_string(c) + " 1.25", volume,
                                 "pan " + std::to_string(c) + " -1"}));
    }
}

TEST_F(SoundGameTest, EffectsOffOrUnloadedPlayNothing) {
    app_->p_LoadSFX(4);  // effect 5 is never loaded
    Take();
    Settings(1, c_MyApp::SOUND_LEVEL_OFF, 0);
    app_->p_PlaySFX(4, 1, 1, 0);
    Settings(3, 0, 0);  // music only
    app_->p_PlaySFX(4, 1, 1, 0);
    Settings(1, 0, 0);
    app_->p_PlaySFX(5, 1, 1, 0);
    app_->p_PlaySFX(42, 1, 1, 0);
    EXPECT_TRUE(Take().empty());
    // A fresh game starts at 0, so none of the four refused effects used up a turn in the
    // rotation.
    EXPECT_EQ(app_->m_SfxChannel, 0);
}

TEST_F(SoundGameTest, TwentyFifthEffectReusesTheFirstChannel) {
    app_->p_LoadSFX(99);
    std::vector<int> channels;
    // The rotation starts at 1, so play i is expected on channel (i + 1) % 24: index 22 gives 23,
    // index 23 wraps to 0 and index 24 is back at 1.
    for (int i = 0; i < 25; ++i) {
        app_->p_PlaySFX(99, 1, 1, 0);
        channels.push_back(app_->m_ChannelMap[app_->m_SfxChannel]);
    }
    EXPECT_EQ(channels.front(), 1);
    EXPECT_EQ(channels[22], 23);
    EXPECT_EQ(channels[23], 0);
    EXPECT_EQ(channels[24], channels[0]);
}

// [SECTION] Music

// The volume is set before the tune starts, so not even its first moments sound at the old one.
TEST_F(SoundGameTest, TuneStartsAtItsLevelsVolume) {
    // Unlike an effect, a tune at level 3 is still started, at volume 0, so that raising the level
    // later can bring it in.
    const std::pair<int, const char*> levels[] = {{0, "music volume 1"},
                                                  {1, "music volume 0.7"},
                                                  {2, "music volume 0.4"},
                                                  {3, "music volume 0"}};
    for (const auto& [level, volume] : levels) {
        SCOPED_TRACE(level);
        // Without this, the tune from the previous round would add a "stop music" to the expected
        // calls.
        app_->p_StopTune();
        Take();
        Settings(1, 0, level);
        app_->p_PlayTune(String("fish"), 1);
        EXPECT_EQ(Take(), (Calls{volume, "music vantor://data/sfx/fish.ogg 1"}));
        EXPECT_EQ(app_->m_MusicOn, 1);
    }
}

TEST_F(SoundGameTest, MinusOneReplaysTheCurrentTuneFromTheStart) {
    app_->p_PlayTune(String("-1"), 1);  // no tune yet: nothing at all
    EXPECT_TRUE(Take().empty());
    // The "-1" itself must not be stored, since a replay takes its file name from here.
    EXPECT_TRUE(app_->m_TuneName.IsEmpty());
    EXPECT_EQ(app_->m_MusicOn, 0);

    app_->p_PlayTune(String("Breaded"), 1);
    Take();
    // The name is kept from the tune before, but the flag comes from this call: 0 now, not 1.
    app_->p_PlayTune(String("-1"), 0);
    EXPECT_EQ(Take(),
              (Calls{"stop music", "music volume 1", "music vantor://data/sfx/Breaded.ogg 0"}));
    app_->p_PlayTune(String(""), 1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundGameTest, AudioSwitchAndFailedLoads) {
    app_->p_PlayTune(String("fish"), 1);
    Settings(2, 0, 0);  // effects only: the tune is named and the old one stopped
    app_->p_PlayTune(String("Breaded"), 1);
    EXPECT_EQ(app_->m_MusicOn, 0);
    EXPECT_EQ(app_->m_TuneName, String("Breaded"));
    Settings(1, 0, 0);
    app_->p_PlayTune(String("missing"), 1);  // fails to load, yet counts as on
    EXPECT_EQ(app_->m_MusicOn, 1);
    Take();
    // Since the failed tune counts as on, stopping it still reaches the device.
    app_->p_StopTune();
    EXPECT_EQ(Take(), Calls{"stop music"});
    EXPECT_EQ(app_->m_MusicOn, 0);
}

// The shell pauses the music with the game and resumes it otherwise, every update.
TEST_F(SoundGameTest, MusicFollowsThePause) {
    app_->p_PlayTune(String("fish"), 1);
    // Pausing twice shows that the call is repeated on each update, not just when the state
    // changes.
    const std::pair<int, const char*> steps[] = {
        {1, "pause music"}, {1, "pause music"}, {0, "resume music"}};
    for (const auto& [paused, call] : steps) {
        app_->m_Paused = paused;
        Take();
        host_.Step();
        Calls calls = Take();
        // Counts one call instead of comparing the list, so other calls in the same update do no
        // harm.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), call), 1) << call;
    }
    // The game is unpaused here, so a resume would be due if a tune were still on.
    app_->p_StopTune();
    Take();
    host_.Step();
    Calls calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resume music"), 0);
}

// [SECTION] Heard through the wave backend

struct Heard {
    // As pclose returns it: 0 when the game exited normally with code 0, -1 when it could not be
    // started.
    int status;
    std::string output;
    float peak;
};

// Runs fixture_audio_game with data folder `dir` recording into dir/out.wav.
Heard RunGame(const ScratchDir& dir, const std::string& args) {
    std::string recording = dir.File("out.wav");
    std::string conf = WriteWaveConfig(dir, recording);
    const char* build = std::getenv("LUMA_BUILD_DIR");
    // ALSOFT_DRIVERS would override the driver chosen in the config file, so it is removed for the
    // child.
    std::string cmd = "cd " + dir.Path() + " && env -u ALSOFT_DRIVERS ALSOFT_CONF=" + conf + " " +
                      (build ? build : ".") + "/fixture_audio_game " + dir.Path() + " " + args +
                      " 2>/dev/null";
    Heard heard{-1, "", -1};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return heard;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) heard.output += buf;
    // Waits for the child to end, so the recording is finished before its peak is read.
    heard.status = pclose(p);
    heard.peak = RecordingPeak(recording);
    return heard;
}

TEST(SoundHeard, EffectIsHeardUnlessEffectsAreOff) {
    for (int level : {0, 3}) {
        SCOPED_TRACE(level);
        ScratchDir dir;
        dir.Write("sfx/001.wav", SineWav(1, 22050, 0.2, 0.5));
        Heard h = RunGame(dir, "effect " + std::to_string(level));
        ASSERT_EQ(h.status, 0) << h.output;
        // Checked at both levels, so silence at level 3 cannot come from an effect that never
        // loaded.
        EXPECT_NE(h.output.find("effect loaded"), std::string::npos) << h.output;
        if (level == 0) {
            EXPECT_GT(h.peak, 0.1f);
        } else {
            // The lower bound keeps a negative peak, such as the initial -1, from passing as
            // silence.
            EXPECT_GE(h.peak, 0.0f);
            EXPECT_LT(h.peak, 1e-4f);
        }
    }
}

TEST(SoundHeard, MusicAtLevelOffIsSilentUntilTheLevelIsRaised) {
    for (bool raise : {false, true}) {
        SCOPED_TRACE(raise);
        ScratchDir dir;
        dir.Write("sfx/tune.ogg", SineOgg(2, 22050, 22050 * 3, 0.5f));
        Heard h = RunGame(dir, raise ? "music 3 raise" : "music 3");
        ASSERT_EQ(h.status, 0) << h.output;
        EXPECT_NE(h.output.find("music state 1"), std::string::npos) << h.output;
        if (raise) {
            // The run without the raise is silent throughout, so what is heard here comes from
            // after the level went up.
            EXPECT_GT(h.peak, 0.1f);
            EXPECT_NE(h.output.find("music went on"), std::string::npos) << h.output;
        } else {
            EXPECT_GE(h.peak, 0.0f);
            EXPECT_LT(h.peak, 1e-4f);
        }
    }
}

}  // namespace
