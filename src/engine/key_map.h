// Which buttons the desktop keys press: data of each scene file, so no controller knows about keys.
//
//   "keys": { "next":  ["MESS_NEXT", "NEXT", ...],   Space, Enter: the advance of the moment
//             "back":  ["MAP_CLOSE", ..., "MENU"],   Escape: close, cancel, "no"
//             "left":  ["HINT_LEFT"], "right": ["HINT_RIGHT", "HOWTO_NEXT"],
//             "choices": [["CONFIRM_OK", "CONFIRM_CANCEL"], ...] }   yes/no dialogs: [yes, no]
//
// A key tries its actions in order and presses the first one a tap could reach (the same rule as the
// driver's press), so a key never reaches what a finger could not. While a choice's buttons are
// reachable the arrows pick one of them (drawn focused), Space and Enter press only the picked one,
// and Escape presses its "no": no key accepts, moves, accuses or erases by accident.
//
// Outside a choice, Tab and Shift+Tab walk a focus ring over every button a tap could reach, the
// arrows move it to the nearest button that way (Left and Right first try their own actions, which
// page lists), and Space or Enter press the focused button before the scene's own next.
#pragma once
#include <array>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

enum class KeyRole { None, Next, Back, Left, Right, Up, Down, FocusNext, FocusPrev };

// The role of an SDL key name (lower case): space, return and keypad enter are Next, escape is Back,
// tab moves the focus on (with shift, back).
KeyRole keyRole(const std::string& keyName, bool shift = false);

struct KeyChoice {
    std::string yes, no;
};

struct KeyMap {
    std::vector<std::string> next, back, left, right;
    std::vector<KeyChoice> choices;

    // The actions a role tries, in order (Up and Down try nothing outside a choice).
    const std::vector<std::string>& actionsFor(KeyRole role) const;

    // Throws std::invalid_argument naming the faulty entry; `accepts` rejects unknown tap actions.
    static KeyMap fromJson(const nlohmann::json& j, const std::function<bool(const std::string&)>& accepts);
};
