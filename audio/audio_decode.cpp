// The decoder switch by file extension and the WAV reader. The WAV reader trusts no field of the
// file: every chunk size is checked against the bytes that remain before anything is read,
// skipped or allocated, so a damaged or hostile file gives null instead of a crash.
#include "audio/audio_decode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int FMT_BODY_MIN = 16;  // bytes of the "fmt " fields we read
constexpr int FORMAT_PCM = 1;

// Bounded little-endian reads from the current file position to the end of the file.
class RiffReader {
public:
    explicit RiffReader(FILE* f) : f_(f), remaining_(BytesToEnd(f)) {}

    bool Read(void* dst, uint64_t n) {
        if (n > remaining_ || std::fread(dst, 1, n, f_) != n) return false;
        remaining_ -= n;
        return true;
    }
    bool Skip(uint64_t n) {
        if (n > remaining_ || std::fseek(f_, static_cast<long>(n), SEEK_CUR) != 0) return false;
        remaining_ -= n;
        return true;
    }
    // Skips a chunk body of `size` bytes plus the pad byte RIFF adds after an odd size.
    bool SkipBody(uint64_t size) { return Skip(size + (size & 1)); }
    bool Tag(const char* expect) {
        char tag[4];
        return Read(tag, 4) && std::memcmp(tag, expect, 4) == 0;
    }
    bool U16(int* out) {
        unsigned char b[2];
        if (!Read(b, 2)) return false;
        *out = b[0] | (b[1] << 8);
        return true;
    }
    bool U32(uint32_t* out) {
        unsigned char b[4];
        if (!Read(b, 4)) return false;
        *out = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    uint64_t Remaining() const { return remaining_; }

private:
    static uint64_t BytesToEnd(FILE* f) {
        long here = std::ftell(f);
        if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
        long end = std::ftell(f);
        std::fseek(f, here, SEEK_SET);
        return end > here ? static_cast<uint64_t>(end - here) : 0;
    }

    FILE* f_;
    uint64_t remaining_;
};

struct WavFormat {
    int channels = 0;
    int bytesPerSample = 0;
    int hertz = 0;
};

// The RIFF header and the "fmt " chunk, which must come first.
bool ReadWavHeader(RiffReader& in, WavFormat* fmt) {
    uint32_t riffSize, chunkSize, rate, byteRate;
    int code, align, bits;
    if (!in.Tag("RIFF") || !in.U32(&riffSize) || !in.Tag("WAVE") || !in.Tag("fmt ")) return false;
    if (!in.U32(&chunkSize) || chunkSize < FMT_BODY_MIN) return false;
    if (!in.U16(&code) || !in.U16(&fmt->channels) || !in.U32(&rate) || !in.U32(&byteRate) ||
        !in.U16(&align) || !in.U16(&bits)) {
        return false;
    }
    if (code != FORMAT_PCM || fmt->channels == 0 || bits == 0 || bits % 8 != 0) return false;
    if (rate > INT32_MAX) return false;
    fmt->bytesPerSample = bits / 8;
    fmt->hertz = static_cast<int>(rate);
    // Extra format bytes (an 18-byte chunk has two) and the pad byte of an odd size.
    return in.Skip(chunkSize - FMT_BODY_MIN + (chunkSize & 1));
}

// Walks the chunks after "fmt " to the first "data" chunk and reads its whole body.
unsigned char* ReadWavData(RiffReader& in, uint32_t* size) {
    for (;;) {
        char tag[4];
        if (!in.Read(tag, 4) || !in.U32(size)) return nullptr;
        if (std::memcmp(tag, "data", 4) != 0) {
            if (!in.SkipBody(*size)) return nullptr;
            continue;
        }
        if (*size > in.Remaining() || *size > INT32_MAX) return nullptr;
        unsigned char* data = static_cast<unsigned char*>(std::malloc(*size ? *size : 1));
        if (data && !in.Read(data, *size)) {
            std::free(data);
            return nullptr;
        }
        return data;
    }
}

// True when `path` ends with `ext` (ASCII, given in lower case), ignoring case.
bool HasExtension(const String& path, const char* ext) {
    int n = static_cast<int>(std::strlen(ext));
    int start = path.Length() - n;
    if (start < 0) return false;
    for (int i = 0; i < n; ++i) {
        int c = path[start + i];
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        if (c != ext[i]) return false;
    }
    return true;
}

}  // namespace

unsigned char* LoadWAV(FILE* f, int* length, int* channels, int* format, int* hertz) {
    RiffReader in(f);
    WavFormat fmt;
    uint32_t size = 0;
    if (!ReadWavHeader(in, &fmt)) return nullptr;
    unsigned char* data = ReadWavData(in, &size);
    if (!data) return nullptr;
    *length = static_cast<int>(size / (static_cast<uint32_t>(fmt.channels) * fmt.bytesPerSample));
    *channels = fmt.channels;
    *format = fmt.bytesPerSample;
    *hertz = fmt.hertz;
    return data;
}

unsigned char* vx_decode_audio(FILE* f, const String& path, int* length, int* channels, int* format,
                               int* hertz) {
    if (!f) return nullptr;
    if (HasExtension(path, ".wav")) return LoadWAV(f, length, channels, format, hertz);
    if (HasExtension(path, ".ogg")) return LoadOGG(f, length, channels, format, hertz);
    return nullptr;
}
