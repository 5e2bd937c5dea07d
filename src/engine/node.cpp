/*
 * Links nodes into a tree and derives visibility and canvas placement by walking parent pointers
 * on each call, so a moved node needs no update.
 */
#include "engine/node.h"

#include <cmath>

Node* Node::addChild(std::unique_ptr<Node> child) {
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

void spreadShownChildren(Node& row, float gap, float maxWidth) {
    float width = 0;
    int shown = 0;
    for (const auto& c : row.children)
        if (c->shown) width += c->size.x * c->scale.x + (shown++ ? gap : 0);
    // Two shown children 100 wide with a gap of 20 make 220: left starts at -110 and the centres
    // land at -60 and 60.
    float left = -width / 2;
    for (auto& c : row.children) {
        if (!c->shown) continue;
        const float w = c->size.x * c->scale.x;
        c->pos.x = left + w / 2;
        left += w + gap;
    }
    // Replaces whatever scale the row had, and returns it to 1 once the children fit again.
    row.scale.x = row.scale.y = width > maxWidth ? maxWidth / width : 1.0f;
}

bool Node::visible() const {
    for (const Node* n = this; n; n = n->parent) {
        if (!n->shown) return false;
    }
    return true;
}

Vec2 WorldXform::halfExtent() const {
    if (!node) return {};
    return {std::fabs(node->size.x * scale.x) * 0.5f, std::fabs(node->size.y * scale.y) * 0.5f};
}

WorldXform worldXform(const Node& node) {
    if (!node.parent) {
        WorldXform w;
        w.centre = node.pos;
        w.scale = node.scale;
        w.rotation = node.rotation;
        w.node = &node;
        return w;
    }
    WorldXform p = worldXform(*node.parent);
    float rad = p.rotation * 3.14159265358979f / 180.0f;
    // The parent's scale applies before its rotation: under a parent scaled by 2 and turned 90
    // degrees, a child at (10, 0) sits 20 units above it.
    float lx = node.pos.x * p.scale.x, ly = node.pos.y * p.scale.y;
    WorldXform w;
    w.centre = {p.centre.x + lx * std::cos(rad) - ly * std::sin(rad), p.centre.y + lx * std::sin(rad) + ly * std::cos(rad)};
    w.scale = {p.scale.x * node.scale.x, p.scale.y * node.scale.y};
    w.rotation = p.rotation + node.rotation;
    w.node = &node;
    return w;
}
