// Fuzz target: the WAV reader, reached the way the game reaches it (a path ending ".wav").
#include "fuzz/fuzz_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzAudio(data, size, "sound.wav");
}
