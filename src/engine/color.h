// Colours are four floats in 0..1: red, green, blue, alpha.
#pragma once
#include <optional>
#include <string>

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// "#rrggbb", "#rrggbbaa" or a rich-text colour name ("red", "white", ...).
std::optional<Color> parseColor(const std::string& text);
