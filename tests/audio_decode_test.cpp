// Sound file decoders: the WAV reader against hand-built files (valid layouts load exactly,
// damaged or hostile ones give null without reading past the end), the extension switch, and
// Ogg Vorbis streams encoded here.
#include "audio/audio_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_support.h"

namespace {

// Holds what one decoder call gave back. The numbers start at -1, so a field the decoder never
// wrote can't pass for a real value. The destructor releases the block with std::free, so hand a
// Decoded on by pointer, as the helpers below do: a copy would free the same block twice.
struct Decoded {
    unsigned char* data = nullptr;
    int length = -1, channels = -1, format = -1, hertz = -1;
    ~Decoded() { std::free(data); }
};

// Returns through `out` because a gtest ASSERT needs a void function. A failed ASSERT leaves only
// this helper; the caller goes on with `data` still null.
void DecodeWav(const Bytes& bytes, Decoded* out) {
    FILE* f = MemoryFile(bytes);
    ASSERT_NE(f, nullptr);
    out->data = LoadWAV(f, &out->length, &out->channels, &out->format, &out->hertz);
    std::fclose(f);
}

// Here `path` only supplies the extension, as the bytes come from the memory file.
void DecodeByName(const Bytes& bytes, const char* path, Decoded* out) {
    FILE* f = MemoryFile(bytes);
    ASSERT_NE(f, nullptr);
    out->data =
        vx_decode_audio(f, String(path), &out->length, &out->channels, &out->format, &out->hertz);
    std::fclose(f);
}

// `length` counts frames, not bytes or single samples, and `format` is the bytes per sample: 8
// bytes of 16-bit stereo give length 2, format 2.
struct ValidCase {
    const char* name;
    Bytes file;
    Bytes pcm;  // the data chunk's body
    int length, channels, format;
};

TEST(WavReader, ValidFilesLoadExactly) {
    const Bytes pcm8 = Pcm(8), pcm4 = Pcm(4), pcm6 = Pcm(6);
    // In the partial frame case 6 bytes at 4 bytes per frame make length 1, yet all 6 bytes must
    // be in the block. Chunks of odd size (17 and 3) are followed by a pad byte that the reader
    // has to skip to find the next chunk.
    const ValidCase cases[] = {
        {"8-bit mono", Wave({Fmt(1, 8), Chunk("data", pcm8)}), pcm8, 8, 1, 1},
        {"8-bit stereo", Wave({Fmt(2, 8), Chunk("data", pcm8)}), pcm8, 4, 2, 1},
        {"16-bit mono", Wave({Fmt(1, 16), Chunk("data", pcm8)}), pcm8, 4, 1, 2},
        {"16-bit stereo", Wave({Fmt(2, 16), Chunk("data", pcm8)}), pcm8, 2, 2, 2},
        {"18-byte fmt", Wave({Fmt(1, 16, 8000, 18), Chunk("data", pcm4)}), pcm4, 2, 1, 2},
        {"odd fmt padded", Wave({Fmt(1, 8, 8000, 17), Chunk("data", pcm4)}), pcm4, 4, 1, 1},
        {"LIST before data", Wave({Fmt(1, 8), Chunk("LIST", Pcm(10)), Chunk("data", pcm4)}), pcm4,
         4, 1, 1},
        {"odd chunk padded", Wave({Fmt(1, 8), Chunk("junk", Pcm(3)), Chunk("data", pcm4)}), pcm4, 4,
         1, 1},
        {"partial last frame", Wave({Fmt(2, 16), Chunk("data", pcm6)}), pcm6, 1, 2, 2},
        {"empty data", Wave({Fmt(1, 8), Chunk("data", Bytes())}), Bytes(), 0, 1, 1},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d;
        DecodeWav(c.file, &d);
        // Holds for the empty data chunk too: length 0 still comes with a block, since null means
        // failure.
        ASSERT_NE(d.data, nullptr);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.hertz, 8000);
        EXPECT_EQ(Bytes(d.data, d.data + c.pcm.size()), c.pcm);
    }
}

TEST(WavReader, DamagedFilesGiveNull) {
    const Bytes pcm4 = Pcm(4);
    Bytes notRiff = Wave({Fmt(1, 8), Chunk("data", pcm4)});
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes notWave = Wave({Fmt(1, 8), Chunk("data", pcm4)});
    // The form type sits at offset 8, after the 4-byte "RIFF" and the 4-byte size.
    std::memcpy(notWave.data() + 8, "WAVX", 4);
    Bytes cutInFmt = Wave({Fmt(1, 8), Chunk("data", pcm4)});
    // 12 bytes of file header and 8 of chunk header leave only 8 bytes of the fmt body.
    cutInFmt.resize(28);
    const Bytes fmt = Fmt(1, 8);
    // Drops the 8-byte chunk header, so that the bare fields can be wrapped again under a false
    // size.
    const Bytes fmtFields(fmt.begin() + 8, fmt.end());
    // A third argument to Chunk is the size it claims, whatever the body holds. The huge ones
    // catch 32-bit arithmetic: taken as signed, 0xFFFFFFF0 is -16, a skip backwards.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty file", Bytes()},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"chunk before fmt", Wave({Chunk("LIST", pcm4), Fmt(1, 8), Chunk("data", pcm4)})},
        {"fmt shorter than its fields", Wave({Fmt(1, 8, 8000, 14), Chunk("data", pcm4)})},
        {"cut inside fmt", cutInFmt},
        {"float format", Wave({Fmt(1, 32, 8000, 16, 3), Chunk("data", pcm4)})},
        {"zero channels", Wave({Fmt(0, 8), Chunk("data", pcm4)})},
        {"zero bits", Wave({Fmt(1, 0), Chunk("data", pcm4)})},
        {"12 bits", Wave({Fmt(1, 12), Chunk("data", pcm4)})},
        {"no data chunk", Wave({Fmt(1, 8), Chunk("LIST", pcm4)})},
        {"truncated data", Wave({Fmt(1, 8), Chunk("data", Pcm(10), 100)})},
        {"absurd data size", Wave({Fmt(1, 8), Chunk("data", pcm4, 0xFFFFFFFFu)})},
        {"oversized chunk",
         Wave({Fmt(1, 8), Chunk("LIST", pcm4, 0xFFFFFFF0u), Chunk("data", pcm4)})},
        {"oversized fmt", Wave({Chunk("fmt ", fmtFields, 0x7FFFFFFFu), Chunk("data", pcm4)})},
        {"odd chunk missing its pad", Wave({Fmt(1, 8), Chunk("junk", Pcm(3), 3, false)})},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        Decoded d;
        DecodeWav(file, &d);
        EXPECT_EQ(d.data, nullptr);
    }
}

TEST(DecodeAudio, ExtensionChoosesDecoderIgnoringCase) {
    const Bytes wav = Wave({Fmt(1, 8), Chunk("data", Pcm(4))});
    const Bytes ogg = SineOgg(1, 8000, 800, 0.5f);
    // The last two rows cross name and content: the extension alone picks the decoder, and a WAV
    // named .ogg is not recognised by its bytes.
    const std::tuple<const char*, const Bytes*, bool> cases[] = {
        {"a.wav", &wav, true},       {"dir/x.Wav", &wav, true},   {"LOUD.WAV", &wav, true},
        {"tune.OGG", &ogg, true},    {"tune.oGg", &ogg, true},    {"a.wave", &wav, false},
        {"wav", &wav, false},        {"a.mp3", &wav, false},      {"", &wav, false},
        {"wav-in.ogg", &wav, false}, {"ogg-in.wav", &ogg, false},
    };
    for (const auto& [path, bytes, loads] : cases) {
        SCOPED_TRACE(path);
        Decoded d;
        DecodeByName(*bytes, path, &d);
        EXPECT_EQ(d.data != nullptr, loads);
    }
}

// Longer than the first block (4096 frames per channel), so the block has to grow.
TEST(OggReader, DecodesWholeStreamTo16Bit) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        // One second of sound, and more than five blocks of 4096 frames (20480).
        const int frames = 22050;
        Decoded d;
        FILE* f = MemoryFile(SineOgg(channels, 22050, frames, 0.5f));
        ASSERT_NE(f, nullptr);
        d.data = LoadOGG(f, &d.length, &d.channels, &d.format, &d.hertz);
        std::fclose(f);
        ASSERT_NE(d.data, nullptr);
        EXPECT_EQ(d.channels, channels);
        EXPECT_EQ(d.format, 2);
        EXPECT_EQ(d.hertz, 22050);
        EXPECT_EQ(d.length, frames);
        const int16_t* samples = reinterpret_cast<const int16_t*>(d.data);
        int peak = 0;
        // `length` is per channel, so stereo has 44100 samples to look through.
        for (int i = 0; i < d.length * channels; ++i) peak = std::max(peak, std::abs(samples[i]));
        // Half of the 16-bit full scale of 32768 is 16384; the wide margin is there because Vorbis
        // is lossy.
        EXPECT_NEAR(peak, 16384, 2000);
    }
}

TEST(OggReader, BrokenStreamsGiveNull) {
    Bytes cut = SineOgg(1, 8000, 800, 0.5f);
    // 60 bytes end within the Vorbis headers, before any audio.
    cut.resize(60);
    for (const Bytes& bytes : {Bytes(), Pcm(200), cut}) {
        Decoded d;
        FILE* f = MemoryFile(bytes);
        ASSERT_NE(f, nullptr);
        d.data = LoadOGG(f, &d.length, &d.channels, &d.format, &d.hertz);
        std::fclose(f);
        EXPECT_EQ(d.data, nullptr);
    }
}

}  // namespace
