// Desktop input: keys through the scene's key map, the mouse acting on release, and the looks that go
// with them (hovered and held buttons, the focus ring of a yes/no dialog).
//
//   keys          keyPress, the yes/no choice and its focus
//   mouse         pointerDown / Move / Up / Leave, the hovered button
//   looks         the focus ring, darkened buttons for one render, what the idle check hashes
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app.h"
#include "engine/hit_test.h"
#include "engine/scene.h"

namespace {

const Color kFocusColor{1.0f, 0.70f, 0.0f, 1.0f};
constexpr float kRingWidth = 3;  // canvas units
constexpr float kRingGap = 5;    // between the button's edge and the ring
constexpr float kHoverShade = 0.9f;
constexpr float kHeldShade = 0.75f;
constexpr float kSameRow = 24;  // canvas units

}  // namespace

// --- Keys ---------------------------------------------------------------------------------------

void App::keyPress(const std::string& name, bool shift) {
    keysDown_[name] = 1;
    KeyRole role = keyRole(name, shift);
    if (role == KeyRole::None || !scene_) return;
    if (std::optional<ActiveChoice> choice = activeChoice()) {
        choiceKey(*choice, role);
        return;
    }
    switch (role) {
        case KeyRole::Next:
            if (const Node* focus = reachableFocus()) {
                dispatch(*focus);
                return;
            }
            break;
        case KeyRole::FocusNext:
        case KeyRole::FocusPrev:
        case KeyRole::Up:
        case KeyRole::Down: moveFocus(role); return;
        default: break;
    }
    for (const std::string& action : scene_->keys.actionsFor(role))
        if (press(action)) return;
    // Left and Right page what has pages; elsewhere they move the focus like Up and Down.
    if (role == KeyRole::Left || role == KeyRole::Right) moveFocus(role);
}

std::optional<App::ActiveChoice> App::activeChoice() const {
    if (!scene_) return std::nullopt;
    for (const KeyChoice& c : scene_->keys.choices) {
        ActiveChoice active{&c, {}};
        for (const std::string* a : {&c.yes, &c.no})
            if (const Node* b = reachableButton(*a)) active.buttons.push_back(b);
        if (active.buttons.empty()) continue;
        std::stable_sort(active.buttons.begin(), active.buttons.end(), [](const Node* a, const Node* b) {
            Vec2 pa = worldXform(*a).centre, pb = worldXform(*b).centre;
            if (pa.x != pb.x) return pa.x < pb.x;
            return pa.y > pb.y;
        });
        return active;
    }
    return std::nullopt;
}

void App::choiceKey(const ActiveChoice& choice, KeyRole role) {
    const auto& buttons = choice.buttons;
    auto at = std::find(buttons.begin(), buttons.end(), input_.focus);
    const bool picked = at != buttons.end();
    switch (role) {
        case KeyRole::Next:
            // Nothing is pressed until the player has picked a button.
            if (picked) {
                const Node* button = std::exchange(input_.focus, nullptr);
                dispatch(*button);
            }
            break;
        case KeyRole::Back:
            input_.focus = nullptr;
            press(choice.choice->no);
            break;
        case KeyRole::Left:
        case KeyRole::Up:
        case KeyRole::FocusPrev:
            input_.focus = picked && at != buttons.begin() ? *(at - 1) : buttons.front();
            break;
        case KeyRole::Right:
        case KeyRole::Down:
        case KeyRole::FocusNext:
            input_.focus = picked && at + 1 != buttons.end() ? *(at + 1) : buttons.back();
            break;
        case KeyRole::None: break;
    }
    updateFocus();
}

std::vector<const Node*> App::reachableButtons() const {
    std::vector<const Node*> roots = tapRoots();
    std::vector<std::pair<Vec2, const Node*>> found;
    for (const Node* b : allButtons(roots))
        if (takesTapAtCentre(*b, roots)) found.emplace_back(worldXform(*b).centre, b);
    // Top to bottom; buttons within a few units of a row's first one read as that row, left to right.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first.y > b.first.y; });
    for (size_t rowStart = 0; rowStart < found.size();) {
        size_t rowEnd = rowStart + 1;
        while (rowEnd < found.size() && found[rowStart].first.y - found[rowEnd].first.y <= kSameRow) ++rowEnd;
        std::stable_sort(found.begin() + rowStart, found.begin() + rowEnd,
                         [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
        rowStart = rowEnd;
    }
    std::vector<const Node*> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

// Checked by itself, not by listing every reachable button: the frame loop asks each frame.
const Node* App::reachableFocus() const {
    const Node* f = input_.focus;
    return f && f->isButton() && takesTapAtCentre(*f, tapRoots()) ? f : nullptr;
}

std::string App::focusedAction() const {
    const Node* f = reachableFocus();
    return f ? f->action : std::string();
}

// Tab walks the reading order round; an arrow goes to the nearest button whose centre lies that way
// (within about 60 degrees), a sideways step counting double, and stays put where there is none.
void App::moveFocus(KeyRole role) {
    std::vector<const Node*> buttons = reachableButtons();
    if (buttons.empty()) return;
    auto at = std::find(buttons.begin(), buttons.end(), input_.focus);
    if (at == buttons.end()) {
        input_.focus = role == KeyRole::FocusPrev ? buttons.back() : buttons.front();
    } else if (role == KeyRole::FocusNext) {
        input_.focus = at + 1 == buttons.end() ? buttons.front() : *(at + 1);
    } else if (role == KeyRole::FocusPrev) {
        input_.focus = at == buttons.begin() ? buttons.back() : *(at - 1);
    } else {
        Vec2 dir{role == KeyRole::Right ? 1.0f : role == KeyRole::Left ? -1.0f : 0.0f,
                 role == KeyRole::Up ? 1.0f : role == KeyRole::Down ? -1.0f : 0.0f};
        Vec2 from = worldXform(**at).centre;
        float best = 0;
        for (const Node* b : buttons) {
            Vec2 c = worldXform(*b).centre;
            float dx = c.x - from.x, dy = c.y - from.y;
            float along = dx * dir.x + dy * dir.y, across = std::fabs(dx * dir.y - dy * dir.x);
            if (b == *at || along < 1 || across > 2 * along) continue;  // not that way
            float score = along + 2 * across;
            if (!best || score < best) {
                best = score;
                input_.focus = b;
            }
        }
    }
    updateFocus();
}

// The focus lasts while a tap could reach its button, and comes back with it after a window over it
// closes; a yes/no dialog that closes and opens again starts unpicked.
void App::updateFocus() {
    const Node* focused = reachableFocus();
    if (!focused && input_.focus && scene_) {
        for (const KeyChoice& c : scene_->keys.choices)
            if (input_.focus->action == c.yes || input_.focus->action == c.no) input_.focus = nullptr;
    }
    Node& ring = *input_.focusRing;
    ring.shown = focused != nullptr;
    if (!focused) return;
    WorldXform w = worldXform(*focused);
    Vec2 half = w.halfExtent();
    float hw = half.x + kRingGap + kRingWidth / 2, hh = half.y + kRingGap + kRingWidth / 2;
    ring.pos = w.centre;
    Node* top = ring.children[0].get();
    Node* bottom = ring.children[1].get();
    Node* left = ring.children[2].get();
    Node* right = ring.children[3].get();
    top->pos = {0, hh};
    bottom->pos = {0, -hh};
    top->size = bottom->size = {2 * hw + kRingWidth, kRingWidth};
    left->pos = {-hw, 0};
    right->pos = {hw, 0};
    left->size = right->size = {kRingWidth, 2 * hh + kRingWidth};
}

void App::buildFocusRing() {
    auto ring = std::make_unique<Node>(NodeKind::Panel, "focusRingObj");
    ring->shown = false;
    for (int i = 0; i < 4; ++i) {
        auto bar = std::make_unique<Node>(NodeKind::Image, "");
        bar->fill = true;
        bar->color = kFocusColor;
        ring->addChild(std::move(bar));
    }
    input_.focusRing = overlay_->addChild(std::move(ring));
}

// --- Mouse --------------------------------------------------------------------------------------

void App::pointerDown(Vec2 p) {
    input_.pointer = p;
    input_.focus = nullptr;  // the mouse takes over from the keys
    pressedAt_ = p;
    const Node* hit = hitTest(tapRoots(), p);
    input_.held = hit && hit->isButton() ? hit : nullptr;
}

void App::pointerMove(Vec2 p) { input_.pointer = p; }

void App::pointerUp(Vec2 p) {
    input_.pointer = p;
    const Node* held = std::exchange(input_.held, nullptr);
    if (!held) return;
    // The button under the pointer now, live: the held one only if the pointer came back to it.
    const Node* hit = hitTest(tapRoots(), p);
    if (hit == held && hit->isButton()) dispatch(*hit);
}

void App::pointerLeave() { input_.pointer.reset(); }

const Node* App::hoveredButton() const {
    if (!input_.pointer) return nullptr;
    const Node* hit = hitTest(tapRoots(), *input_.pointer);
    return hit && hit->isButton() ? hit : nullptr;
}

bool App::pointerOverButton() const { return hoveredButton() != nullptr; }

// --- Looks --------------------------------------------------------------------------------------

std::vector<std::pair<Node*, Color>> App::applyButtonLooks() {
    std::vector<std::pair<Node*, Color>> restore;
    const Node* hovered = hoveredButton();
    // While held, only the held button shows anything, and only while the pointer is on it.
    if (!hovered || (input_.held && hovered != input_.held)) return restore;
    float shade = input_.held ? kHeldShade : kHoverShade;
    // The nodes belong to this app; hit testing hands them out read-only.
    Node* button = const_cast<Node*>(hovered);
    auto darken = [&](Node& n, auto& self) -> void {
        restore.emplace_back(&n, n.color);
        n.color = {n.color.r * shade, n.color.g * shade, n.color.b * shade, n.color.a};
        // Labels keep their colour; pictures inside the button darken with it.
        for (auto& c : n.children)
            if (c->kind == NodeKind::Image || c->kind == NodeKind::Panel) self(*c, self);
    };
    darken(*button, darken);
    return restore;
}

uint64_t App::looksKey() const {
    const Node* hovered = hoveredButton();
    uint64_t key = reinterpret_cast<uintptr_t>(hovered);
    if (input_.held && hovered == input_.held) key ^= 0x5bd1e995ULL;
    return key;
}
