// Particles, the gliding background and the clock reseed: slot choice and dropped throws with
// their draws, flight, fading and freeing, freezing while paused or building, and the eased
// clear colour.
#include <cmath>
#include <vector>

#include "game_fixture.h"
#include "input/input.h"

namespace {

constexpr float PARTICLE_IMAGE = 96;

class ParticlesTest : public GameFixture {
protected:
    ParticlesTest() : GameFixture(PlayOptions()) {}
    void SetUp() override {
        GameFixture::SetUp();
        EmptyBoard();
    }

    float* Slot(int i) { return app->p_PartRec(i); }

    // Image records of the particle sheet in the draw list.
    std::vector<DrawRecord> ParticleRecords() {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : ReadRecords(app)) {
            if (r.kind == PARTICLE_IMAGE) out.push_back(r);
        }
        return out;
    }

    // One live particle in slot 0 with the given life, at rest.
    void OneParticle(float life) {
        float* p = Slot(0);
        p[part::KIND] = 1;
        p[part::LIFE] = life;
        p[part::COLOUR] = 9;
    }
};

// A burst of 16 sparks with 10 free slots fills the 10 highest-numbered free slots first to
// last and drops 6; every spark takes its two argument draws, only placed ones their four own.
TEST_F(ParticlesTest, BurstIntoAlmostFullTable) {
    const int freeSlots[] = {0, 5, 42, 77, 100, 150, 199, 200, 201, 250};
    for (int i = 0; i <= app->m_ParticleCount; ++i) Slot(i)[part::KIND] = 1;
    for (int i : freeSlots) Slot(i)[part::KIND] = 0;
    AddObject(0, obj::KIND_TARGET, 100, 100);
    Object(0)[obj::HEAT] = 81;
    app->m_Difficulty = 1;  // Easy level 1: the spawn takes no draw
    const int seed = vx_random_Seed;
    app->p_ObjectPass();
    for (int i : freeSlots) EXPECT_EQ(1, Slot(i)[part::KIND]) << "slot " << i;
    EXPECT_EQ(static_cast<int>(vx_random_Advance(static_cast<uint32_t>(seed), 16 * 2 + 10 * 4 + 1)),
              vx_random_Seed);
    // The first spark (angle 0, straight up) took slot 250, the tenth (202.5) slot 0.
    EXPECT_NEAR(0, Slot(250)[part::VX], 1e-5);
    EXPECT_LT(Slot(250)[part::VY], 0);
    EXPECT_LT(Slot(0)[part::VX], 0);
    EXPECT_GT(Slot(0)[part::VY], 0);
    EXPECT_EQ(100, Slot(0)[part::X]);
}

TEST_F(ParticlesTest, ThrownParticlesFlyStraight) {
    app->p_ThrowParticle(100, 100, 1, 3, 90, 2);
    app->p_ThrowParticle(200, 100, 1, 3, 0, 2);
    app->p_DoParticles(1);
    EXPECT_FLOAT_EQ(102, Slot(250)[part::X]);
    EXPECT_NEAR(100, Slot(250)[part::Y], 1e-4);
    EXPECT_NEAR(200, Slot(249)[part::X], 1e-4);
    EXPECT_FLOAT_EQ(98, Slot(249)[part::Y]);
    for (int i : {249, 250}) {
        EXPECT_GE(Slot(i)[part::LIFE], 0.69f);
        EXPECT_LE(Slot(i)[part::LIFE], 1.3f);
        EXPECT_EQ(3, Slot(i)[part::COLOUR]);
    }
}

TEST_F(ParticlesTest, LifeOfThreeQuartersIsDrawnSeventySixTimes) {
    OneParticle(0.75f);
    std::vector<float> alphas;
    for (int update = 0; update < 200 && Slot(0)[part::KIND] != 0; ++update) {
        app->drawCount = 0;
        app->p_DoParticles(1);
        for (const DrawRecord& r : ParticleRecords()) alphas.push_back(r.alpha);
    }
    ASSERT_EQ(76u, alphas.size());
    EXPECT_FLOAT_EQ(0.75f, alphas.front());
    EXPECT_NEAR(0, alphas.back(), 1e-4);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LT(alphas[i], alphas[i - 1]);
}

TEST_F(ParticlesTest, LongLifeStaysOpaqueForItsFirstUpdates) {
    OneParticle(1.25f);
    int opaque = 0;
    for (int update = 0; update < 40; ++update) {
        app->drawCount = 0;
        app->p_DoParticles(1);
        opaque += ParticleRecords().at(0).alpha == 1;
    }
    EXPECT_EQ(26, opaque);
}

TEST_F(ParticlesTest, ParticlesFreezeWhilePausedOrBuilding) {
    app->m_Difficulty = 2;
    app->m_Mode = MODE_LOAD_GAME;
    host.Step();
    ASSERT_EQ(1, Var(pv::BUILDING));
    app->p_ThrowParticle(100, 100, 1, 3, 90, 2);
    host.Step(3);  // level 1 has 4 mirrors: still building
    EXPECT_EQ(1, Var(pv::BUILDING));
    EXPECT_EQ(100, Slot(250)[part::X]);

    for (int i = 0; i < 20 && Var(pv::BUILDING) == 1; ++i) host.Step();
    EXPECT_GT(Slot(250)[part::X], 100) << "play moves particles";
    host.KeyDown(KEY_ESCAPE);  // back pauses the game
    host.Step();
    host.KeyUp(KEY_ESCAPE);
    ASSERT_EQ(1, app->m_Paused);
    const float x = Slot(250)[part::X];
    const float life = Slot(250)[part::LIFE];
    host.Step(5);
    EXPECT_EQ(x, Slot(250)[part::X]);
    EXPECT_EQ(life, Slot(250)[part::LIFE]);
}

TEST_F(ParticlesTest, GlidingBackground) {
    app->bgEasedRed = app->bgEasedGreen = app->bgEasedBlue = 0;
    app->drawCount = 30;
    app->p_DoBG(255, 0, 0, 0.5f);
    EXPECT_FLOAT_EQ(31.875f, app->bgRed);
    EXPECT_FLOAT_EQ(0, app->bgGreen);
    EXPECT_FLOAT_EQ(0.5f, app->bgAlpha);
    EXPECT_EQ(0, app->drawCount) << "a frame starter empties the list";

    app->p_DoBG(-123, -123, -123, -123);  // keep every target, full alpha
    EXPECT_FLOAT_EQ(31.875f + (255 - 31.875f) * 0.125f, app->bgRed);
    EXPECT_FLOAT_EQ(1, app->bgAlpha);
    EXPECT_FLOAT_EQ(255, app->bgTargetRed);

    app->p_DoBG(-122, 0, 0, 2);
    EXPECT_FLOAT_EQ(-122, app->bgTargetRed);
    EXPECT_FLOAT_EQ(1, app->bgAlpha) << "alpha clamped to 1";
    for (int i = 0; i < 60; ++i) app->p_DoBG(10, 20, 30, -123);
    EXPECT_NEAR(10, app->bgRed, 0.1);
    EXPECT_NEAR(30, app->bgBlue, 0.1);
}

TEST_F(ParticlesTest, ReseedComesFromTheClock) {
    host.SetTimeMs(42000);
    app->p_ResetStars(100);
    const int fromClock = vx_random_Seed;
    app->p_SeedRnd(vx_app_Millisecs());
    EXPECT_EQ(fromClock, vx_random_Seed);
    app->p_SeedRnd(-37171650);
    EXPECT_EQ(fromClock, vx_random_Seed) << "the marker seed reads the clock";
    host.SetTimeMs(43000);
    app->p_ResetStars(-1);
    EXPECT_NE(fromClock, vx_random_Seed);
}

}  // namespace
