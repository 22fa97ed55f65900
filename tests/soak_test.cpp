// Soak: the whole game on the headless host driven for many updates by a seeded random key script
// (arrows, fire, back, focus loss and regain). Every screen must be visited, the game must never
// end the process, and the collector's bytes and the live heap must stay flat after warm-up.
// LUMA_SOAK_UPDATES sets the number of updates (LUMA_SOAK_UPDATES=1000000 for the long run),
// LUMA_SOAK_SEED the script's seed.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/app.h"
#include "game_fixture.h"
#include "host/headless.h"
#include "input/input.h"
#include "runtime/gc.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif

#ifdef SOAK_ASAN
// From the sanitizer runtime: bytes allocated and not yet freed, the quarantine excluded.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Under GC stress every step finishes a full collection; the game's collectable heap is small
// enough that the same default stays within seconds there too.
constexpr long kDefaultUpdates = 100000;
constexpr unsigned kSeed = 20261215;
constexpr int kWindowWidth = 640;  // the headless host's window
constexpr int kWindowHeight = 480;
// Memory is sampled kSamples times, each after a full collection; the peak of the last quarter is
// compared with the peak of the first half.
constexpr int kSamples = 40;
constexpr int kEarlySamples = kSamples / 2;
constexpr int kLateSamples = kSamples / 4;
// Growth allowed beyond the early peak: collectable objects stay very flat; the heap also holds
// decoded sound and music, which comes and goes with the screens.
constexpr long kGcAllowanceBytes = 1L << 20;
constexpr long kHeapAllowanceBytes = 8L << 20;
constexpr int kMaxHold = 40;         // updates a key stays down
constexpr int kMaxGap = 12;          // updates with no key between holds
constexpr int kFocusLossOneIn = 60;  // chance of a focus loss per hold
constexpr int kMaxFocusLoss = 30;    // updates the window stays unfocused

// Keys the script holds: the arrows, three fire keys and back.
constexpr int kKeys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP,    KEY_DOWN,
                         KEY_Z,    KEY_SPACE, KEY_ENTER, KEY_ESCAPE};
constexpr int kArrowCount = 4;

enum Screen { MENU, OPTIONS, CREDITS, PLAY, PAUSED, GAME_OVER, LOADING, SCREEN_COUNT };
const char* const kScreenNames[] = {"menu",   "options",   "credits", "play",
                                    "paused", "game over", "loading"};

// Set while the soak runs: the game ending the process then is a failure, not a clean exit.
bool soakRunning = false;
long soakUpdate = 0;
int soakScreen = 0;    // screen before the update in progress
std::string soakKeys;  // codes of the keys held

void FailIfEndedDuringSoak() {
    if (!soakRunning) return;
    std::fprintf(stderr, "soak: the game ended the process at update %ld (from %s, keys %s)\n",
                 soakUpdate + 1, kScreenNames[soakScreen], soakKeys.c_str());
    std::fflush(stderr);
    _exit(1);
}

unsigned ScriptSeed() {
    const char* text = std::getenv("LUMA_SOAK_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : kSeed;
}

long UpdatesToRun() {
    if (const char* text = std::getenv("LUMA_SOAK_UPDATES")) {
        long n = std::atol(text);
        if (n > 0) return n;
    }
    return kDefaultUpdates;
}

// Bytes the heap hands out at the moment (the sanitizer's count excludes its quarantine).
long LiveHeapBytes() {
#ifdef SOAK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

Screen ScreenOf(const c_MyApp& app) {
    if (app.m_OptionsOpen) return OPTIONS;
    if (app.m_CreditsOpen) return CREDITS;
    if (app.m_Mode == MODE_RETURN_TO_MENU) return GAME_OVER;
    if (app.m_Mode == MODE_LOAD_GAME) return LOADING;
    if (app.m_Mode == MODE_PLAY) {
        if (app.m_RunOver > 0) return GAME_OVER;
        return app.m_Paused ? PAUSED : PLAY;
    }
    return MENU;
}

// Back on the title menu with no overlay open ends the program, so it is pressed only in play
// or over an open overlay, and released as soon as the bare title menu shows.
bool BackIsSafe(const c_MyApp& app) {
    return app.m_Mode == MODE_PLAY || app.m_OptionsOpen || app.m_CreditsOpen;
}

class Soak {
public:
    Soak(VxHeadlessGame& host, c_MyApp& app) : host_(host), app_(app), random_(ScriptSeed()) {}

    void Run(long updates) {
        const long sampleEvery = std::max(1L, updates / kSamples);
        while (done_ < updates) {
            if (Chance(kFocusLossOneIn)) LoseFocus();
            HoldRandomKeys(std::min(Between(1, kMaxHold), updates - done_), sampleEvery);
            Advance(std::min(Between(0, kMaxGap), updates - done_), sampleEvery);
        }
    }

    long visits[SCREEN_COUNT] = {};
    std::vector<long> gcSamples, heapSamples;

private:
    long Between(long low, long high) {
        return std::uniform_int_distribution<long>(low, high)(random_);
    }
    bool Chance(int oneIn) { return Between(1, oneIn) == 1; }

    // An arrow, a fire key or back, sometimes an arrow with a fire key.
    void HoldRandomKeys(long updates, long sampleEvery) {
        std::vector<int> keys = {kKeys[Between(0, static_cast<long>(std::size(kKeys)) - 1)]};
        if (Chance(4)) keys.push_back(kKeys[Between(0, kArrowCount - 1)]);
        if (std::count(keys.begin(), keys.end(), KEY_ESCAPE) != 0 && !BackIsSafe(app_)) return;
        for (int key : keys) {
            host_.KeyDown(key);
            soakKeys += std::to_string(key) + " ";
        }
        const bool holdsBack = std::count(keys.begin(), keys.end(), KEY_ESCAPE) != 0;
        Advance(updates, sampleEvery, holdsBack);
        for (int key : keys) host_.KeyUp(key);
        soakKeys.clear();
    }

    // While the window is unfocused the game is suspended: updates do not reach it.
    void LoseFocus() {
        host_.SetFocus(false);
        host_.Step(static_cast<int>(Between(1, kMaxFocusLoss)));
        host_.SetFocus(true);
    }

    // A hold of back ends early once the title menu shows with no overlay open.
    void Advance(long updates, long sampleEvery, bool holdsBack = false) {
        for (long i = 0; i < updates && !(holdsBack && !BackIsSafe(app_)); ++i) {
            soakScreen = ScreenOf(app_);
            const bool sample = (done_ + 1) % sampleEvery == 0;
            if (sample) gc_set_stress(true);  // this update ends with a full collection
            host_.Step();
            host_.Render();
            ++visits[ScreenOf(app_)];
            soakUpdate = ++done_;
            if (sample) TakeSample();
        }
    }

    // Garbage is destroyed first, so the samples count only what the game still holds.
    void TakeSample() {
        gc_set_stress(stressBuild_);
        gc_destroy_garbage();
        gcSamples.push_back(gc_alloced_bytes);
        heapSamples.push_back(LiveHeapBytes());
    }

    VxHeadlessGame& host_;
    c_MyApp& app_;
    const bool stressBuild_ = gc_stress();
    std::mt19937 random_;
    long done_ = 0;
};

// The late samples may not grow beyond the early peak by more than the allowance.
void ExpectFlat(const std::vector<long>& samples, long allowance, const char* what) {
    ASSERT_GE(samples.size(), static_cast<size_t>(kSamples)) << what;
    const long early = *std::max_element(samples.begin(), samples.begin() + kEarlySamples);
    const long late = *std::max_element(samples.end() - kLateSamples, samples.end());
    EXPECT_LE(late, early + allowance)
        << what << ": early peak " << early << " bytes, late peak " << late;
}

// The game loaded in a fresh folder (the state file lands there) on a desktop the size of the
// window: fullscreen flips from the options keep the image tier, so memory samples taken in
// either window mode compare.
class SoakTest : public GameFixture {
protected:
    SoakTest() : GameFixture(Options()) {}

    static GameOptions Options() {
        GameOptions options;
        options.freshFolder = true;
        options.loaded = true;
        return options;
    }

    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::freopen("/dev/null", "r", stdin);  // a runtime error must not wait for a debugger
        std::atexit(FailIfEndedDuringSoak);
        host.Platform().desktop.width = kWindowWidth;
        host.Platform().desktop.height = kWindowHeight;
        GameFixture::SetUp();
    }
};

TEST_F(SoakTest, RandomInputVisitsEveryScreenWithoutErrorOrGrowth) {
    const long updates = UpdatesToRun();
    Soak soak(host, *app);
    soakRunning = true;
    soak.Run(updates);
    soakRunning = false;

    EXPECT_EQ(updates, soakUpdate);
    for (int s = 0; s < SCREEN_COUNT; ++s) {
        if (s == LOADING) continue;  // passed through on the way to play, not a screen to visit
        EXPECT_GT(soak.visits[s], 0) << kScreenNames[s] << " never visited";
        std::printf("soak: %-9s %ld updates\n", kScreenNames[s], soak.visits[s]);
    }
    ExpectFlat(soak.gcSamples, kGcAllowanceBytes, "collector bytes");
    ExpectFlat(soak.heapSamples, kHeapAllowanceBytes, "live heap bytes");
    for (size_t i = 0; i < soak.heapSamples.size(); ++i)
        std::printf("soak: sample %zu gc %ld heap %ld\n", i, soak.gcSamples[i],
                    soak.heapSamples[i]);
}

}  // namespace
