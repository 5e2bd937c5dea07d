// The contrast of a text colour on its ground, as the accessibility guidelines reckon it (1 to 21;
// body text wants 4.5 and more).
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/color.h"

inline double relativeLuminance(const Color& c) {
    const auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92 : std::pow((static_cast<double>(v) + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

inline double contrastRatio(const Color& a, const Color& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Red as a reader names it: red well over green and blue.
inline bool isRed(const Color& c) { return c.r > 0.6f && c.r > 1.8f * c.g && c.r > 1.8f * c.b; }

// Equal to the eye: every channel within one step of 255 (a finished tween lands a rounding off).
inline bool sameColour(const Color& a, const Color& b) {
    const float e = 1.0f / 255;
    return std::fabs(a.r - b.r) <= e && std::fabs(a.g - b.g) <= e && std::fabs(a.b - b.b) <= e && std::fabs(a.a - b.a) <= e;
}
