// Which node a tap reaches: the topmost visible button or blocker under the point, where the point is
// inside every clipping ancestor. Points are canvas units, origin at the canvas centre, y up.
#pragma once
#include <vector>

#include "engine/node.h"

bool containsPoint(const Node& node, Vec2 p);
// Visible and not clipped away at p.
bool reachableAt(const Node& node, Vec2 p);
// The topmost node that takes the tap (a button or a blocker), or nullptr. Roots are tried in order,
// the first being drawn on top.
const Node* hitTest(const std::vector<const Node*>& roots, Vec2 p);
// Buttons with this action, topmost first.
std::vector<const Node*> buttonsWithAction(const std::vector<const Node*>& roots, const std::string& action);
// Every shown button under the roots, topmost first.
std::vector<const Node*> allButtons(const std::vector<const Node*>& roots);
