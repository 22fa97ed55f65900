// The audio device on OpenAL Soft's null backend: channel states, suspend and resume, source
// borrowing, pan/volume/rate, music loading, lazy buffer deletion and collector marking. The
// no-sound-card path, what is actually heard and closing the device run in child processes
// (fixture_audio_probe), because OpenAL reads its configuration once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/audio.h"
#include "audio_test_support.h"
#include "host/headless.h"

namespace {

// The one device of this process, a host for the file loader, and the test sounds.
class AudioDeviceTest : public ::testing::Test {
protected:
    // Runs once for all the tests, which share the device and the sound files. The host comes
    // first because the device is built on it. short.wav lasts 0.05 s, so a test can wait for its
    // end; long.wav lasts 2 s and is mostly looped. tune.mp3 holds good WAV data, so only its
    // extension can make it fail.
    static void SetUpTestSuite() {
        host_ = new VxHeadlessGame();
        vx_audio_Init();
        vx_audio_SetAudioDevice(new gxtkAudio(host_));
        scratch_ = new ScratchDir();
        scratch_->Write("short.wav", SineWav(1, 8000, 0.05, 0.5));
        scratch_->Write("long.wav", SineWav(2, 8000, 2.0, 0.5));
        scratch_->Write("tune.OGG", SineOgg(2, 8000, 8000, 0.5f));
        scratch_->Write("mixed.Wav", SineWav(1, 8000, 0.05, 0.5));
        scratch_->Write("tune.mp3", SineWav(1, 8000, 0.05, 0.5));
    }
    static void TearDownTestSuite() {
        delete scratch_;  // removes the sound files' folder
        scratch_ = nullptr;
    }

    // Every effect channel back to "never used": stopped, no source, no sample; music stopped.
    void SetUp() override {
        for (int c = 0; c < AUDIO_SFX_CHANNELS; ++c) {
            gxtkChannel& chan = Device()->channels[c];
            if (chan.source) {
                alSourceStop(chan.source);
                alDeleteSources(1, &chan.source);
            }
            // Also sets the source back to 0, so the channel doesn't keep the name of a deleted
            // source, and drops its sample.
            chan = gxtkChannel();
        }
        // The music channel is outside the loop above and keeps the source it got when the device
        // opened.
        Device()->StopMusic();
    }

    static gxtkAudio* Device() { return vx_audio_device; }
    static String Path(const char* name) { return String(scratch_->File(name).c_str()); }
    static gxtkSample* Load(const char* name) { return Device()->LoadSample(Path(name)); }

    // OpenAL leaves `value` alone when the query fails, so a channel without a valid source reads
    // -1, which matches no state.
    static ALint SourceInt(int channel, ALenum param) {
        ALint value = -1;
        alGetSourcei(Device()->channels[channel].source, param, &value);
        return value;
    }
    // OpenAL's own view, which can differ from the state stored in the channel: after a sound ends
    // by itself this is AL_STOPPED while the stored state still says playing.
    static ALint AlState(int channel) { return SourceInt(channel, AL_SOURCE_STATE); }

    // Waits (without a deadline in the assertion) until OpenAL reports the source stopped.
    static bool WaitUntilAlStopped(int channel) {
        // Gives up after about 10 s (1000 waits of 10 ms). It asks OpenAL and not ChannelState,
        // which would update the stored state and spoil the tests that check it is still out of
        // date.
        for (int i = 0; i < 1000 && AlState(channel) != AL_STOPPED; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return AlState(channel) == AL_STOPPED;
    }

    // Two full collector cycles.
    static void Collect() {
        // The stress setting is put back afterwards, so a run that had it on keeps it on.
        bool stress = gc_stress();
        gc_set_stress(true);
        gc_collect_step(nullptr);
        gc_collect_step(nullptr);
        gc_set_stress(stress);
        gc_destroy_garbage();
    }

    static VxHeadlessGame* host_;
    static ScratchDir* scratch_;
};

VxHeadlessGame* AudioDeviceTest::host_ = nullptr;
ScratchDir* AudioDeviceTest::scratch_ = nullptr;

TEST_F(AudioDeviceTest, OpensOnNullBackendWithMusicSource) {
    EXPECT_NE(Device()->alcDevice, nullptr);
    EXPECT_NE(Device()->alcContext, nullptr);
    EXPECT_EQ(gxtkAudio::audio, Device());
    // OpenAL never names a source 0, so 0 stands for none. Effect channels get a source when first
    // used; the music channel has one from the start.
    EXPECT_NE(Device()->channels[AUDIO_MUSIC_CHANNEL].source, 0u);
    EXPECT_EQ(Device()->channels[0].source, 0u);
}

// Pausing has to ask OpenAL first. Were the ended blip stored as paused, the resume that follows
// would play it a second time.
TEST_F(AudioDeviceTest, FinishedSoundPausesToStoppedAndStaysStopped) {
    gxtkSample* blip = Load("short.wav");
    ASSERT_NE(blip, nullptr);
    Device()->PlaySample(blip, 4, 0);
    EXPECT_EQ(Device()->channels[4].state, CHANNEL_PLAYING);
    ASSERT_TRUE(WaitUntilAlStopped(4));
    EXPECT_EQ(Device()->channels[4].state, CHANNEL_PLAYING);  // noticed only when asked

    Device()->PauseChannel(4);
    EXPECT_EQ(Device()->channels[4].state, CHANNEL_STOPPED);
    Device()->ResumeChannel(4);
    EXPECT_EQ(Device()->ChannelState(4), CHANNEL_STOPPED);
    EXPECT_EQ(AlState(4), AL_STOPPED);
}

TEST_F(AudioDeviceTest, EndedSoundIsNoticedByChannelState) {
    Device()->PlaySample(Load("short.wav"), 2, 0);
    ASSERT_TRUE(WaitUntilAlStopped(2));
    // This call must come before the next check: it is what writes the stopped state into the
    // channel.
    EXPECT_EQ(Device()->ChannelState(2), CHANNEL_STOPPED);
    EXPECT_EQ(Device()->channels[2].state, CHANNEL_STOPPED);
}

TEST_F(AudioDeviceTest, PauseResumeAndStopOfASoundingChannel) {
    // Looped, so the sound can't end by itself between the steps and every change of state comes
    // from the calls here.
    Device()->PlaySample(Load("long.wav"), 6, 1);
    EXPECT_EQ(SourceInt(6, AL_LOOPING), AL_TRUE);
    Device()->PauseChannel(6);
    EXPECT_EQ(Device()->ChannelState(6), CHANNEL_PAUSED);
    EXPECT_EQ(AlState(6), AL_PAUSED);
    Device()->ResumeChannel(6);
    EXPECT_EQ(Device()->ChannelState(6), CHANNEL_PLAYING);
    EXPECT_EQ(AlState(6), AL_PLAYING);
    Device()->StopChannel(6);
    EXPECT_EQ(Device()->ChannelState(6), CHANNEL_STOPPED);
    EXPECT_EQ(AlState(6), AL_STOPPED);
}

// OpenAL refuses a new buffer on a playing or paused source, so the device has to stop the source
// before it switches samples. The source itself is kept, while the loop flag and the sample of the
// first play must not linger.
TEST_F(AudioDeviceTest, NewSampleOnSoundingChannelRestartsIt) {
    gxtkSample* first = Load("long.wav");
    gxtkSample* second = Load("short.wav");
    Device()->PlaySample(first, 3, 1);
    ALuint source = Device()->channels[3].source;
    Device()->PlaySample(second, 3, 0);
    EXPECT_EQ(Device()->channels[3].source, source);
    EXPECT_EQ(SourceInt(3, AL_BUFFER), static_cast<ALint>(second->buffer));
    EXPECT_EQ(SourceInt(3, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(Device()->channels[3].sample, second);
    EXPECT_EQ(Device()->channels[3].flags, 0);
    EXPECT_EQ(Device()->ChannelState(3), CHANNEL_PLAYING);
}

TEST_F(AudioDeviceTest, SuspendKeepsGamePausedChannelsPaused) {
    Device()->PlaySample(Load("long.wav"), 5, 1);
    Device()->PlaySample(Load("long.wav"), 7, 1);
    Device()->PauseChannel(7);

    Device()->Suspend();
    EXPECT_EQ(AlState(5), AL_PAUSED);
    // Suspend silences the source but leaves the stored state alone. Resume depends on that
    // difference: channel 5 is stored as playing and starts again, channel 7 is stored as paused
    // and stays quiet.
    EXPECT_EQ(Device()->channels[5].state, CHANNEL_PLAYING);
    EXPECT_EQ(AlState(7), AL_PAUSED);

    Device()->Resume();
    EXPECT_EQ(AlState(5), AL_PLAYING);
    EXPECT_EQ(AlState(7), AL_PAUSED);
    EXPECT_EQ(Device()->ChannelState(7), CHANNEL_PAUSED);
}

// Pan turns the source around the listener at distance 1: (sin p, 0, -cos p).
TEST_F(AudioDeviceTest, PanVolumeAndRateReachTheSource) {
    // Pan is an angle in radians and is not clamped: 0 puts the source straight ahead at (0, 0,
    // -1), while 4 gives about (-0.76, 0, 0.65), behind the listener.
    for (float pan : {0.0f, 1.0f, -1.0f, 4.0f}) {
        SCOPED_TRACE(pan);
        // Nothing has played on channel 9, so setting the pan must itself give the channel a
        // source.
        Device()->SetPan(9, pan);
        ALfloat x, y, z;
        alGetSource3f(Device()->channels[9].source, AL_POSITION, &x, &y, &z);
        EXPECT_FLOAT_EQ(x, std::sin(pan));
        EXPECT_FLOAT_EQ(y, 0.0f);
        EXPECT_FLOAT_EQ(z, -std::cos(pan));
    }
    Device()->SetVolume(9, 0.25f);
    Device()->SetRate(9, 1.5f);
    ALfloat gain, pitch;
    alGetSourcef(Device()->channels[9].source, AL_GAIN, &gain);
    alGetSourcef(Device()->channels[9].source, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
}

TEST_F(AudioDeviceTest, MusicLoadsByExtensionIgnoringCase) {
    const std::pair<const char*, int> cases[] = {
        {"tune.OGG", 0}, {"mixed.Wav", 0}, {"tune.mp3", -1}, {"missing.ogg", -1}};
    for (const auto& [name, result] : cases) {
        SCOPED_TRACE(name);
        // Each round starts with music playing, so the failing names also show that a failed load
        // stops the old music and doesn't leave it running.
        EXPECT_EQ(Device()->PlayMusic(Path("long.wav"), 1), 0);
        EXPECT_EQ(Device()->MusicState(), CHANNEL_PLAYING);
        EXPECT_EQ(Device()->PlayMusic(Path(name), 1), result);
        EXPECT_EQ(Device()->MusicState(), result == 0 ? CHANNEL_PLAYING : CHANNEL_STOPPED);
    }
}

TEST_F(AudioDeviceTest, ModuleFunctionsForwardAndIgnoreNullSounds) {
    c_Sound* sound = vx_audio_LoadSound(Path("long.wav"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(vx_audio_LoadSound(Path("missing.wav")), nullptr);
    vx_audio_PlaySound(nullptr, 1, 0);
    // A sound object with no sample loaded must be ignored just like a null one.
    vx_audio_PlaySound((new c_Sound())->m_new2(), 1, 0);
    EXPECT_EQ(Device()->channels[1].state, CHANNEL_STOPPED);
    vx_audio_PlaySound(sound, 1, 1);
    vx_audio_SetChannelVolume(1, 0.5f);
    EXPECT_EQ(Device()->ChannelState(1), CHANNEL_PLAYING);
    vx_audio_StopChannel(1);
    EXPECT_EQ(Device()->ChannelState(1), CHANNEL_STOPPED);
    EXPECT_EQ(vx_audio_PlayMusic(Path("missing.ogg"), 1), -1);
}

// With OpenAL out of sources a channel takes the source of the first stopped effect channel;
// with none stopped the play is dropped.
TEST_F(AudioDeviceTest, BorrowsSourceOfStoppedChannelWhenSourcesRunOut) {
    gxtkSample* loop = Load("long.wav");
    gxtkSample* blip = Load("short.wav");
    // Sets up four channels: 0 and 3 loop throughout, 1 is stopped but keeps its source, and 2
    // will end by itself.
    Device()->PlaySample(loop, 0, 1);
    Device()->PlaySample(loop, 1, 1);
    Device()->StopChannel(1);
    Device()->PlaySample(blip, 2, 0);
    Device()->PlaySample(loop, 3, 1);
    // Both names are noted now because lending sets the lender's source to 0.
    ALuint stoppedSource = Device()->channels[1].source;
    ALuint endedSource = Device()->channels[2].source;
    std::vector<ALuint> hoard;
    for (;;) {
        ALuint s = 0;
        // Clears any older error, so that the check below speaks only of this alGenSources call.
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        hoard.push_back(s);
    }
    ASSERT_FALSE(hoard.empty());

    // Channel 1 is the first stopped one, whether or not the blip on channel 2 has ended by now.
    Device()->PlaySample(loop, 10, 1);
    EXPECT_EQ(Device()->channels[10].source, stoppedSource);
    EXPECT_EQ(Device()->channels[1].source, 0u);
    EXPECT_EQ(Device()->ChannelState(10), CHANNEL_PLAYING);

    ASSERT_TRUE(WaitUntilAlStopped(2));  // ended by itself: lends once asked
    Device()->PlaySample(loop, 11, 1);
    EXPECT_EQ(Device()->channels[11].source, endedSource);

    // Channels 1 and 2 have lent their sources, and 0, 3, 10 and 11 are looping.
    Device()->PlaySample(loop, 12, 1);  // nobody stopped: dropped
    EXPECT_EQ(Device()->channels[12].source, 0u);
    EXPECT_EQ(Device()->ChannelState(12), CHANNEL_STOPPED);
    // Gives the sources back; otherwise the tests that follow in this process would find none
    // free.
    alDeleteSources(static_cast<ALsizei>(hoard.size()), hoard.data());
}

// OpenAL won't delete a buffer that is attached to a source, so Discard only queues it and each
// flush tries again. A stopped source still holds its buffer, so it also has to be detached before
// the second flush can succeed.
TEST_F(AudioDeviceTest, BufferOfPlayingSampleIsDeletedOnceItStops) {
    gxtkSample* sample = Load("long.wav");
    // Kept here because Discard sets the sample's own field to 0.
    ALuint buffer = sample->buffer;
    Device()->PlaySample(sample, 8, 1);
    sample->Discard();
    EXPECT_EQ(sample->buffer, 0u);
    gxtkSample::FlushDiscarded();
    EXPECT_TRUE(alIsBuffer(buffer));
    ASSERT_EQ(gxtkSample::discarded.size(), 1u);

    Device()->StopChannel(8);
    gxtkSample::FlushDiscarded();
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_TRUE(gxtkSample::discarded.empty());
}

// The local pointers don't keep the samples alive; being held by a sounding channel does. That is
// why the paused sample survives the first collection and goes only after its channel is stopped.
TEST_F(AudioDeviceTest, CollectorKeepsSoundingSamplesOnly) {
    gxtkSample* paused = Load("long.wav");
    gxtkSample* ended = Load("short.wav");
    ALuint buffer = paused->buffer;
    Device()->PlaySample(paused, 8, 1);
    Device()->PauseChannel(8);
    Device()->PlaySample(ended, 9, 0);
    ASSERT_TRUE(WaitUntilAlStopped(9));
    Collect();
    ASSERT_TRUE(gc_is_live(paused));  // paused still counts as sounding
    EXPECT_FALSE(gc_is_live(ended));  // ended by itself, though nobody asked yet
    // Without this the channel would point at a destroyed sample.
    EXPECT_EQ(Device()->channels[9].sample, nullptr);

    Device()->StopChannel(8);
    Collect();
    EXPECT_FALSE(gc_is_live(paused));
    Load("short.wav");  // loading flushes the released buffers
    EXPECT_FALSE(alIsBuffer(buffer));
}

// [SECTION] Child processes: no sound card, and what the wave backend records

struct ProbeResult {
    // The raw value from pclose, 0 only if the probe exited normally with code 0; -1 also when it
    // could not be started.
    int status;
    std::string output;
};

// Removes the ALSOFT_DRIVERS inherited from this process, so that `env` or the config file it
// names picks the backend. The probe is looked for in LUMA_BUILD_DIR, or in the current folder if
// that is not set.
ProbeResult RunProbe(const std::string& env, const std::string& args) {
    const char* dir = std::getenv("LUMA_BUILD_DIR");
    std::string cmd = "env -u ALSOFT_DRIVERS " + env + " " + (dir ? dir : ".") +
                      "/fixture_audio_probe " + args + " 2>&1";  // OpenAL's own lines too
    ProbeResult result{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return result;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) result.output += buf;
    // Reached once the output has been read to its end; pclose then waits for the probe to exit.
    result.status = pclose(p);
    return result;
}

TEST(AudioNoSoundCard, PrintsErrorLinesAndPlaysOnSilently) {
    ScratchDir dir;
    std::string conf = dir.Write("alsoft.conf", Bytes());  // no file for the wave backend
    std::string wav = dir.Write("blip.wav", SineWav(1, 8000, 0.05, 0.5));
    ProbeResult r = RunProbe("ALSOFT_DRIVERS=wave ALSOFT_CONF=" + conf, wav + " 1");
    EXPECT_EQ(r.status, 0);
    // Compares the whole output, so an extra line from OpenAL would fail the test as well. Loading
    // still works without a device, and the play leaves channel 0 in state 0, stopped.
    EXPECT_EQ(r.output,
              "opening openal device\n"
              "OpenAl error: alcOpenDevice failed\n"
              "sample loaded\n"
              "channel 0 state 0\n"
              "Lumaphase: cannot load missing.ogg (missing)\n"
              "music -1\n"
              "closed: channel 0 state 0\n");
}

TEST(AudioRecording, PlayedSampleIsHeardAtItsVolume) {
    for (const char* volume : {"1", "0"}) {
        SCOPED_TRACE(volume);
        // A new folder for each volume, so the silent run can't pick up the recording of the loud
        // one.
        ScratchDir dir;
        std::string recording = dir.File("out.wav");
        std::string conf = WriteWaveConfig(dir, recording);
        std::string wav = dir.Write("tone.wav", SineWav(1, 8000, 0.2, 0.5));
        ProbeResult r = RunProbe("ALSOFT_CONF=" + conf, wav + " " + volume);
        ASSERT_EQ(r.status, 0) << r.output;
        // With start position 0, rfind can match only at the very beginning, which makes this a
        // prefix test.
        EXPECT_EQ(r.output.rfind("opening openal device\nsample loaded\nchannel 0 state 1\n", 0),
                  0u)
            << r.output;
        // Closed twice and played after closing: silent, and OpenAL finds nothing left open.
        EXPECT_NE(r.output.find("closed: channel 0 state 0\n"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("AL lib: (EE)"), std::string::npos) << r.output;
        float peak = RecordingPeak(recording);
        if (volume[0] == '1') {
            // The tone has amplitude 0.5; the low bound leaves room for what mixing does to the
            // level.
            EXPECT_GT(peak, 0.1f);
        } else {
            // A true peak is never below zero, so a negative result doesn't count as silence.
            EXPECT_GE(peak, 0.0f);
            EXPECT_LT(peak, 1e-4f);
        }
    }
}

}  // namespace
