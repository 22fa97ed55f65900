// Sound effects and music: the numbered effect bank, the 24-channel effect rotation with the
// effects level, and the one tune at a time with the music level.
#include <cstdio>

#include "audio/audio.h"
#include "game/app.h"

namespace {

constexpr float EFFECT_FACTOR[c_MyApp::SOUND_LEVEL_OFF] = {1.0f, 0.75f, 0.4f};   // Loud .. Quiet
constexpr float MUSIC_VOLUME[c_MyApp::SOUND_LEVELS] = {1.0f, 0.7f, 0.4f, 0.0f};  // Loud .. OFF

// "sfx/" + n written with at least three digits + ".wav".
String EffectFile(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "sfx/%03d.wav", n);
    return String(name);
}

bool ValidEffect(int n) {
    return n >= 0 && n < c_MyApp::SOUND_SLOTS;
}

}  // namespace

// [SECTION] Bank and marking

void c_MyApp::p_SoundCreate() {
    gc_assign(sounds, Array<c_Sound*>(SOUND_SLOTS));
    gc_assign(m_ChannelMap, Array<int>(AUDIO_CHANNELS));
    for (int slot = 0; slot < AUDIO_CHANNELS; ++slot) m_ChannelMap[slot] = slot;
    m_SfxChannel = 0;
}

void c_MyApp::p_SoundMark() {
    gc_mark(sounds);
    gc_mark(m_ChannelMap);
}

// [SECTION] Effects

int c_MyApp::p_LoadSFX(int n) {
    if (!ValidEffect(n)) return 0;
    sounds[n] = nullptr;
    gc_assign(sounds[n], vx_audio_LoadSound(EffectFile(n)));
    return 0;
}

// Plays on the next channel of the rotation (1, 2, ... 23, 0, 1, ...), cutting off whatever the
// effect 24 plays ago left sounding there.
int c_MyApp::p_PlaySFX(int n, float rate, float volume, float pan) {
    int audioSwitch = m_Settings[SETTING_AUDIO];
    if (audioSwitch != AUDIO_SWITCH_ON && audioSwitch != AUDIO_SWITCH_EFFECTS) return 0;
    int level = m_Settings[SETTING_SFX_LEVEL];
    if (!ValidEffect(n) || !sounds[n] || level < 0 || level >= SOUND_LEVEL_OFF) return 0;
    m_SfxChannel = (m_SfxChannel + 1) % SFX_ROTATION;
    int channel = m_ChannelMap[m_SfxChannel];
    vx_audio_StopChannel(channel);
    vx_audio_PlaySound(sounds[n], channel, 0);
    vx_audio_SetChannelRate(channel, rate);
    vx_audio_SetChannelVolume(channel, EFFECT_FACTOR[level] * volume);
    vx_audio_SetChannelPan(channel, pan);
    return 0;
}

// [SECTION] Music

float c_MyApp::p_MusicVolume(int level) {
    return level >= 0 && level < SOUND_LEVELS ? MUSIC_VOLUME[level] : 0.0f;
}

// Starts the tune from its beginning, even when it is already playing. "-1" names the current
// tune again and does nothing while no tune was started. With the music level OFF the tune
// plays at volume 0, so raising the level later makes it heard without a restart. The volume is
// set before the tune starts: the mixer runs on its own thread and would otherwise sound the
// first moments at the channel's old volume.
int c_MyApp::p_PlayTune(String name, int flags) {
    if (name == String("-1")) {
        if (m_TuneName.IsEmpty()) return 0;
        name = m_TuneName;
    }
    if (name.IsEmpty()) return 0;
    m_TuneName = name;
    if (m_MusicOn) p_StopTune();
    int audioSwitch = m_Settings[SETTING_AUDIO];
    if (audioSwitch != AUDIO_SWITCH_ON && audioSwitch != AUDIO_SWITCH_MUSIC) return 0;
    vx_audio_SetMusicVolume(p_MusicVolume(m_Settings[SETTING_MUSIC_LEVEL]));
    vx_audio_PlayMusic(String("sfx/") + name + String(".ogg"), flags);
    m_MusicOn = 1;
    return 0;
}

int c_MyApp::p_StopTune() {
    vx_audio_StopMusic();
    m_MusicOn = 0;
    return 0;
}
