// The play sprites (image "gfx", 36 x 36 unit cells): mirrors, the reach marker, bugs, the
// player, targets and their heat overlays. The player faces up (-y) at rotation 0, a mirror's
// reflecting face points down (+y), bugs face right.
#include <cmath>
#include <vector>

#include "images.h"
#include "palette.h"

namespace assetgen {

namespace {

using namespace palette;

constexpr Vec2 kCentre = {18, 18};

// [SECTION] Mirror: frame 0 unlit, 1 lit. The reflecting face points down (+y): drawn rotated by
// its facing, that is the side a beam must come from to be reflected (the back points along the
// facing). Glass at the bottom, a dark hatched housing at the top. The unlit glass is a dim blue
// and the lit glass a bright gold, so the two differ by 3:1 in brightness alone, whatever the
// player's colour vision; a white shine marks the glass in both.

constexpr float kMirrorOutline = 1.3f;

void paintMirrorGlow(const Cell& cell) {
    fillSoft(cell, ellipse({18, 26}, 17, 9),
             radialGradient({18, 23}, 15, withAlpha(gold(), 0.9f), withAlpha(amber(), 0)), 6);
}

void paintMirrorHousing(const Cell& cell, bool lit) {
    Shape housing = box({18, 14.5f}, {15.5f, 4.5f}, 3);
    fill(cell, housing, linearGradient({18, 10}, slate(), {18, 19}, navy()));
    for (int i = 0; i < 6; ++i) {
        float x = 7 + i * 4.6f;
        fill(cell, intersect(capsule({x, 17}, {x + 3.2f, 11.5f}, 0.6f), grown(housing, -1.2f)),
             ink());
    }
    Rgba lamp = lit ? gold() : slate();
    for (float x : {9.0f, 27.0f}) fillOutlined(cell, circle({x, 14}, 1.4f), lamp, black(), 0.6f);
}

void paintMirrorGlass(const Cell& cell, bool lit) {
    Shape pane = box({18, 21.5f}, {16.5f, 3.2f}, 1.6f);
    Rgba deep = lit ? gold() : deepGlass(), face = lit ? paleGold() : glass();
    fill(cell, pane, linearGradient({18, 18.5f}, deep, {18, 24.5f}, face));
    fill(cell, capsule({4, 23.4f}, {32, 23.4f}, 0.7f), white());
    for (float x : {9.0f, 21.0f})
        fill(cell, intersect(capsule({x, 24}, {x + 4, 19}, 0.8f), pane), withAlpha(white(), 0.85f));
    if (lit) fill(cell, capsule({3, 18.6f}, {33, 18.6f}, 0.6f), orange());
}

void paintMirror(const Cell& cell, bool lit) {
    fillSoft(cell, box({19, 19.5f}, {17, 7}, 4), withAlpha(black(), 0.35f), 2);
    if (lit) paintMirrorGlow(cell);
    Shape body = unite(box({18, 14.5f}, {15.5f, 4.5f}, 3), box({18, 21.5f}, {16.5f, 3.2f}, 1.6f));
    fill(cell, grown(body, kMirrorOutline), black());
    paintMirrorHousing(cell, lit);
    paintMirrorGlass(cell, lit);
}

// [SECTION] Reach marker: frame 2, a light ring with a thin dark edge on both sides, drawn 1.5
// times over the mirror within the player's reach and tinted by the game. The light band reads
// on the level backgrounds, the edge where it crosses the beam or a lit mirror's glow. At 1.5
// times the band runs 21 to 24.5 units from the centre and the inner edge starts 18.9 out, clear
// of the mirror's body (18.7 at its corners) at any facing.

void paintReachMarker(const Cell& cell) {
    fillOutlined(cell, ring(kCentre, 15.2f, 2.2f), white(), black(), 1.5f);
}

// [SECTION] Bug: six frames of a tripod gait, facing right. A bright shell in a black rim, so it
// reads on every level background at half size. The shell is light from its shine to its edge
// (no dark shading), its spots are small and its midline lies on whole units (crisp at every
// tier), so most of a bug's body holds 4.5:1 against the lightest (green) backgrounds.

constexpr float kSpriteOutline = 2.6f;  // board sprites drawn at half size: over 1 pixel on screen

void paintBugLegs(const Cell& cell, float phase) {
    for (int leg = 0; leg < 3; ++leg) {
        for (int side = -1; side <= 1; side += 2) {
            float swing = std::sin(phase + (leg % 2 == (side > 0)) * kPi) * 3.0f;
            Vec2 hip = {12.0f + leg * 6, 18};
            Vec2 foot = {hip.x + swing + (leg - 1) * 3.0f, 18 + side * 15.5f};
            fill(cell, capsule(hip, foot, 1.5f), black());
        }
    }
    for (int side = -1; side <= 1; side += 2) {
        float wave = std::sin(phase * 2 + side) * 1.2f;
        fill(cell, capsule({30, 18 + side * 2.0f}, {34.5f, 18 + side * (8.0f + wave)}, 1.2f),
             black());
    }
}

void paintBug(const Cell& cell, int step) {
    paintBugLegs(cell, step * 2.0f * kPi / 6.0f);
    Shape head = circle({28.5f, 18}, 5.5f);
    Shape shell = ellipse({15.5f, 18}, 12.5f, 10);
    fill(cell, grown(unite(head, shell), kSpriteOutline), black());
    fill(cell, head, radialGradient({27, 16}, 8, gold(), amber()));
    fill(cell, shell, radialGradient({12, 14}, 14, paleLime(), lime()));
    fill(cell, capsule({4, 18}, {27, 18}, 1.0f), black());
    for (Vec2 spot : {Vec2{11, 13.5f}, Vec2{19, 13}, Vec2{12, 22.5f}, Vec2{19.5f, 23}})
        fill(cell, circle(spot, 1.8f), withAlpha(black(), 0.75f));
    // Eyes in magenta: the red of the player's cap is the player's alone (tests find him by it).
    for (float y : {15.5f, 20.5f})
        fillOutlined(cell, circle({31, y}, 1.5f), magenta(), black(), 0.6f);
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

// [SECTION] Targets: seven white looks in a black rim, tinted by the game as they heat; each
// fills most of its cell, since the game draws it at half size. Bodies stay pure white over most
// of their area: tinted sky blue at full heat, white is what keeps 3:1 on the lightest
// backgrounds. Grey only marks facets.

Vec2 rim(float degrees, float radius) {
    return kCentre + heading(degrees) * radius;
}

void outlined(const Cell& cell, const Shape& shape, const Paint& paint) {
    fillOutlined(cell, shape, paint, black(), kSpriteOutline);
}

void paintGem(const Cell& cell) {
    outlined(cell, star(kCentre, 6, 15, 15, 30), white());
    fill(cell, subtract(star(kCentre, 6, 8, 8, 30), star(kCentre, 6, 6.4f, 6.4f, 30)), midGrey());
    for (int i = 0; i < 6; ++i)
        fill(cell, capsule(rim(30.0f + i * 60, 8), rim(30.0f + i * 60, 13), 0.8f), midGrey());
}

void paintStarTarget(const Cell& cell) {
    outlined(cell, star(kCentre + Vec2{0, 1}, 5, 15.5f, 7.5f), white());
    fill(cell, star(kCentre + Vec2{0, 1}, 5, 6.5f, 3.2f), midGrey());
}

void paintCrystals(const Cell& cell) {
    const Vec2 base = {18, 31};
    std::vector<Shape> shards;
    for (float a : {-30.0f, 30.0f, 0.0f}) {
        Vec2 tip = base + heading(a) * (a == 0 ? 27.0f : 22.0f);
        Vec2 side = heading(a + 90) * 5.5f, waist = base + heading(a) * 10;
        shards.push_back(polygon({base, waist + side, tip, waist - side}));
    }
    for (const Shape& shard : shards) fill(cell, grown(shard, kSpriteOutline), black());
    for (const Shape& shard : shards) fill(cell, shard, white());
    fill(cell, capsule(base + heading(0) * 12, base + heading(0) * 20, 0.7f), midGrey());
}

void paintOrb(const Cell& cell) {
    outlined(cell, circle(kCentre, 15), white());
    fill(cell, ring(kCentre, 10.5f, 1.6f), midGrey());
    fill(cell, circle({14.5f, 14.5f}, 2.5f), paleGrey());
}

void paintFlower(const Cell& cell) {
    Shape petals = circle(kCentre, 6.5f);
    for (int i = 0; i < 6; ++i) petals = unite(petals, circle(rim(i * 60.0f, 9.5f), 5.5f));
    outlined(cell, petals, white());
    fill(cell, circle(kCentre, 5), midGrey());
    fill(cell, circle(kCentre, 3), white());
}

void paintCube(const Cell& cell) {
    outlined(cell, star(kCentre, 6, 15.5f, 15.5f), white());
    for (float a : {60.0f, 180.0f, 300.0f})
        fill(cell, capsule(kCentre, rim(a, 15), 0.9f), midGrey());
    fill(cell, circle(rim(240, 7.5f), 1.6f), paleGrey());
}

void paintRhombus(const Cell& cell) {
    outlined(cell, polygon({{18, 2.5f}, {32, 18}, {18, 33.5f}, {4, 18}}), white());
    fill(cell, polygon({{18, 10}, {25, 18}, {18, 26}, {11, 18}}), midGrey());
    fill(cell, polygon({{18, 13}, {22, 18}, {18, 23}, {14, 18}}), white());
}

void paintTarget(const Cell& cell, int look) {
    using Look = void (*)(const Cell&);
    const Look looks[7] = {paintGem,    paintStarTarget, paintCrystals, paintOrb,
                           paintFlower, paintCube,       paintRhombus};
    looks[look](cell);
}

// [SECTION] Heat overlays, drawn over a target in its tint: a glow round the rim, cracks across
// the body and sparks, growing with `level` 0..6 (level 0 sits over every cool target).

void paintHeat(const Cell& cell, int level) {
    float t = level / 6.0f;
    fillSoft(cell, ring(kCentre, 15.5f, 2 + level * 0.6f), withAlpha(gold(), 0.15f + 0.6f * t),
             2.5f);
    for (int i = 0; i < level; ++i) {
        float angle = i * 137.5f + 20;
        Vec2 mid = kCentre + heading(angle) * 6 + heading(angle + 70) * 2;
        Vec2 end = kCentre + heading(angle) * (9 + level);
        fill(cell, capsule(kCentre, mid, 1.1f), withAlpha(ember(), 0.9f));
        fill(cell, capsule(mid, end, 0.9f), withAlpha(ember(), 0.9f));
    }
    if (level >= 4) {
        for (int i = 0; i < level * 2; ++i) {
            Vec2 at = kCentre + heading(i * 51.0f + level * 13) * (14 + i % 3);
            fill(cell, star(at, 4, 2.8f, 1), gold());
        }
    }
}

}  // namespace

void paintGfx(const Cell& cell, int frame) {
    if (frame <= 1) paintMirror(cell, frame == 1);
    if (frame == 2) paintReachMarker(cell);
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
