// The Ogg Vorbis decoder (stb_vorbis, compiled here and only here): a whole stream into one
// block of interleaved 16-bit samples that grows by doubling while it decodes.
#include <cstdlib>

#include "audio/audio_decode.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kChunkFrames = 4096;      // frames decoded per call; also the first block size
constexpr long kMaxSamples = 1L << 28;  // 512 MiB of 16-bit samples: refuse longer streams

// Grows `block` (capacity `cap` samples) by doubling until `need` free samples follow `used`.
bool Reserve(short** block, long* cap, long used, long need) {
    while (*cap - used < need) {
        if (*cap * 2 > kMaxSamples) return false;
        short* grown = static_cast<short*>(std::realloc(*block, *cap * 2 * sizeof(short)));
        if (!grown) return false;
        *block = grown;
        *cap *= 2;
    }
    return true;
}

// Decodes every frame of `v`; returns the block and the sample count, or null.
short* DecodeAll(stb_vorbis* v, int channels, long* used) {
    long chunk = static_cast<long>(channels) * kChunkFrames;
    long cap = chunk;
    short* block = static_cast<short*>(std::malloc(cap * sizeof(short)));
    *used = 0;
    while (block) {
        if (!Reserve(&block, &cap, *used, chunk)) break;
        int frames = stb_vorbis_get_samples_short_interleaved(v, channels, block + *used,
                                                              static_cast<int>(cap - *used));
        if (frames <= 0) return block;
        *used += static_cast<long>(frames) * channels;
    }
    std::free(block);
    return nullptr;
}

}  // namespace

unsigned char* LoadOGG(FILE* f, int* length, int* channels, int* format, int* hertz) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_file(f, 0, &error, nullptr);
    if (!v) return nullptr;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    long used = 0;
    short* block = info.channels > 0 ? DecodeAll(v, info.channels, &used) : nullptr;
    stb_vorbis_close(v);
    if (!block) return nullptr;
    short* shrunk = static_cast<short*>(std::realloc(block, (used ? used : 1) * sizeof(short)));
    if (shrunk) block = shrunk;
    *length = static_cast<int>(used / info.channels);
    *channels = info.channels;
    *format = 2;
    *hertz = static_cast<int>(info.sample_rate);
    return reinterpret_cast<unsigned char*>(block);
}
