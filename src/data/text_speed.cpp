/*
 * Keeps the chosen text speed in the save store and turns its number into a menu label and a
 * duration factor.
 */
#include "data/text_speed.h"

#include <array>

#include "data/records.h"
#include "engine/save_store.h"

namespace TextSpeed {
namespace {

struct Speed {
    const char* label;
    double scale;
};
// Indexed by the stored number, so the order and count must match the values Records::textSpeed()
// allows.
constexpr std::array<Speed, 4> kSpeeds{{{"おそい", 1.5}, {"ふつう", 1.0}, {"はやい", 0.5}, {"一瞬", 0.0}}};

}  // namespace

int read(SaveStore& store) { return Records::read(store, Records::textSpeed()); }

int cycle(SaveStore& store) {
    // Wraps from 3 back to 0; a stored value that is not allowed reads as 1, so the next is 2.
    const int next = (read(store) + 1) % static_cast<int>(kSpeeds.size());
    store.setInt(Records::textSpeed().key, next);
    return next;
}

std::string retLabel(int speed) {
    if (speed < 0 || speed >= static_cast<int>(kSpeeds.size())) return "";
    return kSpeeds[static_cast<size_t>(speed)].label;
}

double typingScale(int speed) {
    if (speed < 0 || speed >= static_cast<int>(kSpeeds.size())) return 1.0;
    return kSpeeds[static_cast<size_t>(speed)].scale;
}

}  // namespace TextSpeed
