// A point or a size on the canvas, in canvas units (the 640-wide reference canvas), y up.
#pragma once

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};
