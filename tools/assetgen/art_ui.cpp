// Menu and interface pictures: particles, backdrops, the title, the studio mark, the hub and
// dial circles, buttons, icons, the d-pad, lights and badges.
#include <cmath>

#include "images.h"
#include "palette.h"
#include "text.h"

namespace assetgen {

namespace {

using namespace palette;

// A fixed pseudo-random value in 0..1 for (n, salt): the same on every run.
float hash01(int n, int salt) {
    unsigned h = unsigned(n) * 2654435761u ^ unsigned(salt) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return (h & 0xffffff) / float(0x1000000);
}

Vec2 centreOf(const Cell& cell) {
    return {cell.width / cell.scale / 2, cell.height / cell.scale / 2};
}

}  // namespace

// [SECTION] Particles: white debris and sparks, eight kinds in varied sizes and angles.

void paintParts(const Cell& cell, int frame) {
    const Vec2 c = {4, 4};
    float size = 1.4f + 1.5f * hash01(frame, 1), angle = 360 * hash01(frame, 2);
    Rgba shade = mix(white(), paleGrey(), hash01(frame, 3));
    switch (frame % 8) {
        case 0:
            fill(cell,
                 rotated(polygon({{4, 4 - size},
                                  {4 + size, 4 + size * 0.8f},
                                  {4 - size * 0.6f, 4 + size * 0.5f}}),
                         c, angle),
                 shade);
            break;
        case 1:
            fill(cell, box(c, {size * 0.7f, size * 0.7f}, 0.3f, angle), shade);
            break;
        case 2:
            fill(cell, circle(c, size * 0.7f), shade);
            break;
        case 3:
            fill(cell, star(c, 4, size + 0.6f, size * 0.3f, angle), white());
            break;
        case 4:
            fill(cell, ring(c, size * 0.8f, 0.8f), shade);
            break;
        case 5:
            fill(cell, capsule(c - heading(angle) * size, c + heading(angle) * size, 0.6f), shade);
            break;
        case 6:
            fill(cell, star(c, 2, size + 0.5f, size * 0.45f, angle), shade);
            break;
        default:
            fill(cell, star(c, 4, size, size * 0.35f, angle + 45), white());
            break;
    }
}

// [SECTION] Menu backdrops: four radial patterns, white on transparent, drawn huge and faint.

namespace {

constexpr Vec2 kMenuCentre = {128, 128};

void paintSunburst(const Cell& cell) {
    const Vec2 c = kMenuCentre;
    for (int i = 0; i < 24; ++i) {
        Shape ray =
            polygon({c, c + heading(i * 15.0f - 3) * 180, c + heading(i * 15.0f + 3) * 180});
        fill(cell, intersect(ray, circle(c, 124)), withAlpha(white(), 0.7f));
    }
    for (float r : {40.0f, 80.0f, 118.0f}) fill(cell, ring(c, r, 4), white());
}

void paintHoneycomb(const Cell& cell) {
    for (int row = -8; row <= 8; ++row) {
        for (int col = -8; col <= 8; ++col) {
            Vec2 p = kMenuCentre + Vec2{col * 27.7f + (row % 2) * 13.85f, row * 24.0f};
            float fade = 1.0f - length(p - kMenuCentre) / 130.0f;
            Shape cellEdge = subtract(star(p, 6, 15.5f, 15.5f), star(p, 6, 12, 12));
            if (fade > 0)
                fill(cell, intersect(cellEdge, circle(kMenuCentre, 124)), withAlpha(white(), fade));
        }
    }
}

void paintSpiral(const Cell& cell) {
    for (int arm = 0; arm < 5; ++arm) {
        for (int i = 0; i < 28; ++i) {
            Vec2 p = kMenuCentre + heading(arm * 72.0f + i * 9.0f) * (8 + i * 3.9f);
            fill(cell, circle(p, 1.5f + i * 0.18f), white());
        }
    }
}

void paintMandala(const Cell& cell) {
    for (int k = 0; k < 5; ++k) {
        float r = 120 - k * 24, turn = k * 22.5f;
        Shape outline = subtract(star(kMenuCentre, 8, r, r * 0.72f, turn),
                                 star(kMenuCentre, 8, r - 5, r * 0.72f - 5, turn));
        fill(cell, outline, withAlpha(white(), 1.0f - k * 0.12f));
    }
    fill(cell, circle(kMenuCentre, 10), white());
}

}  // namespace

void paintMenu(const Cell& cell, int frame) {
    using Pattern = void (*)(const Cell&);
    const Pattern patterns[4] = {paintSunburst, paintHoneycomb, paintSpiral, paintMandala};
    patterns[frame](cell);
}

// [SECTION] Title and studio mark

void paintLogo(const Cell& cell, int) {
    const Font& font = wideBoldFont();
    const Vec2 base = {128, 80};
    const float em = 36;
    fill(cell, capsule({20, 94}, {236, 94}, 1.6f),
         linearGradient({20, 94}, withAlpha(amber(), 0), {128, 94}, gold()));
    for (int i = 0; i < 16; ++i) {
        font.draw(cell, "Lumaphase", base + heading(i * 22.5f) * 3.2f + Vec2{1.5f, 2.5f}, em, ink(),
                  0.5f);
    }
    Paint face = linearGradient({0, 50}, gold(), {0, 82}, orange());
    font.draw(cell, "Lumaphase", base, em, face, 0.5f);
    fill(cell, star({34, 48}, 4, 9, 2), white());
    fill(cell, star({226, 98}, 4, 7, 1.6f), gold());
}

void paintStudioMark(const Cell& cell, int) {
    // Drawn at twice its size on the loading screen: the mark stays inside the spinner.
    const Vec2 c = {128, 128};
    const float k = 0.8f;
    auto at = [&](float x, float y) { return c + Vec2{x - 128, y - 128} * k; };
    Paint rim = linearGradient(at(60, 60), cyan(), at(200, 200), blue());
    fillOutlined(cell, ring(c, 78 * k, 6 * k), rim, ink(), 2 * k);
    fill(cell, capsule(at(40, 138), at(110, 128), 4 * k), amber());
    const Rgba rays[3] = {red(), green(), blue()};
    for (int i = 0; i < 3; ++i)
        fill(cell, capsule(at(140, 124), at(212, 100 + i * 22.0f), 3.5f * k), rays[i]);
    Shape prism = star(c, 3, 46 * k, 46 * k);
    fillOutlined(cell, prism, linearGradient(at(128, 82), white(), at(128, 160), mist()), ink(),
                 3 * k);
    fill(cell, star(c, 3, 22 * k, 22 * k, 180), withAlpha(cyan(), 0.55f));
}

// [SECTION] Hub circles: 0 soft glow, 1 the options hub disc, 2 a thin ring, 3 the dial.

void paintCircle(const Cell& cell, int frame) {
    const Vec2 c = {128, 128};
    if (frame == 0)
        fill(cell, circle(c, 124), radialGradient(c, 124, white(), withAlpha(white(), 0)));
    if (frame == 1) {
        fillOutlined(cell, circle(c, 118), radialGradient({110, 100}, 140, slate(), navy()),
                     withAlpha(mist(), 0.8f), 5);
        fill(cell, ring(c, 100, 2), withAlpha(mist(), 0.4f));
    }
    if (frame == 2) fill(cell, ring(c, 120, 4), white());
    if (frame == 3) {
        fill(cell, ring(c, 72, 2.5f), withAlpha(white(), 0.8f));
        fill(cell, ring(c, 106, 1.5f), withAlpha(white(), 0.5f));
        for (int i = 0; i < 45; ++i) {
            float len = (i % 4 == 0) ? 12.0f : 5.0f;
            fill(cell,
                 capsule(c + heading(i * 8.0f) * 74, c + heading(i * 8.0f) * (74 + len), 1.0f),
                 white());
        }
    }
}

// [SECTION] Buttons: 0-2 difficulty, 8-10 gear layers, 12 the "Coded in" badge.

void paintGearLayer(const Cell& cell, int layer) {
    const Vec2 c = {32, 32};
    if (layer == 0) {
        Shape body = circle(c, 24);
        for (int i = 0; i < 12; ++i)
            body = unite(body, box(c + heading(i * 30.0f) * 25.5f, {3.2f, 4.5f}, 1, i * 30.0f));
        fillOutlined(cell, subtract(body, circle(c, 17)),
                     linearGradient({10, 10}, white(), {54, 54}, midGrey()), ink(), 1.5f);
    } else if (layer == 1) {
        Shape wheel = ring(c, 14.5f, 5);
        for (int i = 0; i < 5; ++i)
            wheel = unite(wheel, capsule(c, c + heading(i * 72.0f) * 14, 2.2f));
        fillOutlined(cell, wheel, paleGrey(), ink(), 1.2f);
    } else {
        fillOutlined(cell, circle(c, 6.5f), white(), ink(), 1.2f);
        fill(cell, star(c, 6, 3, 3, 0), midGrey());
    }
}

// A difficulty button: a hexagon in the difficulty's colour with one star per level, crossed by
// a name plate that the menu writes the name on. The menu draws the name centred on the button at
// 1.5 times the button's size, so "Normal" takes 59 of the cell's 64 units: the plate spans
// nearly the whole cell, the hexagon stays small enough that the button turned lowest on the
// wheel ends above the screen's bottom edge.
void paintDifficultyButton(const Cell& cell, int level) {
    const Vec2 c = {32, 32};
    const Rgba colours[3] = {hexColour(0x2f9e5f), hexColour(0xd08a1e), hexColour(0xc8364a)};
    const Rgba colour = colours[level];
    Shape badge = star(c, 6, 25.5f, 25.5f, 0);
    fillOutlined(cell, badge,
                 linearGradient({32, 6}, mix(colour, white(), 0.35f), {32, 58}, colour), ink(),
                 1.5f);
    fill(cell, grown(badge, -3.5f), withAlpha(ink(), 0.15f));
    Shape plate = box(c, {31.5f, 10.5f}, 3);
    fillOutlined(
        cell, plate,
        linearGradient({32, 21}, mix(colour, ink(), 0.45f), {32, 43}, mix(colour, ink(), 0.7f)),
        ink(), 1.2f);
    for (int i = 0; i <= level; ++i)
        fill(cell, star({32 + (i - level * 0.5f) * 8, 49}, 5, 3.6f, 1.6f), gold());
}

void paintButtons(const Cell& cell, int frame) {
    const Vec2 c = {32, 32};
    if (frame <= 2) paintDifficultyButton(cell, frame);
    if (frame >= 8 && frame <= 10) paintGearLayer(cell, frame - 8);
    if (frame == 12) {
        fillOutlined(cell, star(c, 6, 28, 28, 30),
                     linearGradient({32, 4}, slate(), {32, 60}, navy()), cyan(), 2);
        boldFont().draw(cell, "C++", {32, 39}, 22, white(), 0.5f);
    }
}

// [SECTION] Icons (white): 0 pause, 1 quit, 3 play, 6 selection ring.

void paintIcons(const Cell& cell, int frame) {
    const Vec2 c = {16, 16};
    if (frame == 0) {
        fillOutlined(cell, box({11, 16}, {3, 10}, 1), white(), ink(), 1);
        fillOutlined(cell, box({21, 16}, {3, 10}, 1), white(), ink(), 1);
    }
    if (frame == 1) {
        Shape cross = unite(capsule({8, 8}, {24, 24}, 2.8f), capsule({24, 8}, {8, 24}, 2.8f));
        fillOutlined(cell, cross, white(), ink(), 1);
    }
    if (frame == 3) fillOutlined(cell, polygon({{9, 5}, {27, 16}, {9, 27}}), white(), ink(), 1);
    if (frame == 6) {
        fill(cell, ring(c, 13, 2.5f), white());
        for (int i = 0; i < 4; ++i)
            fill(cell, star(c + heading(i * 90.0f + 45) * 13, 4, 3.5f, 1.2f, 45), white());
    }
}

// [SECTION] D-pad: 0 neutral, 1-4 up, right, down, left pressed.

void paintDpad(const Cell& cell, int frame) {
    if (frame > 4) return;
    const Vec2 c = {16, 16};
    Shape cross = unite(box(c, {5, 13}, 1.5f), box(c, {13, 5}, 1.5f));
    fillOutlined(cell, cross, slate(), ink(), 1.2f);
    for (int d = 0; d < 4; ++d) {
        Vec2 tip = c + heading(d * 90.0f) * 10;
        Rgba colour = (frame == d + 1) ? gold() : mist();
        fill(cell, star(tip, 3, 3, 3, d * 90.0f), colour);
    }
}

// [SECTION] Lights: soft round glows of four sizes.

void paintLight(const Cell& cell, int frame) {
    const Vec2 c = {16, 16};
    float r = 6 + frame * 3.0f;
    fillSoft(cell, circle(c, r * 0.5f), radialGradient(c, r, white(), withAlpha(white(), 0)), r);
}

// [SECTION] Badges: shape (4) x metal (4) x emblem (4).

void paintBadges(const Cell& cell, int frame) {
    const Vec2 c = centreOf(cell);
    const Rgba metals[4] = {hexColour(0xc9834a), hexColour(0xc8d0dc), hexColour(0xf2c94c), cyan()};
    Rgba metal = metals[(frame / 4) % 4];
    Shape shapes[4] = {circle(c, 27), star(c, 6, 28, 28, 0), star(c, 8, 29, 24, 0),
                       box(c, {21, 21}, 6, 45)};
    Shape badge = shapes[frame % 4];
    fillOutlined(cell, badge, linearGradient({32, 4}, mix(metal, white(), 0.5f), {32, 60}, metal),
                 ink(), 2);
    fill(cell, grown(badge, -5), withAlpha(ink(), 0.25f));
    switch (frame / 16) {
        case 0:
            fill(cell, box(c, {13, 3.5f}, 1.5f, -30), white());
            break;
        case 1:
            fill(cell, star(c, 5, 13, 5.5f), white());
            break;
        case 2:
            fill(cell, unite(ellipse(c, 9, 7), circle(c + Vec2{10, 0}, 4)), white());
            break;
        default:
            fill(cell, ring(c, 11, 3), white());
            fill(cell, capsule(c, c + Vec2{0, -8}, 1.5f), white());
            fill(cell, capsule(c, c + Vec2{6, 0}, 1.5f), white());
            break;
    }
}

}  // namespace assetgen
