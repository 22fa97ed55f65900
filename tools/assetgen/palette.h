// The one palette every generated picture draws from, so the art reads as one game.
#pragma once

#include "raster.h"

namespace assetgen {
namespace palette {

inline Rgba ink() {
    return hexColour(0x161a30);
}  // outlines and shadows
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
inline Rgba skin() {
    return hexColour(0xf2c39a);
}

}  // namespace palette
}  // namespace assetgen
