/*
 * Finds what a point lands on by walking the trees against drawing order and testing rectangles in
 * canvas space. The walk down checks shown flags and clips as it goes, while reachableAt checks
 * them upwards from a node already in hand. The button lists do not look at clipping.
 */
#include "engine/hit_test.h"

#include <cmath>

bool containsPoint(const Node& node, Vec2 p) {
    WorldXform w = worldXform(node);
    float dx = p.x - w.centre.x, dy = p.y - w.centre.y;
    if (w.rotation != 0) {
        // Turning the offset by the opposite angle brings it into the node's own axes: for a node
        // turned 90 degrees, (0, 10) becomes (10, 0).
        float rad = -w.rotation * 3.14159265358979f / 180.0f;
        float rx = dx * std::cos(rad) - dy * std::sin(rad);
        float ry = dx * std::sin(rad) + dy * std::cos(rad);
        dx = rx;
        dy = ry;
    }
    Vec2 h = w.halfExtent();
    return std::fabs(dx) <= h.x && std::fabs(dy) <= h.y;
}

bool reachableAt(const Node& node, Vec2 p) {
    if (!node.visible()) return false;
    for (const Node* a = node.parent; a; a = a->parent)
        if (a->clip && !containsPoint(*a, p)) return false;
    return true;
}

namespace {

// Reverse drawing order: later siblings and children first.
const Node* topmost(const Node& n, Vec2 p) {
    if (!n.shown) return nullptr;
    if (n.clip && !containsPoint(n, p)) return nullptr;
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
        if (const Node* hit = topmost(**it, p)) return hit;
    // Tested after the children, since they are drawn over their parent.
    if ((n.isButton() || n.blocker) && containsPoint(n, p)) return &n;
    return nullptr;
}

// An empty action collects every button; hidden subtrees hold nothing a tap could reach.
void collect(const Node& n, const std::string& action, std::vector<const Node*>& out) {
    // A search for a named action goes on into hidden subtrees, so its result may include buttons
    // that are not visible.
    if (action.empty() && !n.shown) return;
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) collect(**it, action, out);
    if (n.isButton() && (action.empty() || n.action == action)) out.push_back(&n);
}

}  // namespace

const Node* hitTest(const std::vector<const Node*>& roots, Vec2 p) {
    for (const Node* r : roots)
        if (const Node* hit = topmost(*r, p)) return hit;
    return nullptr;
}

std::vector<const Node*> buttonsWithAction(const std::vector<const Node*>& roots, const std::string& action) {
    std::vector<const Node*> out;
    for (const Node* r : roots) collect(*r, action, out);
    return out;
}

std::vector<const Node*> allButtons(const std::vector<const Node*>& roots) {
    std::vector<const Node*> out;
    for (const Node* r : roots) collect(*r, "", out);
    return out;
}
