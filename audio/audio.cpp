// gxtkAudio: the OpenAL device, its 33 channels with the source rule and lazy buffer release,
// c_Sound, and the vx_audio_* module functions that forward to the one device.
#include "audio/audio.h"

#include <AL/alext.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/datapath.h"
#include "runtime/errors.h"

gxtkAudio* gxtkAudio::audio = nullptr;
std::vector<ALuint> gxtkSample::discarded;
gxtkAudio* vx_audio_device = nullptr;

namespace {

// The source's own state; a source that cannot be asked counts as stopped.
ALint SourceState(ALuint source) {
    ALint state = AL_STOPPED;
    if (source) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

ALenum BufferFormat(int channels, int bytesPerSample) {
    if (bytesPerSample == 1 && channels == 1) return AL_FORMAT_MONO8;
    if (bytesPerSample == 1 && channels == 2) return AL_FORMAT_STEREO8;
    if (bytesPerSample == 2 && channels == 1) return AL_FORMAT_MONO16;
    if (bytesPerSample == 2 && channels == 2) return AL_FORMAT_STEREO16;
    return 0;
}

bool ValidChannel(int channel) {
    return channel >= 0 && channel < AUDIO_CHANNELS;
}

}  // namespace

// [SECTION] Samples and lazy buffer release

gxtkSample::~gxtkSample() {
    gxtkSample::Discard();
}

void gxtkSample::Discard() {
    if (!buffer) return;
    discarded.push_back(buffer);
    buffer = 0;
}

// Detaches buffers from sources that have stopped, then deletes every queued buffer that OpenAL
// lets go; a buffer still held by a sounding source stays queued for the next try.
void gxtkSample::FlushDiscarded() {
    if (discarded.empty()) return;
    if (gxtkAudio* device = gxtkAudio::audio) {
        for (gxtkChannel& chan : device->channels) {
            if (chan.source && SourceState(chan.source) == AL_STOPPED)
                alSourcei(chan.source, AL_BUFFER, 0);
        }
    }
    std::vector<ALuint> kept;
    for (ALuint name : discarded) {
        alGetError();
        alDeleteBuffers(1, &name);
        if (alGetError() != AL_NO_ERROR) kept.push_back(name);
    }
    discarded.swap(kept);
}

// [SECTION] Channels and the source rule

ALuint gxtkChannel::AL_Source() {
    if (source) return source;
    alGetError();
    ALuint made = 0;
    alGenSources(1, &made);
    if (alGetError() == AL_NO_ERROR && made) return source = made;
    gxtkAudio* device = gxtkAudio::audio;
    if (!device) return 0;
    for (int i = 0; i < AUDIO_SFX_CHANNELS; ++i) {
        gxtkChannel& lender = device->channels[i];
        if (lender.source && device->ChannelState(i) == CHANNEL_STOPPED) {
            source = lender.source;
            lender.source = 0;
            return source;
        }
    }
    return 0;
}

// [SECTION] Device

gxtkAudio::gxtkAudio(gxtkAudioHost* deviceHost) : host(deviceHost) {
    audio = this;
    OpenDevice();
    alDistanceModel(AL_NONE);
    channels[AUDIO_MUSIC_CHANNEL].AL_Source();
}

// Default device, then the two named fallbacks; every failure is reported and construction
// carries on without sound.
void gxtkAudio::OpenDevice() {
    alcDevice = alcOpenDevice(nullptr);
    if (!alcDevice) alcDevice = alcOpenDevice("Generic Hardware");
    if (!alcDevice) alcDevice = alcOpenDevice("Generic Software");
    vxPrint("opening openal device");
    if (!alcDevice) {
        vxPrint("OpenAl error: alcOpenDevice failed");
        return;
    }
    alcContext = alcCreateContext(alcDevice, nullptr);
    if (!alcContext) {
        vxPrint("OpenAl error: alcCreateContext failed");
        return;
    }
    if (!alcMakeContextCurrent(alcContext)) vxPrint("OpenAl error: alcMakeContextCurrent failed");
}

void gxtkAudio::Close() {
    for (gxtkChannel& chan : channels) {
        if (chan.source) alDeleteSources(1, &chan.source);
        chan = gxtkChannel();
    }
    gxtkSample::FlushDiscarded();  // no source holds a buffer any more
    alcMakeContextCurrent(nullptr);
    if (alcContext) alcDestroyContext(alcContext);
    if (alcDevice) alcCloseDevice(alcDevice);
    alcContext = nullptr;
    alcDevice = nullptr;
}

// Keeps every sample that is still sounding (playing or paused) alive; a channel whose source
// has stopped lets go of its sample.
void gxtkAudio::mark() {
    Object::mark();
    for (gxtkChannel& chan : channels) {
        if (chan.state != CHANNEL_STOPPED && SourceState(chan.source) != AL_STOPPED) {
            if (chan.sample) gc_mark(chan.sample);
        } else {
            chan.sample = nullptr;
        }
    }
}

// A paused device stops its mixer thread, so a suspended game spends no CPU on sound
// (ALC_SOFT_pause_device; without the extension the device goes on mixing silence). OpenAL
// Soft's wave-file writer is left running: pausing it makes it write on over its own header.
static void PauseOrResumeDevice(ALCdevice* device, const char* function) {
    if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return;
    const char* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);  // the backend's name
    if (name && std::strcmp(name, "Wave File Writer") == 0) return;
    auto call = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, function));
    if (call) call(device);
}

void gxtkAudio::Suspend() {
    for (gxtkChannel& chan : channels) {
        if (chan.state == CHANNEL_PLAYING && SourceState(chan.source) == AL_PLAYING)
            alSourcePause(chan.source);
    }
    PauseOrResumeDevice(alcDevice, "alcDevicePauseSOFT");
}

void gxtkAudio::Resume() {
    PauseOrResumeDevice(alcDevice, "alcDeviceResumeSOFT");
    for (gxtkChannel& chan : channels) {
        if (chan.state == CHANNEL_PLAYING && SourceState(chan.source) == AL_PAUSED)
            alSourcePlay(chan.source);
    }
}

gxtkSample* gxtkAudio::LoadSample(const String& path) {
    gxtkSample::FlushDiscarded();
    gxtkSample* sample = new gxtkSample();
    return LoadSample__UNSAFE__(sample, path) ? sample : nullptr;
}

bool gxtkAudio::LoadSample__UNSAFE__(gxtkSample* sample, const String& path) {
    int length = 0, chans = 0, format = 0, hertz = 0;
    if (!host) return false;
    unsigned char* data = host->LoadAudioData(path, &length, &chans, &format, &hertz);
    if (!data) return false;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, BufferFormat(chans, format), data, length * chans * format, hertz);
    std::free(data);
    sample->SetBuffer(buffer);
    return true;
}

void gxtkAudio::PlaySample(gxtkSample* sample, int channel, int flags) {
    gxtkSample::FlushDiscarded();
    if (!ValidChannel(channel)) return;
    gxtkChannel& chan = channels[channel];
    ALuint source = chan.AL_Source();
    if (!source) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, sample ? static_cast<ALint>(sample->buffer) : 0);
    alSourcei(source, AL_LOOPING, flags ? 1 : 0);
    alSourcePlay(source);
    gc_assign(chan.sample, sample);
    chan.flags = flags;
    chan.state = CHANNEL_PLAYING;
}

void gxtkAudio::StopChannel(int channel) {
    if (!ValidChannel(channel)) return;
    gxtkChannel& chan = channels[channel];
    if (chan.state == CHANNEL_STOPPED) return;
    alSourceStop(chan.source);
    chan.state = CHANNEL_STOPPED;
}

// A sound that already ended is marked stopped rather than paused.
void gxtkAudio::PauseChannel(int channel) {
    if (!ValidChannel(channel)) return;
    gxtkChannel& chan = channels[channel];
    if (chan.state != CHANNEL_PLAYING) return;
    if (SourceState(chan.source) == AL_STOPPED) {
        chan.state = CHANNEL_STOPPED;
        return;
    }
    alSourcePause(chan.source);
    chan.state = CHANNEL_PAUSED;
}

void gxtkAudio::ResumeChannel(int channel) {
    if (!ValidChannel(channel)) return;
    gxtkChannel& chan = channels[channel];
    if (chan.state != CHANNEL_PAUSED) return;
    alSourcePlay(chan.source);
    chan.state = CHANNEL_PLAYING;
}

// The end of a sound is noticed here, when somebody asks.
int gxtkAudio::ChannelState(int channel) {
    if (!ValidChannel(channel)) return CHANNEL_STOPPED;
    gxtkChannel& chan = channels[channel];
    if (chan.state == CHANNEL_PLAYING && SourceState(chan.source) == AL_STOPPED)
        chan.state = CHANNEL_STOPPED;
    return chan.state;
}

void gxtkAudio::SetVolume(int channel, float volume) {
    if (!ValidChannel(channel)) return;
    if (ALuint source = channels[channel].AL_Source()) alSourcef(source, AL_GAIN, volume);
}

// The source sits on the unit circle around the listener: (sin pan, 0, -cos pan).
void gxtkAudio::SetPan(int channel, float pan) {
    if (!ValidChannel(channel)) return;
    if (ALuint source = channels[channel].AL_Source())
        alSource3f(source, AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
}

void gxtkAudio::SetRate(int channel, float rate) {
    if (!ValidChannel(channel)) return;
    if (ALuint source = channels[channel].AL_Source()) alSourcef(source, AL_PITCH, rate);
}

// The old music stops first, so a failed load leaves silence.
int gxtkAudio::PlayMusic(const String& path, int flags) {
    StopChannel(AUDIO_MUSIC_CHANNEL);
    gxtkSample* sample = LoadSample(path);
    if (!sample) return -1;
    PlaySample(sample, AUDIO_MUSIC_CHANNEL, flags);
    return 0;
}

void gxtkAudio::StopMusic() {
    StopChannel(AUDIO_MUSIC_CHANNEL);
}
void gxtkAudio::PauseMusic() {
    PauseChannel(AUDIO_MUSIC_CHANNEL);
}
void gxtkAudio::ResumeMusic() {
    ResumeChannel(AUDIO_MUSIC_CHANNEL);
}
int gxtkAudio::MusicState() {
    return ChannelState(AUDIO_MUSIC_CHANNEL);
}
void gxtkAudio::SetMusicVolume(float volume) {
    SetVolume(AUDIO_MUSIC_CHANNEL, volume);
}

// [SECTION] c_Sound

c_Sound* c_Sound::m_new(gxtkSample* sample) {
    gc_assign(m_sample, sample);
    return this;
}

void c_Sound::mark() {
    Object::mark();
    if (m_sample) gc_mark(m_sample);
}

// [SECTION] Module audio: thin forwards to vx_audio_device (nothing happens without one)

void vx_audio_Init() {
    static bool registered = false;
    vx_audio_device = nullptr;
    if (!registered) gc_add_root(vx_audio_device);
    registered = true;
}

void vx_audio_SetAudioDevice(gxtkAudio* device) {
    gc_assign(vx_audio_device, device);
}

void vx_audio_CloseDevice() {
    if (gxtkAudio::audio) gxtkAudio::audio->Close();
}

c_Sound* vx_audio_LoadSound(const String& path) {
    if (!vx_audio_device) return nullptr;
    gxtkSample* sample = vx_audio_device->LoadSample(vx_data_FixDataPath(path));
    return sample ? (new c_Sound())->m_new(sample) : nullptr;
}

void vx_audio_PlaySound(c_Sound* sound, int channel, int flags) {
    if (vx_audio_device && sound && sound->m_sample)
        vx_audio_device->PlaySample(sound->m_sample, channel, flags);
}

void vx_audio_StopChannel(int channel) {
    if (vx_audio_device) vx_audio_device->StopChannel(channel);
}

void vx_audio_SetChannelVolume(int channel, float volume) {
    if (vx_audio_device) vx_audio_device->SetVolume(channel, volume);
}

void vx_audio_SetChannelPan(int channel, float pan) {
    if (vx_audio_device) vx_audio_device->SetPan(channel, pan);
}

void vx_audio_SetChannelRate(int channel, float rate) {
    if (vx_audio_device) vx_audio_device->SetRate(channel, rate);
}

int vx_audio_PlayMusic(const String& path, int flags) {
    return vx_audio_device ? vx_audio_device->PlayMusic(vx_data_FixDataPath(path), flags) : -1;
}

void vx_audio_StopMusic() {
    if (vx_audio_device) vx_audio_device->StopMusic();
}

void vx_audio_PauseMusic() {
    if (vx_audio_device) vx_audio_device->PauseMusic();
}

void vx_audio_ResumeMusic() {
    if (vx_audio_device) vx_audio_device->ResumeMusic();
}

void vx_audio_SetMusicVolume(float volume) {
    if (vx_audio_device) vx_audio_device->SetMusicVolume(volume);
}
