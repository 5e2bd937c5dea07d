#include "engine/tap_guard.h"

#include <limits>

#include "engine/node.h"

namespace {

// Visible blockers under these roots, in drawing order (hidden subtrees are skipped whole).
template <class F>
void forVisibleBlockers(const Node& n, F&& f) {
    if (!n.shown) return;
    if (n.blocker) f(&n);
    for (const auto& c : n.children) forVisibleBlockers(*c, f);
}

}  // namespace

void TapGuard::track(const std::vector<const Node*>& roots, double now) {
    std::unordered_map<const Node*, double> seen;
    for (const Node* r : roots)
        forVisibleBlockers(*r, [&](const Node* b) {
            auto it = shownAt_.find(b);
            seen[b] = it != shownAt_.end() ? it->second : now;
        });
    shownAt_ = std::move(seen);
}

void TapGuard::reset(const std::vector<const Node*>& roots) {
    shownAt_.clear();
    track(roots, -std::numeric_limits<double>::infinity());
}

bool TapGuard::guarded(double now) const {
    // A hair under the guard time, so that a guard of 0.3 s on 1/60 s frames is 18 frames.
    for (const auto& [node, at] : shownAt_)
        if (now - at < seconds_ - 1e-9) return true;
    return false;
}
