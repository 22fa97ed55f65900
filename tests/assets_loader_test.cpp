// Asset bank: tier choice and file names by device size, bank metrics, the 19-update loader and
// its restart on a size change, the loading screen's records, and a game that runs on with an
// image file missing.
#include <stdlib.h>

#include <filesystem>

#include "game_fixture.h"
#include "graphics/graphics.h"

namespace fs = std::filesystem;

namespace {

using AssetsTest = GameFixture;

TEST_F(AssetsTest, TierAndFileNamesFollowTheDeviceSize) {
    struct Case {
        int width, height;
        int tier;
        float imageScale;
        const char* menuFile;
        int menuCell;  // pixels
    };
    // Tier 2 starts above 640 pixels on either side: the 640 x 480 window draws tier 1.
    const Case cases[] = {
        {600, 450, 1, 1.0f, "menu.png", 256},    {640, 480, 1, 1.0f, "menu.png", 256},
        {641, 480, 2, 0.5f, "menu-hd.png", 512}, {800, 600, 2, 0.5f, "menu-hd.png", 512},
        {480, 641, 2, 0.5f, "menu-hd.png", 512}, {1280, 720, 4, 0.25f, "menu-hd2.png", 1024},
    };
    for (const Case& c : cases) {
        host.SetDeviceSize(c.width, c.height);
        LoadAll();
        EXPECT_EQ(c.tier, app->m_HdLevel) << c.width;
        EXPECT_EQ(c.imageScale, app->imageScale) << c.width;
        EXPECT_EQ(String(c.menuFile), app->p_ImageFile(String("menu")));
        ASSERT_NE(nullptr, app->images[99]) << c.menuFile;
        EXPECT_EQ(c.menuCell, app->images[99]->m_width);
        EXPECT_EQ(c.menuCell, app->p_FontMetric(99, c_MyApp::FONT_METRIC_WIDTH));
        EXPECT_EQ(4, app->p_FontMetric(99, c_MyApp::FONT_METRIC_FRAMES));
        // The font keeps advance 7 and line height 10; its cells grow with the tier.
        EXPECT_EQ(7, app->p_FontMetric(90, c_MyApp::FONT_METRIC_WIDTH));
        EXPECT_EQ(10, app->p_FontMetric(90, c_MyApp::FONT_METRIC_HEIGHT));
        ASSERT_NE(nullptr, app->images[90]);
        EXPECT_EQ(16 * c.tier, app->images[90]->m_width);
    }
}

TEST_F(AssetsTest, LoaderFinishesAfterNineteenUpdatesWithEveryImage) {
    host.Render();
    host.Step(18);
    EXPECT_EQ(19, app->m_LoadStep);
    host.Step();
    EXPECT_EQ(0, app->m_LoadStep);
    for (int slot : {1, 80, 85, 86, 90, 93, 94, 95, 96, 97, 98, 99}) {
        EXPECT_NE(nullptr, app->images[slot]) << "slot " << slot;
    }
    EXPECT_EQ(nullptr, app->images[2]);  // the other slots stay empty
    for (int sound : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 95, 96, 98, 99}) {
        EXPECT_NE(nullptr, app->sounds[sound]) << "sound " << sound;
    }
    EXPECT_EQ(nullptr, app->sounds[11]);
    EXPECT_EQ(90, app->currentFont);
    EXPECT_EQ(36 * app->m_HdLevel, app->p_FontMetric(1, c_MyApp::FONT_METRIC_WIDTH));
    EXPECT_EQ(49, app->p_FontMetric(1, c_MyApp::FONT_METRIC_FRAMES));
}

TEST_F(AssetsTest, SizeChangeRestartsLoadingAtTheNewTier) {
    LoadAll();
    EXPECT_EQ(0, app->m_LoadStep);
    host.SetDeviceSize(800, 600);
    host.Render();
    EXPECT_EQ(1, app->m_LoadStep);
    host.Step(18);
    EXPECT_EQ(19, app->m_LoadStep);
    host.Step();
    EXPECT_EQ(0, app->m_LoadStep);
    EXPECT_EQ(2, app->m_HdLevel);
    EXPECT_EQ(72, app->images[1]->m_width);
}

TEST_F(AssetsTest, LoadingScreenRecordsSpinnerLogoAndText) {
    host.Render();
    int angleBefore = app->m_SpinnerAngle;
    host.Step();
    EXPECT_EQ(angleBefore + 3, app->m_SpinnerAngle);
    std::vector<DrawRecord> r = ReadRecords(app);
    ASSERT_EQ(11u + 1 + 22 + 10, r.size());  // arc, logo, two arcs, "Loading..."
    for (int j = 0; j < 11; ++j) {
        EXPECT_EQ(-3716, r[j].kind);
        EXPECT_FLOAT_EQ(j / 10.0f, r[j].alpha);
        EXPECT_EQ(125, r[j].green);
        EXPECT_EQ(16, r[j].sx);
        EXPECT_EQ(12, r[12 + j].sx);
        EXPECT_EQ(255, r[12 + j].red);
        EXPECT_EQ(8, r[23 + j].sx);
    }
    EXPECT_EQ(93, r[11].kind);
    EXPECT_EQ(2, r[11].sx);
    EXPECT_FLOAT_EQ(320, r[11].x);
    EXPECT_FLOAT_EQ(480 * 0.48f, r[11].y);
    EXPECT_EQ('L' - 32, r[34].frame);
    EXPECT_EQ(1, app->bgAlpha);
    EXPECT_EQ(0, app->bgRed);
}

TEST_F(AssetsTest, SpinnerDotsCircleTheCentre) {
    host.Render();
    app->m_SpinnerAngle = 87;  // the first arc starts at 90 degrees: its first dot is right
    app->p_WaitStart(1);
    DrawRecord first = ReadRecords(app).at(0);
    EXPECT_NEAR(320 + 480 * 0.45f, first.x, 1e-3);
    EXPECT_NEAR(240, first.y, 1e-3);
    app->p_WaitStart(0);  // no spinner: the logo and the text only
    EXPECT_EQ(1u + 10, ReadRecords(app).size());
}

// A host whose data folder is a copy of data/ (files linked, one image left out).
class CopiedDataHost : public VxHeadlessGame {
public:
    explicit CopiedDataHost(std::string dataDir) : dataDir_(std::move(dataDir)) {}
    String PathToFilePath(const String& path) override {
        const String scheme("vantor://data/");
        if (!path.StartsWith(scheme)) return VxHeadlessGame::PathToFilePath(path);
        return String(dataDir_.c_str()) + path.Slice(scheme.Length());
    }

private:
    std::string dataDir_;
};

// Copies data/ as symbolic links, leaving out every tier of one image.
std::string CopyDataWithout(const std::string& image) {
    fs::path source = fs::canonical("/proc/self/exe").parent_path() / "data";
    std::string target = (fs::temp_directory_path() / "luma_data_XXXXXX").string();
    if (!mkdtemp(target.data())) return "";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        fs::path relative = fs::relative(entry.path(), source);
        if (entry.is_directory()) {
            fs::create_directories(fs::path(target) / relative);
        } else if (relative.stem() != image && relative.stem() != image + "-hd" &&
                   relative.stem() != image + "-hd2") {
            fs::create_symlink(entry.path(), fs::path(target) / relative);
        }
    }
    return target + "/";
}

TEST(AssetsMissingFile, GameRunsOnWithTheSlotEmpty) {
    std::string data = CopyDataWithout("gfx");
    ASSERT_FALSE(data.empty());
    CopiedDataHost host(data);
    host.Start(vx_game_Init, vx_game_CreateApp);
    c_MyApp* app = static_cast<c_MyApp*>(vx_app__app);
    host.Render();
    host.Step(19);
    EXPECT_EQ(0, app->m_LoadStep);
    EXPECT_EQ(nullptr, app->images[1]);
    EXPECT_NE(nullptr, app->images[96]);
    app->p_CLS2D();
    app->p_DrawImg(1, 100, 100, 7);  // drawing the empty slot is no error
    host.Render();
    host.Step(60);  // the menu keeps running
    host.Render();
    EXPECT_EQ(MODE_MENU, app->m_Mode);
    fs::remove_all(data);
}

}  // namespace
