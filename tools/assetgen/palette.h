// The one palette every generated picture draws from, so the art reads as one game.
#pragma once

#include <cmath>

#include "raster.h"

namespace assetgen {
namespace palette {

inline Rgba ink() {
    return hexColour(0x161a30);
}  // outlines and shadows of menu art
inline Rgba black() {
    return hexColour(0x000000);
}  // outlines of board sprites and text: 3:1 against the lightest level background
inline Rgba navy() {
    return hexColour(0x27305a);
}  // dark bodies
inline Rgba slate() {
    return hexColour(0x4a5688);
}  // mid tones
inline Rgba mist() {
    return hexColour(0xb8c4e6);
}  // light grey-blue shading
inline Rgba white() {
    return hexColour(0xffffff);
}  // tinted sprites, highlights
inline Rgba paleGrey() {
    return hexColour(0xdde2ee);
}  // shading of tinted sprites
inline Rgba midGrey() {
    return hexColour(0x9aa2b8);
}  // deep shading of tinted sprites
inline Rgba cyan() {
    return hexColour(0x5fd8ff);
}  // glass, cool light
inline Rgba blue() {
    return hexColour(0x3a7dff);
}
inline Rgba amber() {
    return hexColour(0xffb347);
}  // the beam, warm light
inline Rgba orange() {
    return hexColour(0xff7a3d);
}
inline Rgba gold() {
    return hexColour(0xffe27a);
}
inline Rgba green() {
    return hexColour(0x6ee58a);
}
inline Rgba red() {
    return hexColour(0xff4f64);
}
inline Rgba magenta() {
    return hexColour(0xd45cff);
}
inline Rgba lime() {
    return hexColour(0xc4f250);
}  // bug shells
inline Rgba paleLime() {
    return hexColour(0xeeffa0);
}  // the shine on a bug's shell
inline Rgba glass() {
    return hexColour(0x1e5fae);
}  // an unlit mirror's face: dim, so a lit one holds 3:1 against it without colour vision
inline Rgba deepGlass() {
    return hexColour(0x0f2c5c);
}  // the far edge of an unlit mirror's face
inline Rgba paleGold() {
    return hexColour(0xfff0b0);
}  // a lit mirror's face
inline Rgba ember() {
    return hexColour(0x9a2a0c);
}  // cracks of a heating target: dark enough to show on its white without colour vision
inline Rgba skin() {
    return hexColour(0xf2c39a);
}

// The play background of a level of hue `degrees` (0..360): each channel 75 + 25 sin(hue + 180
// + 120 k), truncated as the game clears with it.
inline Rgba levelBackground(float degrees) {
    float c[3];
    for (int k = 0; k < 3; ++k) {
        double a = (degrees + 180.0 + 120.0 * k) * 3.14159265358979 / 180.0;
        c[k] = std::trunc(float(75 + 25 * std::sin(a))) / 255.0f;
    }
    return {c[0], c[1], c[2], 1};
}

}  // namespace palette
}  // namespace assetgen
