// The Ogg Vorbis decoder (libvorbisfile, the reference decoder, which stays safe on damaged
// streams): a whole stream into one block of interleaved 16-bit samples that grows by doubling
// while it decodes.
#include <cstdlib>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "audio/audio_decode.h"

namespace {

constexpr int CHUNK_FRAMES = 4096;      // frames decoded per call; also the first block size
constexpr long MAX_SAMPLES = 1L << 28;  // 512 MiB of 16-bit samples: refuse longer streams

// [SECTION] The FILE as vorbisfile's source; the caller keeps and closes it.
size_t ReadSource(void* dst, size_t size, size_t count, void* f) {
    return std::fread(dst, size, count, static_cast<FILE*>(f));
}
int SeekSource(void* f, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<FILE*>(f), static_cast<long>(offset), whence);
}
long TellSource(void* f) {
    return std::ftell(static_cast<FILE*>(f));
}
const ov_callbacks OGG_CALLBACKS = {ReadSource, SeekSource, nullptr, TellSource};

// Grows `block` (capacity `cap` samples) by doubling until `need` free samples follow `used`.
bool Reserve(short** block, long* cap, long used, long need) {
    while (*cap - used < need) {
        if (*cap * 2 > MAX_SAMPLES) return false;
        short* grown = static_cast<short*>(std::realloc(*block, *cap * 2 * sizeof(short)));
        if (!grown) return false;
        *block = grown;
        *cap *= 2;
    }
    return true;
}

// Reads up to `room` samples of the stream's first channel layout; 0 at the end, after a
// damaged stretch that cannot be skipped, or where a chained stream changes its channel count.
long ReadSamples(OggVorbis_File* vf, int channels, short* dst, long room) {
    for (;;) {
        int section = 0;
        long bytes = ov_read(vf, reinterpret_cast<char*>(dst), static_cast<int>(room * 2), 0, 2, 1,
                             &section);
        if (bytes == OV_HOLE) continue;  // a gap in the stream: decoding resumes after it
        if (bytes <= 0) return 0;
        const vorbis_info* info = ov_info(vf, section);
        return info && info->channels == channels ? bytes / 2 : 0;
    }
}

// Decodes every frame of `vf`; returns the block and the sample count, or null.
short* DecodeAll(OggVorbis_File* vf, int channels, long* used) {
    long chunk = static_cast<long>(channels) * CHUNK_FRAMES;
    long cap = chunk;
    short* block = static_cast<short*>(std::malloc(cap * sizeof(short)));
    *used = 0;
    while (block) {
        if (!Reserve(&block, &cap, *used, chunk)) break;
        long samples = ReadSamples(vf, channels, block + *used, cap - *used);
        if (samples <= 0) return block;
        *used += samples - samples % channels;
    }
    std::free(block);
    return nullptr;
}

}  // namespace

unsigned char* LoadOGG(FILE* f, int* length, int* channels, int* format, int* hertz) {
    OggVorbis_File vf;
    if (ov_open_callbacks(f, &vf, nullptr, 0, OGG_CALLBACKS) != 0) return nullptr;
    const vorbis_info* info = ov_info(&vf, -1);
    int streamChannels = info ? info->channels : 0;
    long rate = info ? info->rate : 0;
    long used = 0;
    short* block = streamChannels > 0 && rate > 0 ? DecodeAll(&vf, streamChannels, &used) : nullptr;
    ov_clear(&vf);
    if (!block) return nullptr;
    short* shrunk = static_cast<short*>(std::realloc(block, (used ? used : 1) * sizeof(short)));
    if (shrunk) block = shrunk;
    *length = static_cast<int>(used / streamChannels);
    *channels = streamChannels;
    *format = 2;
    *hertz = static_cast<int>(rate);
    return reinterpret_cast<unsigned char*>(block);
}
