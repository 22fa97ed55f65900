// Generated game data: every image decodes with the cell grid the loader cuts at all three tiers,
// the frames the game draws hold the pictures they must, every effect and tune decodes through
// the game's own sound reader, and the generator writes identical bytes on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_decode.h"
#include "graphics/image_decode.h"

namespace fs = std::filesystem;

namespace {

// LUMA_BUILD_DIR wins over the working directory, so without it the tests must be started from the
// folder that holds data/ and assetgen.
fs::path buildDir() {
    const char* dir = std::getenv("LUMA_BUILD_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

fs::path dataDir() {
    return buildDir() / "data";
}

// Decoded pixels as RGBA whatever the file held; `depth` is the file's own (2 grey with alpha).
struct Pixels {
    int width = 0, height = 0, depth = 0;
    // Stays empty when the file cannot be opened, the decoder returns null or the depth is neither
    // 2 nor 4. alpha and at index it unchecked, so test for empty before calling them.
    std::vector<unsigned char> rgba;
    // Four bytes per pixel with alpha last: at width 4, pixel (1, 2) has its alpha at byte (2 * 4
    // + 1) * 4 + 3 = 39.
    int alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
    const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

Pixels decodePng(const fs::path& path) {
    Pixels p;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return p;
    // The decoder reports size and depth through the pointers and hands over a heap buffer, which
    // is freed below once the pixels are copied.
    unsigned char* data = vx_decode_image(f, &p.width, &p.height, &p.depth);
    std::fclose(f);
    const size_t count = size_t(p.width) * p.height;
    if (data && p.depth == 4) p.rgba.assign(data, data + count * 4);
    // Two bytes per pixel here: the grey value is repeated for red, green and blue, so the bytes
    // 200, 128 become 200, 200, 200, 128.
    for (size_t i = 0; data && p.depth == 2 && i < count; ++i)
        p.rgba.insert(p.rgba.end(), {data[2 * i], data[2 * i], data[2 * i], data[2 * i + 1]});
    // free accepts null, so a failed decode needs no branch of its own.
    std::free(data);
    return p;
}

struct Sound {
    // length counts samples per channel: one second of stereo at 44100 Hz has length 44100 but
    // 88200 entries in samples.
    int length = 0, channels = 0, format = 0, hertz = 0;
    std::vector<short> samples;
};

Sound decodeSound(const fs::path& path) {
    Sound s;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    unsigned char* data =
        vx_decode_audio(f, String(path.c_str()), &s.length, &s.channels, &s.format, &s.hertz);
    std::fclose(f);
    // Only format 2 is read as 16-bit samples. With another format samples stays empty, which the
    // tests treat as a failed decode.
    if (data && s.format == 2) {
        const short* pcm = reinterpret_cast<const short*>(data);
        s.samples.assign(pcm, pcm + size_t(s.length) * s.channels);
    }
    std::free(data);
    return s;
}

// The image bank's files as the loader cuts them: cell size in virtual units and frame count.
struct ImageFile {
    // Path below data/ without tier suffix or extension, as tierFile expects it.
    const char* name;
    int cellWidth, cellHeight, frames;
};

// Cell sizes are those of tier 1. Tests on larger tiers multiply them first: a gfx cell is 36
// pixels at tier 1 and 144 at tier 4.
const ImageFile kImages[] = {
    {"gfx", 36, 36, 49},
    {"BadgesA", 64, 64, 64},
    {"common/circle", 256, 256, 4},
    {"common/light", 32, 32, 4},
    {"fonts/shadow_editundo", 16, 16, 128},
    {"common/VexloLogo", 256, 256, 1},
    {"common/dpad", 32, 32, 16},
    {"common/Buttons", 64, 64, 16},
    {"parts", 8, 8, 256},
    {"common/icons", 32, 32, 16},
    {"logo", 256, 128, 1},
    {"menu", 256, 256, 4},
};

// Any tier other than 2 or 4 gives the plain name: ("gfx", 4) ends in gfx-hd2.png, ("gfx", 1) in
// gfx.png.
fs::path tierFile(const char* name, int tier) {
    const char* suffix = tier == 4 ? "-hd2" : tier == 2 ? "-hd" : "";
    return dataDir() / (std::string(name) + suffix + ".png");
}

// One frame of a tier-1 image, cut as the loader cuts it (rows left to right, top to bottom).
struct Frame {
    // Borrowed, not copied: the Pixels must outlive the Frame.
    const Pixels* image;
    int x, y, width, height;
    // Counts pixels whose alpha is strictly above the threshold, so opaque(0) finds even the
    // faintest mark while the default ignores nearly clear ones.
    int opaque(int threshold = 32) const {
        int n = 0;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) n += image->alpha(x + i, y + j) > threshold;
        return n;
    }
};

// Columns come from the image's real width. In a gfx sheet 252 pixels wide there are 7, so frame
// 36 lies in column 1 of row 5, at (36, 180). The cell size in `file` must already match the tier
// of `p`, and the image must be at least one cell wide because columns is a divisor.
Frame frameOf(const Pixels& p, const ImageFile& file, int frame) {
    int columns = p.width / file.cellWidth;
    return {&p, (frame % columns) * file.cellWidth, (frame / columns) * file.cellHeight,
            file.cellWidth, file.cellHeight};
}

const ImageFile& imageFile(const std::string& name) {
    for (const ImageFile& f : kImages)
        if (name == f.name) return f;
    // A misspelt name stops the test here instead of checking the wrong cells.
    throw std::runtime_error("no image " + name);
}

// Maps each regular file to its whole contents. Keys are relative to root, so trees written to
// different folders can be compared directly.
std::map<std::string, std::string> readTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode and stream buffer iterators keep every byte, white space and line ends
        // included.
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

}  // namespace

// [SECTION] Images

TEST(AssetImages, EveryTierDecodesToWholeCellsHoldingEveryFrame) {
    for (const ImageFile& file : kImages) {
        for (int tier : {1, 2, 4}) {
            SCOPED_TRACE(tierFile(file.name, tier).string());
            Pixels p = decodePng(tierFile(file.name, tier));
            ASSERT_FALSE(p.rgba.empty());
            EXPECT_TRUE(p.depth == 4 || p.depth == 2) << p.depth;
            int cw = file.cellWidth * tier, ch = file.cellHeight * tier;
            // A remainder would mean a partial cell at the right or bottom edge.
            ASSERT_EQ(p.width % cw, 0);
            ASSERT_EQ(p.height % ch, 0);
            int columns = p.width / cw, cells = columns * (p.height / ch);
            // The last row may have unused cells, but no row may be wholly unused. With 49 frames
            // in 7 columns, 49 cells pass, while 56 leave 7 spare, which is not below 7.
            EXPECT_GE(cells, file.frames);
            EXPECT_LT(cells - file.frames, columns) << "a whole spare row of cells";
        }
    }
}

TEST(AssetImages, ColourlessArtIsStoredAsGreyWithAlpha) {
    for (const char* name : {"menu", "common/light"}) {
        for (int tier : {1, 2, 4}) EXPECT_EQ(2, decodePng(tierFile(name, tier)).depth) << name;
    }
    EXPECT_EQ(2, decodePng(dataDir() / "nexo_font.png").depth);
    // The counter-example: coloured art must keep depth 4, so a decoder that reported 2 for
    // everything would fail.
    EXPECT_EQ(4, decodePng(tierFile("gfx", 1)).depth);
}

TEST(AssetImages, DefaultFontIsOneRowOf96CellsWithRoomForItsBorder) {
    Pixels p = decodePng(dataDir() / "nexo_font.png");
    ASSERT_FALSE(p.rgba.empty());
    ASSERT_EQ(p.width % 96, 0);
    int cell = p.width / 96;
    // Two columns go to the borders, so a cell needs a third to hold any glyph.
    ASSERT_GT(cell, 2);
    // Cells start at character 32, the space, which puts 'A' (65) in cell 33.
    Frame a{&p, ('A' - 32) * cell, 0, cell, p.height};
    EXPECT_GT(a.opaque(), 0);
    for (int frame = 0; frame < 96; ++frame) {
        for (int y = 0; y < p.height; ++y) {
            // The first and last pixel column of each cell must be fully clear. With cells 8 wide,
            // frame 2 is checked at columns 16 and 23.
            EXPECT_EQ(p.alpha(frame * cell, y), 0) << "frame " << frame << " left border";
            EXPECT_EQ(p.alpha(frame * cell + cell - 1, y), 0)
                << "frame " << frame << " right border";
        }
    }
}

TEST(AssetImages, FramesTheGameDrawsAreNotEmpty) {
    struct Drawn {
        const char* name;
        std::vector<int> frames;
    };
    std::vector<int> glyphs, parts(256);
    // Glyph frames 0, 95, 111 and 125 to 127 are left out of the list. Frame 0 is the space, which
    // is checked at the end to be empty.
    for (int c = 1; c <= 94; ++c) glyphs.push_back(c);
    for (int c = 96; c <= 110; ++c) glyphs.push_back(c);
    for (int c = 112; c <= 124; ++c) glyphs.push_back(c);
    for (int i = 0; i < 256; ++i) parts[i] = i;
    const Drawn drawn[] = {
        {"gfx", {0,  1,  7,  8,  9,  10, 11, 12, 14, 15, 16, 17, 21, 22, 23, 24, 28,
                 29, 30, 31, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48}},
        {"fonts/shadow_editundo", glyphs},
        {"parts", parts},
        {"menu", {0, 1, 2, 3}},
        {"logo", {0}},
        {"common/VexloLogo", {0}},
        {"common/circle", {1, 3}},
        {"common/Buttons", {0, 1, 2, 8, 9, 10, 12}},
        {"common/icons", {0, 1, 3, 6}},
    };
    for (const Drawn& d : drawn) {
        const ImageFile& file = imageFile(d.name);
        Pixels p = decodePng(tierFile(d.name, 1));
        ASSERT_FALSE(p.rgba.empty()) << d.name;
        // One pixel with any alpha at all is enough to pass.
        for (int f : d.frames)
            EXPECT_GT(frameOf(p, file, f).opaque(0), 0) << d.name << " frame " << f;
    }
    Pixels font = decodePng(tierFile("fonts/shadow_editundo", 1));
    EXPECT_EQ(frameOf(font, imageFile("fonts/shadow_editundo"), 0).opaque(0), 0) << "space";
}

// Sprites the game tints by vertex colour must be grey so the tint shows true.
TEST(AssetImages, TintedSpritesAreGrey) {
    struct Tinted {
        const char* name;
        // Both ends are included, so {35, 41} covers seven frames.
        int first, last;
    };
    const Tinted tinted[] = {{"gfx", 35, 41},
                             {"parts", 0, 255},
                             {"fonts/shadow_editundo", 1, 94},
                             {"common/icons", 6, 6},
                             {"menu", 0, 3}};
    for (const Tinted& t : tinted) {
        const ImageFile& file = imageFile(t.name);
        Pixels p = decodePng(tierFile(t.name, 2));
        ASSERT_FALSE(p.rgba.empty());
        // The tier 2 sheet is decoded, so the cells double too. With the tier 1 size frameOf would
        // cut quarter cells.
        ImageFile hd = {file.name, file.cellWidth * 2, file.cellHeight * 2, file.frames};
        for (int f = t.first; f <= t.last; ++f) {
            Frame fr = frameOf(p, hd, f);
            int coloured = 0;
            for (int y = fr.y; y < fr.y + fr.height; ++y) {
                for (int x = fr.x; x < fr.x + fr.width; ++x) {
                    const unsigned char* c = p.at(x, y);
                    int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
                    // A pixel counts as coloured when it is more than half opaque and its channels
                    // spread over 48: (200, 180, 150) spreads 50 and counts, (200, 190, 160)
                    // spreads 40 and does not.
                    coloured += c[3] > 128 && hi - lo > 48;
                }
            }
            EXPECT_EQ(coloured, 0) << t.name << " frame " << f;
        }
    }
}

// In the unrotated cell the mirror's reflecting front is its lower half, bright glass; the upper
// half is the dark housing of its back (board_art_test checks the sides on screen, rotated).
TEST(AssetImages, MirrorFrontIsDownAndBrighterThanItsBack) {
    const ImageFile& gfx = imageFile("gfx");
    for (int tier : {1, 2, 4}) {
        Pixels p = decodePng(tierFile("gfx", tier));
        ASSERT_FALSE(p.rgba.empty());
        ImageFile scaled = {gfx.name, gfx.cellWidth * tier, gfx.cellHeight * tier, gfx.frames};
        for (int frame : {0, 1}) {
            Frame f = frameOf(p, scaled, frame);
            // Mean of red + green + blue, 0 to 765, over the rows from `from` up to but not
            // including `to`. Rows are given in tier 1 units and scaled, so the same numbers serve
            // all three tiers.
            auto brightness = [&](int from, int to) {
                double sum = 0;
                int n = 0;
                for (int y = f.y + from * tier; y < f.y + to * tier; ++y) {
                    for (int x = f.x; x < f.x + f.width; ++x) {
                        const unsigned char* c = p.at(x, y);
                        // Skips clear and soft-edged pixels, whose colour would blur the mean.
                        if (c[3] < 200) continue;
                        sum += c[0] + c[1] + c[2];
                        ++n;
                    }
                }
                // Without solid pixels the result is 0 rather than a division by zero, and a front
                // with none then fails the comparison below.
                return n ? sum / n : 0.0;
            };
            SCOPED_TRACE("tier " + std::to_string(tier) + " frame " + std::to_string(frame));
            // Rows 19 to 24 against rows 10 to 17. If the back averages 200, the front must exceed
            // 320.
            EXPECT_GT(brightness(19, 25), 1.6 * brightness(10, 18));
        }
    }
}

// [SECTION] Sounds

TEST(AssetSounds, EveryEffectIsMonoPcmThatStartsAndEndsSilent) {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 95, 96, 98, 99}) {
        char name[16];
        // Effect 7 becomes sfx/007.wav: eleven characters and the terminator, which fit the 16
        // bytes.
        std::snprintf(name, sizeof name, "sfx/%03d.wav", n);
        SCOPED_TRACE(name);
        Sound s = decodeSound(dataDir() / name);
        ASSERT_FALSE(s.samples.empty());
        EXPECT_EQ(s.channels, 1);
        EXPECT_TRUE(s.hertz == 22050 || s.hertz == 44100);
        int peak = 0;
        for (short v : s.samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000) << "audible";
        // 64 is about 0.2 percent of full scale. A sound that began or ended further from zero
        // would jump there.
        EXPECT_LT(std::abs(int(s.samples.front())), 64) << "click at the start";
        EXPECT_LT(std::abs(int(s.samples.back())), 64) << "click at the end";
    }
}

TEST(AssetSounds, TunesDecodeToAtLeastThirtySecondsOfMusicThatLoopsSmoothly) {
    for (const char* tune : {"sfx/fish.ogg", "sfx/Breaded.ogg"}) {
        SCOPED_TRACE(tune);
        Sound s = decodeSound(dataDir() / tune);
        ASSERT_FALSE(s.samples.empty());
        // length is per channel, so dividing by the rate gives seconds whatever the channel count.
        // At 44100 Hz the limit is 1,323,000.
        EXPECT_GE(double(s.length) / s.hertz, 30.0);
        double energy = 0;
        for (short v : s.samples) energy += double(v) * v;
        // Root mean square over the whole tune, so long silent stretches pull it down even when a
        // few peaks are loud.
        EXPECT_GT(std::sqrt(energy / s.samples.size()), 1000.0) << "sounding throughout";
        // When the tune repeats, its last sample is followed directly by its first, so their
        // difference is the step heard at the seam.
        int seam = std::abs(int(s.samples.back()) - int(s.samples.front()));
        EXPECT_LT(seam, 3000) << "the loop point jumps";
    }
}

// [SECTION] Sound levels

constexpr double kSixDbBelowFullScale = 0.5012;
// The most a centred mono source gets on each side of a stereo output (a constant-power pan
// law; OpenAL Soft 1.19 gives it 0.5956).
constexpr double kCentrePanGain = 0.7071;

// Largest magnitude as a fraction of full scale: -32768 gives 1.0, and a sound without samples
// gives 0.
double peakOf(const Sound& s) {
    int peak = 0;
    for (short v : s.samples) peak = std::max(peak, std::abs(int(v)));
    return peak / 32768.0;
}

double effectPeak(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "sfx/%03d.wav", n);
    return peakOf(decodeSound(dataDir() / name));
}

TEST(AssetSoundLevels, EveryEffectAndTunePeaksAtLeastSixDbBelowFullScale) {
    for (const char* file : {"001.wav", "002.wav", "003.wav", "004.wav", "005.wav", "006.wav",
                             "007.wav", "008.wav", "009.wav", "010.wav", "095.wav", "096.wav",
                             "098.wav", "099.wav", "fish.ogg", "Breaded.ogg"}) {
        Sound s = decodeSound(dataDir() / "sfx" / file);
        // Needed because an undecoded sound has peak 0 and would pass the limit.
        ASSERT_FALSE(s.samples.empty()) << file;
        EXPECT_LE(peakOf(s), kSixDbBelowFullScale) << file;
    }
}

// One play update can start effect 1 or 2, the turn's ratchet 3, chain complete 7, a burst 4
// and the clock's 6 and 9 together, over a tune at music level Loud (volume 1) and effects
// level Loud (factor 1). Lined up peak on peak (any rates and start offsets) they stay below
// full scale.
TEST(AssetSoundLevels, LoudestUpdateOverATuneStaysBelowFullScale) {
    double tune = std::max(peakOf(decodeSound(dataDir() / "sfx/fish.ogg")),
                           peakOf(decodeSound(dataDir() / "sfx/Breaded.ogg")));
    // Effects 1 and 2 exclude each other, so only the louder is added. The other five can all
    // sound at once.
    double sum = tune + std::max(effectPeak(1), effectPeak(2));
    for (int n : {3, 7, 4, 6, 9}) sum += effectPeak(n);
    EXPECT_GT(tune, 0.0);
    // The gain applies to the whole sum, so the raw peaks may add up to just under 1.414. With a
    // tune at 0.5, the six effects share about 0.91.
    EXPECT_LT(sum * kCentrePanGain, 1.0) << "sum of peaks " << sum;
}

// Every play effect's loudest 50 ms is no more than 3 dB under the tunes' average level.
TEST(AssetSoundLevels, PlayEffectsStayAudibleOverTheTunes) {
    // The range must lie inside the samples and count must not be zero.
    auto rms = [](const Sound& s, size_t from, size_t count) {
        double energy = 0;
        for (size_t i = from; i < from + count; ++i) energy += double(s.samples[i]) * s.samples[i];
        return std::sqrt(energy / count);
    };
    double tune = 0;
    for (const char* file : {"sfx/fish.ogg", "sfx/Breaded.ogg"}) {
        Sound s = decodeSound(dataDir() / file);
        ASSERT_FALSE(s.samples.empty()) << file;
        // The louder tune is the reference, which is the harder one to be heard over.
        tune = std::max(tune, rms(s, 0, s.samples.size()));
    }
    for (int n = 1; n <= 10; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "sfx/%03d.wav", n);
        Sound s = decodeSound(dataDir() / name);
        ASSERT_FALSE(s.samples.empty()) << name;
        // A twentieth of a second: 1102 samples at 22050 Hz. A shorter effect is measured over its
        // whole length.
        const size_t window = std::min(s.samples.size(), size_t(s.hertz / 20));
        double loudest = 0;
        // Windows overlap by about three quarters, so a short burst is not missed by falling
        // across two of them. The minimum step of 1 keeps the loop moving when the window is under
        // 4 samples.
        for (size_t from = 0; from + window <= s.samples.size();
             from += std::max<size_t>(1, window / 4))
            loudest = std::max(loudest, rms(s, from, window));
        // Level ratio in decibels: -3 dB is about 0.71 of the tune's level.
        EXPECT_GT(20 * std::log10(loudest / tune), -3.0) << name;
    }
}

// [SECTION] Determinism

TEST(AssetGenerator, TwoRunsWriteIdenticalBytesMatchingTheBuild) {
    fs::path exe = buildDir() / "assetgen";
    ASSERT_TRUE(fs::exists(exe));
    // The process id keeps test runs going on at the same time out of each other's folders.
    // Leftovers under the same id are removed first.
    fs::path root = fs::temp_directory_path() / ("assetgen_test_" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* run : {"a", "b"}) {
        // The quotes keep paths with spaces whole, since std::system passes the line to a shell.
        std::string command = "\"" + exe.string() + "\" \"" + (root / run).string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Both trees are read into memory before the folder is deleted.
    auto first = readTree(root / "a"), second = readTree(root / "b");
    fs::remove_all(root);
    // Without a minimum, two empty trees would count as identical.
    EXPECT_GT(first.size(), 40u);
    EXPECT_TRUE(first == second);
    auto built = readTree(dataDir());
    // A name the build lacks is inserted as an empty string and so differs from any file with
    // content. Extra files in the build are not reported.
    for (const auto& [name, bytes] : first) EXPECT_TRUE(built[name] == bytes) << name;
}
