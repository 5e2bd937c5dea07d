// Interface objects: a tree of panels, images, texts and buttons. A controller changes a node by
// assigning its fields; nothing is cached behind them (the window face hashes what it draws: the
// fields `drawnFields` names).
//
// Units are canvas units (the 640-wide reference canvas). Every node has a local position relative
// to its parent's centre (y up), a size, a scale (1 = natural), a rotation (degrees, counter-clockwise)
// and a shown flag. A node is visible when it and all its ancestors are shown.
// Blockers stop taps from reaching what lies under them; a clipping node hides (and makes untappable)
// whatever of its children falls outside its rectangle.
#pragma once
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/color.h"
#include "engine/vec2.h"

enum class NodeKind { Panel, Image, Text, Button };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Node {
public:
    Node(NodeKind kind, std::string name) : kind(kind), name(std::move(name)) {}

    NodeKind kind;
    std::string name;
    std::string alias;        // a second name for the same object (the suitor is also vHumanImgs[12])
    Vec2 pos;                 // local position, canvas units, default (0, 0)
    Vec2 size{100, 100};      // width and height, canvas units
    Vec2 scale{1, 1};
    float rotation = 0;       // degrees, counter-clockwise
    bool shown = true;
    Color color;              // tint of an image or button, colour of a text, fill of a plain panel
    bool blocker = false;
    bool clip = false;
    // On a screen wider than the reference picture, this node goes on into the side margins: a picture
    // mirrored at its edges, again and again to the screen's sides, a plain fill widened to them, a
    // clip opened to them. For the backgrounds and the full-screen layers over them, so the margins
    // show the scene rather than bars, and a fade darkens the whole screen alike.
    bool bleed = false;
    // While a scale tween runs: the largest scale it reaches (0 otherwise), so the renderer rasterises
    // the pictures under this node once at that size instead of at every step.
    float scaleReach = 0;

    // Images and buttons: the picture (path under assets/images), or empty for a plain rectangle
    // filled with `color` (panels fill only when `fill` is set). `radius` rounds the plain rectangle.
    std::string picture;
    bool fill = false;
    float radius = 0;

    // Texts.
    std::string text;
    float fontSize = 28;
    bool bold = false;
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    float lineSpacing = 1.35f;  // line height as a multiple of the font size
    // A text being typed: the whole text, laid out once; `text` is the part typed so far, drawn where
    // it sits in the whole so that nothing moves while it types. Empty for ordinary texts.
    std::string wholeText;

    // Buttons: the tap action sent to the scene's controller.
    std::string action;

    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // Every field the renderer reads to draw this node itself (its children aside). The window redraws
    // only when one of these changed, so a field drawn but missing here would leave stale pixels;
    // tests/redraw_fields_test.cpp changes each field of a node and fails on such a one.
    auto drawnFields() const {
        return std::tie(kind, shown, pos, size, scale, rotation, color, clip, bleed, scaleReach, picture, fill, radius, text,
                        fontSize, bold, align, valign, lineSpacing, wholeText);
    }

    Node* addChild(std::unique_ptr<Node> child);
    bool visible() const;
    bool isButton() const { return kind == NodeKind::Button && !action.empty(); }
};

// Where a node sits on the canvas: centre, scale and rotation composed through its ancestors.
struct WorldXform {
    Vec2 centre;
    Vec2 scale{1, 1};
    float rotation = 0;
    Vec2 halfExtent() const;  // half of the axis-aligned size on the canvas (ignores rotation)
    const Node* node = nullptr;
};
WorldXform worldXform(const Node& node);

// Lays the shown children of a row side by side from left to right, `gap` units apart, the whole
// row centred on its panel; their heights stay. For a row of buttons some of which are hidden: a row
// wider than `maxWidth` is scaled down to fit.
void spreadShownChildren(Node& row, float gap, float maxWidth);

// Depth-first in drawing order (parents before children, earlier siblings first).
template <class F>
void forEachNode(Node& root, F&& f) {
    f(root);
    for (auto& c : root.children) forEachNode(*c, f);
}
template <class F>
void forEachNode(const Node& root, F&& f) {
    f(root);
    for (const auto& c : root.children) forEachNode(static_cast<const Node&>(*c), f);
}
