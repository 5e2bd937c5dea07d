/*
 * Turns an exact lower-case colour name, or a '#' with six or eight hex digits of either case,
 * into four floats, and gives nullopt for anything else.
 */
#include "engine/color.h"

#include <cctype>
#include <map>

std::optional<Color> parseColor(const std::string& text) {
    static const std::map<std::string, Color> named{
        {"red", {1, 0, 0, 1}},       {"white", {1, 1, 1, 1}},    {"black", {0, 0, 0, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},      {"magenta", {1, 0, 1, 1}},
    };
    if (auto it = named.find(text); it != named.end()) return it->second;
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha keeps this 1 when only six digits are given.
    float parts[4] = {1, 1, 1, 1};
    // Seven characters give i = 0..2 and nine give 0..3, so parts is never overrun. "#ff8000"
    // yields 255, 128, 0, stored as 1, about 0.502, and 0.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned v = 0;
        for (size_t k = 0; k < 2; ++k) {
            // The cast to unsigned char matters: tolower is undefined for negative values other
            // than EOF.
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1 + i * 2 + k])));
            if (c >= '0' && c <= '9') v = v * 16 + static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') v = v * 16 + static_cast<unsigned>(c - 'a' + 10);
            else return std::nullopt;
        }
        parts[i] = static_cast<float>(v) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}
