// The two sound targets' common body: vx_decode_audio on the input, picked by the path's
// extension, and the decoded block checked against the frame count it reports.
#pragma once

#include "audio/audio_decode.h"
#include "fuzz/fuzz_input.h"

inline int FuzzAudio(const uint8_t* data, size_t size, const char* path) {
    return FuzzFile(data, size, [path](FILE* f) {
        int length = 0, channels = 0, format = 0, hertz = 0;
        unsigned char* block = vx_decode_audio(f, path, &length, &channels, &format, &hertz);
        CheckAndFree(block, static_cast<long long>(length) * channels * format);
    });
}
