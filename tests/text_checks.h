// Helpers for checking the game's texts against what the message boxes hold.
#pragma once
#include <string>

#include "engine/text_layout.h"

// Characters a reader sees: code points without line breaks or colour markup.
inline size_t visibleLength(const std::string& text) {
    size_t count = 0;
    for (const StyledChar& c : parseMarkup(text))
        if (c.cp != '\n') ++count;
    return count;
}
