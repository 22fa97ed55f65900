// The play sprites (image "gfx", 36 x 36 unit cells): mirrors, bugs, the player, targets and
// their heat overlays. Mirrors and the player face up (-y) at rotation 0; bugs face right.
#include <cmath>

#include "images.h"
#include "palette.h"

namespace assetgen {

namespace {

using namespace palette;

constexpr Vec2 kCentre = {18, 18};

// [SECTION] Mirror: frame 0 unlit, 1 lit. Glass front up, dark hatched back down.

void paintMirror(const Cell& cell, bool lit) {
    fill(cell, circle({18, 19}, 12), withAlpha(ink(), 0.35f));
    if (lit) {
        fillSoft(cell, ellipse({18, 11}, 16, 7),
                 radialGradient({18, 12}, 16, gold(), withAlpha(amber(), 0)), 5);
    }
    Shape back = box({18, 21}, {15, 5}, 2.5f);
    fillOutlined(cell, back, linearGradient({18, 17}, slate(), {18, 26}, navy()), ink(), 1.2f);
    for (int i = 0; i < 5; ++i) {
        float x = 8 + i * 5;
        fill(cell, intersect(capsule({x, 25}, {x + 3, 19}, 0.9f), back), orange());
    }
    Rgba edge = lit ? white() : hexColour(0xeafaff);
    Rgba deep = lit ? gold() : cyan();
    Shape glass = box({18, 15}, {15.5f, 3}, 1.5f);
    fillOutlined(cell, glass, linearGradient({18, 12}, edge, {18, 18}, deep), ink(), 1.0f);
    fill(cell, capsule({6, 13}, {30, 13}, 0.6f), white());
    for (float x : {10.0f, 22.0f})
        fill(cell, capsule({x, 16.5f}, {x + 3, 13.5f}, 0.5f), withAlpha(white(), 0.8f));
    fill(cell, circle({18, 21}, 1.6f), lit ? gold() : mist());
}

// [SECTION] Bug: six frames of a tripod gait, facing right.

void paintBug(const Cell& cell, int step) {
    float phase = step * 2.0f * kPi / 6.0f;
    for (int leg = 0; leg < 3; ++leg) {
        for (int side = -1; side <= 1; side += 2) {
            float swing = std::sin(phase + (leg % 2 == (side > 0)) * kPi) * 3.0f;
            Vec2 hip = {13.0f + leg * 5, 18};
            Vec2 foot = {hip.x + swing + (leg - 1) * 3.0f, 18 + side * 12.0f};
            fill(cell, capsule(hip, foot, 1.3f), ink());
        }
    }
    for (int side = -1; side <= 1; side += 2) {
        float wave = std::sin(phase * 2 + side) * 1.2f;
        fill(cell, capsule({29, 18 + side * 2.0f}, {34, 18 + side * (6.0f + wave)}, 0.9f), ink());
    }
    fillOutlined(cell, circle({28.5f, 18}, 4.5f), navy(), ink(), 1.2f);
    Shape shell = ellipse({17, 18}, 11, 8);
    fillOutlined(cell, shell,
                 radialGradient({14, 15}, 12, hexColour(0xb8ff7a), hexColour(0x2f9e4f)), ink(),
                 1.3f);
    fill(cell, capsule({8, 18}, {26, 18}, 0.7f), ink());
    for (Vec2 spot : {Vec2{13, 14.5f}, Vec2{20, 15}, Vec2{15, 21.5f}, Vec2{21, 21}}) {
        fill(cell, circle(spot, 1.6f), withAlpha(ink(), 0.7f));
    }
    fill(cell, circle({31, 16.5f}, 1), white());
    fill(cell, circle({31, 19.5f}, 1), white());
}

// [SECTION] Player, seen from above, facing up.

struct Pose {
    float leftFoot, rightFoot;  // forward (-y) stride of each foot
    Vec2 leftHand, rightHand;
    float bob;  // body scale change
};

void paintPlayer(const Cell& cell, const Pose& pose) {
    fillSoft(cell, ellipse({18, 21}, 11, 9), withAlpha(ink(), 0.3f), 2.5f);
    for (int side = -1; side <= 1; side += 2) {
        float stride = side < 0 ? pose.leftFoot : pose.rightFoot;
        Shape shoe = ellipse({18 + side * 5.0f, 20 - stride}, 2.8f, 3.8f);
        fillOutlined(cell, shoe, hexColour(0x3b2a4a), ink(), 0.8f);
    }
    Vec2 shoulders[2] = {{10.5f, 19}, {25.5f, 19}};
    Vec2 hands[2] = {pose.leftHand, pose.rightHand};
    for (int i = 0; i < 2; ++i) {
        fillOutlined(cell, capsule(shoulders[i], hands[i], 2.0f), hexColour(0x2f6fe0), ink(), 0.8f);
        fillOutlined(cell, circle(hands[i], 2.2f), skin(), ink(), 0.8f);
    }
    float s = 1.0f + pose.bob;
    Paint jacket = linearGradient({18, 14}, hexColour(0x5aa0ff), {18, 25}, hexColour(0x2450c0));
    fillOutlined(cell, ellipse({18, 19.5f}, 9.5f * s, 5.0f * s), jacket, ink(), 1.0f);
    fillOutlined(cell, box({18, 24}, {5, 2.6f}, 1.5f), amber(), ink(), 0.8f);
    Shape brim = intersect(ellipse({18, 14}, 5.5f, 5.0f), box({18, 10}, {7, 4}));
    fillOutlined(cell, brim, red(), ink(), 0.9f);
    Paint cap = radialGradient({16.5f, 16.5f}, 6, gold(), orange());
    fillOutlined(cell, circle({18, 18}, 4.8f * s), cap, ink(), 1.0f);
    fill(cell, circle({16.3f, 16.3f}, 1.2f), withAlpha(white(), 0.8f));
}

Pose walkPose(int step) {
    float s = std::sin(step * kPi / 2.0f) * 5.5f;
    return {s, -s, {9, 20 + s * 0.9f}, {27, 20 - s * 0.9f}, 0};
}

Pose turnPose(int step) {
    float sway = std::sin(step * kPi / 2.0f) * 2.5f;
    return {1.5f, -1.5f, {13 + sway, 8}, {23 + sway, 8 - sway * 0.4f}, 0};
}

Pose cheerPose(int step) {
    float up = (step % 2 == 0) ? 1.0f : 0.0f;
    return {2.5f * up, 2.5f * up, {4, 12 - 5 * up}, {32, 12 - 5 * up}, 0.06f * up};
}

void paintSparkles(const Cell& cell, int step) {
    for (int i = 0; i < 3; ++i) {
        Vec2 p = kCentre + heading(step * 40.0f + i * 120.0f) * 15.0f;
        fill(cell, star(p, 4, 2.6f, 0.8f), gold());
    }
}

// [SECTION] Targets: seven white looks, tinted by the game as they heat.

Paint targetShade() {
    return linearGradient({10, 8}, white(), {26, 28}, midGrey());
}

constexpr float kTargetOutline = 1.4f;

Vec2 rim(float degrees, float radius) {
    return kCentre + heading(degrees) * radius;
}

void paintGem(const Cell& cell) {
    fillOutlined(cell, star(kCentre, 6, 14, 14, 30), targetShade(), ink(), kTargetOutline);
    fill(cell, star(kCentre, 6, 7.5f, 7.5f, 30), white());
    for (int i = 0; i < 6; ++i)
        fill(cell, capsule(rim(30.0f + i * 60, 7.5f), rim(30.0f + i * 60, 13), 0.5f), midGrey());
}

void paintStarTarget(const Cell& cell) {
    fillOutlined(cell, star(kCentre, 5, 15, 6.5f), targetShade(), ink(), kTargetOutline);
    fill(cell, star(kCentre, 5, 6, 3), white());
}

void paintCrystals(const Cell& cell) {
    const Vec2 base = {18, 30};
    for (float a : {-28.0f, 28.0f, 0.0f}) {
        Vec2 tip = base + heading(a) * (a == 0 ? 26.0f : 20.0f);
        Vec2 side = heading(a + 90) * 3.8f, waist = base + heading(a) * 8;
        fillOutlined(cell, polygon({base, waist + side, tip, waist - side}), targetShade(), ink(),
                     kTargetOutline);
        fill(cell, capsule(base + heading(a) * 6, tip, 0.6f), white());
    }
}

void paintOrb(const Cell& cell) {
    fillOutlined(cell, ring(kCentre, 14, 2.2f), paleGrey(), ink(), 1.0f);
    fillOutlined(cell, circle(kCentre, 9), radialGradient({15, 15}, 11, white(), midGrey()), ink(),
                 kTargetOutline);
    fill(cell, circle({15, 15}, 2.5f), white());
}

void paintFlower(const Cell& cell) {
    for (int i = 0; i < 6; ++i)
        fillOutlined(cell, circle(rim(i * 60.0f, 8), 4.5f), targetShade(), ink(), 1.0f);
    fillOutlined(cell, circle(kCentre, 5), white(), ink(), 1.0f);
}

void paintCube(const Cell& cell) {
    fillOutlined(cell, star(kCentre, 6, 14, 14), midGrey(), ink(), kTargetOutline);
    fill(cell, polygon({kCentre, rim(300, 14), rim(0, 14), rim(60, 14)}), white());
    fill(cell, polygon({kCentre, rim(60, 14), rim(120, 14), rim(180, 14)}), paleGrey());
}

void paintRhombus(const Cell& cell) {
    fillOutlined(cell, polygon({{18, 3}, {31, 18}, {18, 33}, {5, 18}}), targetShade(), ink(),
                 kTargetOutline);
    fill(cell, polygon({{18, 9}, {25, 18}, {18, 27}, {11, 18}}), white());
}

void paintTarget(const Cell& cell, int look) {
    using Look = void (*)(const Cell&);
    const Look looks[7] = {paintGem,    paintStarTarget, paintCrystals, paintOrb,
                           paintFlower, paintCube,       paintRhombus};
    looks[look](cell);
}

// [SECTION] Heat overlays: glow, cracks and sparks growing with `level` 0..6.

void paintHeat(const Cell& cell, int level) {
    float t = level / 6.0f;  // level 0 sits over every cool target: barely there
    fillSoft(
        cell, circle(kCentre, 9 + level * 1.3f),
        radialGradient(kCentre, 16, withAlpha(gold(), 0.1f + 0.45f * t), withAlpha(amber(), 0)), 6);
    for (int i = 0; i < level; ++i) {
        float angle = i * 137.5f + 20;
        Vec2 mid = kCentre + heading(angle) * 6 + heading(angle + 70) * 2;
        Vec2 end = kCentre + heading(angle) * (9 + level);
        fill(cell, capsule(kCentre, mid, 0.7f), withAlpha(white(), 0.9f));
        fill(cell, capsule(mid, end, 0.5f), withAlpha(white(), 0.9f));
    }
    if (level >= 4) {
        for (int i = 0; i < level * 2; ++i) {
            fill(cell,
                 star(kCentre + heading(i * 51.0f + level * 13) * (14 + i % 3), 4, 2.2f, 0.7f),
                 gold());
        }
    }
    fill(cell, ring(kCentre, 12 + level * 0.5f, 0.4f + 0.35f * level),
         withAlpha(white(), 0.12f + 0.68f * t));
}

}  // namespace

void paintGfx(const Cell& cell, int frame) {
    if (frame <= 1) paintMirror(cell, frame == 1);
    if (frame >= 7 && frame <= 12) paintBug(cell, frame - 7);
    if (frame >= 14 && frame <= 17) paintPlayer(cell, walkPose(frame - 14));
    if (frame >= 21 && frame <= 24) paintPlayer(cell, turnPose(frame - 21));
    if (frame >= 28 && frame <= 31) {
        paintPlayer(cell, cheerPose(frame - 28));
        paintSparkles(cell, frame - 28);
    }
    if (frame >= 35 && frame <= 41) paintTarget(cell, frame - 35);
    if (frame >= 42 && frame <= 48) paintHeat(cell, frame - 42);
}

}  // namespace assetgen
