// Inputs a fuzz target once failed on, kept in fuzz/regressions/<target>/ and replayed through
// the same loader in every build: each must be refused or decoded cleanly. The sanitizer build
// also checks that nothing leaks (one of these once left a decoder block behind).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_decode.h"
#include "audio_test_support.h"
#include "graphics/image_decode.h"

namespace {

namespace fs = std::filesystem;

fs::path RegressionDir(const char* target) {
    return fs::path(__FILE__).parent_path().parent_path() / "fuzz" / "regressions" / target;
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Damaged Ogg streams that crashed, leaked or hit undefined behaviour in the decoder the game
// used before: a rejected setup header that lost a block, a comment list whose allocation
// failed and was then read, and a header read past the end of a packet.
TEST(FuzzRegression, DamagedOggStreamsAreRefused) {
    const std::vector<std::string> names = {"leaked-setup-block.ogg", "null-comment-list.ogg",
                                            "negative-shift.ogg"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Bytes bytes = ReadBytes(RegressionDir("ogg") / name);
        ASSERT_FALSE(bytes.empty());
        FILE* f = MemoryFile(bytes);
        ASSERT_NE(f, nullptr);
        int length = 0, channels = 0, format = 0, hertz = 0;
        unsigned char* data = vx_decode_audio(f, "tune.ogg", &length, &channels, &format, &hertz);
        std::fclose(f);
        EXPECT_EQ(data, nullptr);
        std::free(data);
    }
}

unsigned char* DecodePng(const Bytes& bytes, int* width, int* height, int* depth) {
    FILE* f = MemoryFile(bytes);
    if (!f) return nullptr;
    unsigned char* pixels = vx_decode_image(f, width, height, depth);
    std::fclose(f);
    return pixels;
}

// A valid PNG whose first image-data chunk is empty: the decoder once copied those zero bytes to
// a null block (undefined behaviour). It must decode to its 2 x 2 pixels, a red and a
// half-transparent green on each row, also when the file stops right after its end marker's
// type, before that chunk's check value (which the decoder never reads).
TEST(FuzzRegression, PngStartingWithAnEmptyDataChunkDecodes) {
    const Bytes whole = ReadBytes(RegressionDir("png") / "empty-first-idat.png");
    ASSERT_GT(whole.size(), 4u);
    const Bytes clipped(whole.begin(), whole.end() - 4);
    for (const Bytes& bytes : {whole, clipped}) {
        SCOPED_TRACE(bytes.size());
        int width = 0, height = 0, depth = 0;
        unsigned char* pixels = DecodePng(bytes, &width, &height, &depth);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 2);
        ASSERT_EQ(depth, 4);
        const std::vector<unsigned char> row = {255, 0, 0, 255, 0, 255, 0, 128};
        EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 8), row);
        EXPECT_EQ(std::vector<unsigned char>(pixels + 8, pixels + 16), row);
        std::free(pixels);
    }
}

// A 2 x 2 PNG of 87 bytes whose third image-data chunk claims 1.4 GB: the decoder grew its data
// block to 2 GB before finding the data missing (the fuzz check, which also replays this file,
// stops at that allocation). It must be refused.
TEST(FuzzRegression, PngWithAChunkLongerThanTheFileIsRefused) {
    const Bytes bytes = ReadBytes(RegressionDir("png") / "chunk-longer-than-file.png");
    ASSERT_FALSE(bytes.empty());
    int width = 0, height = 0, depth = 0;
    unsigned char* pixels = DecodePng(bytes, &width, &height, &depth);
    EXPECT_EQ(pixels, nullptr);
    std::free(pixels);
}

}  // namespace
