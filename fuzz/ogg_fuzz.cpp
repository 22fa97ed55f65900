// Fuzz target: the Ogg Vorbis loader, reached the way the game reaches it (a path ending ".ogg").
#include "fuzz/fuzz_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzAudio(data, size, "tune.ogg");
}
