/*
 * Turns key names into roles, and a scene's JSON into the lists of actions those roles try.
 * fromJson fills the lists in the order given, and actionsFor later hands one out by role. Parsing
 * is strict: the first wrong shape, unknown role or rejected action throws, so no half-filled map
 * is returned.
 */
#include "engine/key_map.h"

#include <stdexcept>
#include <nlohmann/json.hpp>

KeyRole keyRole(const std::string& k, bool shift) {
    if (k == "tab") return shift ? KeyRole::FocusPrev : KeyRole::FocusNext;
    if (k == "space" || k == "return" || k == "keypad enter") return KeyRole::Next;
    if (k == "escape" || k == "ac back") return KeyRole::Back;
    if (k == "left") return KeyRole::Left;
    if (k == "right") return KeyRole::Right;
    if (k == "up") return KeyRole::Up;
    if (k == "down") return KeyRole::Down;
    return KeyRole::None;
}

const std::vector<std::string>& KeyMap::actionsFor(KeyRole role) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::vector<std::string> none;
    switch (role) {
        case KeyRole::Next: return next;
        case KeyRole::Back: return back;
        case KeyRole::Left: return left;
        case KeyRole::Right: return right;
        default: return none;
    }
}

namespace {

std::string actionAt(const nlohmann::json& j, const std::string& where,
                     const std::function<bool(const std::string&)>& accepts) {
    if (!j.is_string()) throw std::invalid_argument(where + " is not an action name");
    std::string a = j.get<std::string>();
    // AD_CLOSE passes without being asked about, and an unset accepts lets every string through.
    if (accepts && a != "AD_CLOSE" && !accepts(a)) throw std::invalid_argument(where + ": unknown tap action \"" + a + "\"");
    return a;
}

}  // namespace

KeyMap KeyMap::fromJson(const nlohmann::json& j, const std::function<bool(const std::string&)>& accepts) {
    if (!j.is_object()) throw std::invalid_argument("\"keys\" must be an object");
    KeyMap m;
    // These point into m, so filling a list fills the map being returned; a role absent from the
    // JSON keeps an empty list.
    std::pair<const char*, std::vector<std::string>*> lists[] = {
        {"next", &m.next}, {"back", &m.back}, {"left", &m.left}, {"right", &m.right}};
    for (auto it = j.begin(); it != j.end(); ++it) {
        // The path leads each message: a number as the second entry of next gives "keys.next[1] is
        // not an action name".
        const std::string where = "keys." + it.key();
        bool known = false;
        for (auto& [name, list] : lists) {
            if (it.key() != name) continue;
            known = true;
            if (!it->is_array()) throw std::invalid_argument(where + " must be a list");
            for (size_t i = 0; i < it->size(); ++i)
                list->push_back(actionAt((*it)[i], where + "[" + std::to_string(i) + "]", accepts));
        }
        if (it.key() == "choices") {
            known = true;
            if (!it->is_array()) throw std::invalid_argument(where + " must be a list");
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string at = where + "[" + std::to_string(i) + "]";
                const auto& pair = (*it)[i];
                if (!pair.is_array() || pair.size() != 2) throw std::invalid_argument(at + " must be [yes, no]");
                // Braces evaluate left to right, so a faulty yes is reported before a faulty no.
                m.choices.push_back({actionAt(pair[0], at, accepts), actionAt(pair[1], at, accepts)});
            }
        }
        if (!known) throw std::invalid_argument("unknown key role \"" + it.key() + "\"");
    }
    return m;
}
