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

// The plain colours every scene fades and tints with.
namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color ClearWhite{1, 1, 1, 0};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color ClearBlack{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color ClearRed{1, 0, 0, 0};
// The game's reds for text, each readable on its ground (4.5:1 and more): a coral red on black, a
// deep crimson, the ribbon's, on the result panel's cream.
inline constexpr Color AlertRed{1.0f, 0.42f, 0.36f, 1};
inline constexpr Color ClearAlertRed{1.0f, 0.42f, 0.36f, 0};
inline constexpr Color DeepRed{0.70f, 0.15f, 0.23f, 1};
inline constexpr Color ClearDeepRed{0.70f, 0.15f, 0.23f, 0};
}  // namespace Colors

// "#rrggbb", "#rrggbbaa" or a rich-text colour name ("red", "white", ...).
std::optional<Color> parseColor(const std::string& text);
