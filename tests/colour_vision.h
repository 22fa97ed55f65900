// Colour maths for the tests that judge what a player with a colour-vision deficiency sees:
// sRGB channels to linear light, sprites tinted and blended as the renderer does it (on the
// stored sRGB values, source alpha over one minus source alpha), the three dichromacies
// simulated, and the WCAG relative luminance and contrast ratio.
#pragma once

#include <algorithm>
#include <cmath>

namespace colour {

struct Srgb {
    double r, g, b;  // 0..255, as stored in the frame buffer
};

struct Linear {
    double r, g, b;  // 0..1, linear light
};

inline double ToLinear(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline Linear ToLinear(Srgb c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}

// A texel (RGBA bytes) multiplied by the vertex colour `tint`.
inline Srgb Tinted(const unsigned char* texel, Srgb tint) {
    return {texel[0] * tint.r / 255.0, texel[1] * tint.g / 255.0, texel[2] * tint.b / 255.0};
}

// `top` drawn at `alpha` (0..1) over `ground`.
inline Srgb Over(Srgb top, double alpha, Srgb ground) {
    return {alpha * top.r + (1 - alpha) * ground.r, alpha * top.g + (1 - alpha) * ground.g,
            alpha * top.b + (1 - alpha) * ground.b};
}

// A texel tinted by `tint`, drawn at vertex alpha `alpha` over `ground`.
inline Srgb Drawn(const unsigned char* texel, Srgb tint, double alpha, Srgb ground) {
    return Over(Tinted(texel, tint), alpha * texel[3] / 255.0, ground);
}

// [SECTION] Dichromacy

enum Vision { PROTANOPIA, DEUTERANOPIA, TRITANOPIA, VISION_COUNT };

inline const char* VisionName(Vision v) {
    const char* names[VISION_COUNT] = {"protanopia", "deuteranopia", "tritanopia"};
    return names[v];
}

// What a dichromat sees, in linear RGB: the matrices of Machado, Oliveira and Fernandes, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency" (IEEE TVCG 15(6),
// 2009), at severity 1.0, applied to linear light; results clamped to the display's range.
inline Linear Simulate(Linear c, Vision v) {
    static const double kMatrices[VISION_COUNT][3][3] = {
        {{0.152286, 1.052583, -0.204868},
         {0.114503, 0.786281, 0.099216},
         {-0.003882, -0.048116, 1.051998}},
        {{0.367322, 0.860646, -0.227968},
         {0.280085, 0.672501, 0.047413},
         {-0.011820, 0.042940, 0.968881}},
        {{1.255528, -0.076749, -0.178779},
         {-0.078411, 0.930809, 0.147602},
         {0.004733, 0.691367, 0.303900}},
    };
    const double(&m)[3][3] = kMatrices[v];
    auto row = [&](int i) {
        return std::clamp(m[i][0] * c.r + m[i][1] * c.g + m[i][2] * c.b, 0.0, 1.0);
    };
    return {row(0), row(1), row(2)};
}

// [SECTION] Luminance and contrast

inline double Luminance(Linear c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// The WCAG contrast ratio of two relative luminances, 1 to 21.
inline double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The mean of colours in linear light: the colour a patch of them averages to on the screen.
class Mean {
public:
    void Add(Linear c) {
        sum_.r += c.r, sum_.g += c.g, sum_.b += c.b;
        ++count_;
    }
    int Count() const { return count_; }
    Linear Value() const { return {sum_.r / count_, sum_.g / count_, sum_.b / count_}; }

private:
    Linear sum_ = {0, 0, 0};
    int count_ = 0;
};

}  // namespace colour
