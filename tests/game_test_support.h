// Helpers shared by the game tests: a fixture that starts the whole game on the headless host
// (data/ beside the test executable), and readers for the draw list's records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app.h"
#include "host/headless.h"

// One draw record as the replay reads it.
struct DrawRecord {
    float kind, x, y, rot, sx, sy, frame, alpha, red, green, blue, blend;
};

inline std::vector<DrawRecord> ReadRecords(const c_MyApp* app) {
    std::vector<DrawRecord> records;
    for (int at = 0; at < app->drawCount; at += c_MyApp::DR_SIZE) {
        const float* r = app->drawList.Data() + at;
        records.push_back({r[c_MyApp::DR_KIND], r[c_MyApp::DR_X], r[c_MyApp::DR_Y],
                           r[c_MyApp::DR_ROT], r[c_MyApp::DR_SX], r[c_MyApp::DR_SY],
                           r[c_MyApp::DR_FRAME], r[c_MyApp::DR_ALPHA], r[c_MyApp::DR_RED],
                           r[c_MyApp::DR_GREEN], r[c_MyApp::DR_BLUE], r[c_MyApp::DR_BLEND]});
    }
    return records;
}

// Text of 16-bit code units from a UTF-16 literal (for characters above 127, like the escape).
inline String Text16(const std::u16string& text) {
    return String(reinterpret_cast<const Char*>(text.data()), static_cast<int>(text.size()));
}

// The game started on a headless 640 x 480 host; LoadAll() runs the 19 loader updates.
class GameTest : public ::testing::Test {
protected:
    static constexpr int LOADER_UPDATES = 19;

    void SetUp() override {
        host_.Start(vx_game_Init, vx_game_CreateApp);
        app_ = static_cast<c_MyApp*>(vx_app__app);
    }

    void LoadAll() {
        host_.Render();  // the first render precedes the first update, as in the real loop
        host_.Step(LOADER_UPDATES);
    }

    VxHeadlessGame host_;
    c_MyApp* app_ = nullptr;
};
