// The natural size of an SVG picture, read from its <svg> tag without rasterising it: `width` and
// `height` in pixels (plain numbers or "px"), else the `viewBox`'s width and height.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/vec2.h"

// Nothing when the tag is missing or gives its size in other units (the caller then measures it).
std::optional<Vec2> svgNaturalSize(std::string_view svg);

// The same picture, its <svg> tag rewritten to draw its view box stretched over width x height pixels
// (preserveAspectRatio none), for pictures drawn at another aspect than their own.
std::optional<std::string> svgStretchedTo(std::string_view svg, int width, int height);
