// The audio device on OpenAL: one device and context, 33 channels (0..31 effects, 32 music),
// one OpenAL source per channel made on first use, one OpenAL buffer per loaded sample.
// gxtkAudio does the work; c_Sound and the vx_audio_* module functions are what the game uses.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

#include "runtime/object.h"

constexpr int AUDIO_CHANNELS = 33;      // channels 0..32
constexpr int AUDIO_SFX_CHANNELS = 32;  // channels 0..31 play sounds and may lend their source
constexpr int AUDIO_MUSIC_CHANNEL = 32;

// Channel states as the device sees them (ChannelState).
constexpr int CHANNEL_STOPPED = 0;
constexpr int CHANNEL_PLAYING = 1;
constexpr int CHANNEL_PAUSED = 2;

// Handed to the audio device by the host that creates it; the host outlives the device. A
// device made with no host (null) loads no sounds.
class gxtkAudioHost {
public:
    // The PCM of a sound file, C-allocated (the caller frees it), or null when the file is
    // missing or does not decode: `length` sample frames of `channels` channels, `format` bytes
    // per sample (1 or 2), `hertz` frames per second.
    virtual unsigned char* LoadAudioData(const String& path, int* length, int* channels,
                                         int* format, int* hertz) = 0;

protected:
    ~gxtkAudioHost() = default;
};

// One decoded sound held in an OpenAL buffer (0 = none). The buffer is released lazily: Discard
// and the destructor queue it on `discarded`, FlushDiscarded deletes what OpenAL lets go.
class gxtkSample : public Object {
public:
    ALuint buffer = 0;

    gxtkSample() {}
    explicit gxtkSample(ALuint name) : buffer(name) {}
    ~gxtkSample() override;
    virtual void Discard();
    void SetBuffer(ALuint name) { buffer = name; }

    static std::vector<ALuint> discarded;
    static void FlushDiscarded();
};

// One mixing channel (plain record).
struct gxtkChannel {
    ALuint source = 0;             // 0 until the channel first needs a source
    gxtkSample* sample = nullptr;  // sample last started here (kept alive while it sounds)
    int flags = 0;                 // flags of the last play; non-zero loops
    int state = CHANNEL_STOPPED;   // CHANNEL_STOPPED, CHANNEL_PLAYING or CHANNEL_PAUSED

    // The channel's source, made (or borrowed from a stopped effect channel) on first use;
    // 0 when OpenAL has none to give.
    ALuint AL_Source();
};

class gxtkAudio : public Object {
public:
    static gxtkAudio* audio;  // the one device; lenders are looked up here

    ALCdevice* alcDevice = nullptr;    // null when no output device could be opened
    ALCcontext* alcContext = nullptr;  // made current at construction
    gxtkChannel channels[AUDIO_CHANNELS];
    gxtkAudioHost* host;  // sound decoder; may be null

    explicit gxtkAudio(gxtkAudioHost* host);
    void mark() override;
    // Frees every channel's source, releases the context and closes the device; afterwards the
    // device plays nothing. Safe to call again, and when no device was ever opened.
    void Close();

    virtual void Suspend();
    virtual void Resume();
    virtual gxtkSample* LoadSample(const String& path);
    virtual bool LoadSample__UNSAFE__(gxtkSample* sample, const String& path);
    virtual void PlaySample(gxtkSample* sample, int channel, int flags);
    virtual void StopChannel(int channel);
    virtual void PauseChannel(int channel);
    virtual void ResumeChannel(int channel);
    virtual int ChannelState(int channel);
    virtual void SetVolume(int channel, float volume);     // gain, 1 = unchanged
    virtual void SetPan(int channel, float pan);           // radians: 0 ahead, +1 ~57 deg right
    virtual void SetRate(int channel, float rate);         // pitch factor, 1 = normal
    virtual int PlayMusic(const String& path, int flags);  // 0, or -1 if the file fails to load
    virtual void StopMusic();
    virtual void PauseMusic();
    virtual void ResumeMusic();
    virtual int MusicState();
    virtual void SetMusicVolume(float volume);

private:
    void OpenDevice();
};

// A loaded sound as the game holds it.
class c_Sound : public Object {
public:
    gxtkSample* m_sample = nullptr;

    c_Sound* m_new(gxtkSample* sample);
    c_Sound* m_new2() { return this; }
    void mark() override;
};

// [SECTION] Module audio
extern gxtkAudio* vx_audio_device;

void vx_audio_Init();  // initial value of vx_audio_device and its registration as a root
void vx_audio_SetAudioDevice(gxtkAudio* device);
void vx_audio_CloseDevice();  // closes the one device, if one was made (see gxtkAudio::Close)
c_Sound* vx_audio_LoadSound(const String& path);  // null if the file fails to load
void vx_audio_PlaySound(c_Sound* sound, int channel, int flags);
void vx_audio_StopChannel(int channel);
void vx_audio_SetChannelVolume(int channel, float volume);
void vx_audio_SetChannelPan(int channel, float pan);
void vx_audio_SetChannelRate(int channel, float rate);
int vx_audio_PlayMusic(const String& path, int flags);
void vx_audio_StopMusic();
void vx_audio_PauseMusic();
void vx_audio_ResumeMusic();
void vx_audio_SetMusicVolume(float volume);
