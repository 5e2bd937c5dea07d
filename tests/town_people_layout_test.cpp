// Where the townspeople stand: every town its own arrangement, every person a finger-sized target
// on every phone shape, and no person's tap area under another's or under a button of the header,
// the footer or the message box. The last matters when a conversation closes: the box is gone at
// once, and a quick tap meant for "next" must not open a talk with whoever stands beneath it.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/hit_test.h"
#include "game_harness.h"

namespace {

struct Rect {
    float left, right, bottom, top;
    bool overlaps(const Rect& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "x " << r.left << ".." << r.right << ", y " << r.bottom << ".." << r.top;
}

// The part of a node a tap can reach: its rectangle on the canvas, cut by every clipping ancestor.
Rect tapArea(const Node& n) {
    auto rectOf = [](const Node& m) {
        const WorldXform w = worldXform(m);
        const Vec2 h = w.halfExtent();
        return Rect{w.centre.x - h.x, w.centre.x + h.x, w.centre.y - h.y, w.centre.y + h.y};
    };
    Rect r = rectOf(n);
    for (const Node* a = n.parent; a; a = a->parent) {
        if (!a->clip) continue;
        const Rect c = rectOf(*a);
        r = {std::max(r.left, c.left), std::min(r.right, c.right), std::max(r.bottom, c.bottom), std::min(r.top, c.top)};
    }
    return r;
}

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{640, 1136}, {720, 1280}, {1080, 2160}, {1536, 2048}};

bool isPersonAction(const std::string& action) { return action.rfind("HUMAN", 0) == 0; }

// The flag's pole in a town picture, in the picture's own units (y down): the 5-wide bar with the
// ball on its top, in the flag's group and its shift where it has one.
std::optional<Rect> flagPoleIn(const std::string& picture) {
    std::ifstream in(std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images" / picture);
    std::stringstream svg;
    svg << in.rdbuf();
    static const std::regex pole(
        R"re((?:<g transform="translate\(([-0-9.]+),([-0-9.]+)\)">)?<rect x="([0-9.]+)" y="([0-9.]+)" width="5" height="([0-9.]+)"[^>]*><circle)re");
    std::smatch m;
    const std::string text = svg.str();
    if (!std::regex_search(text, m, pole)) return std::nullopt;
    const float dx = m[1].matched ? std::stof(m[1]) : 0, dy = m[2].matched ? std::stof(m[2]) : 0;
    const float x = std::stof(m[3]) + dx, y = std::stof(m[4]) + dy;
    return Rect{x, x + 5, y, y + std::stof(m[5])};
}

// That pole on the canvas, where the town view draws the picture (its 640 x 1000 drawn at the node's size).
Rect onCanvas(const Rect& pole, const Node& place) {
    const WorldXform w = worldXform(place);
    const Vec2 half = w.halfExtent();
    const float kx = 2 * half.x / 640, ky = 2 * half.y / 1000;
    const float left = w.centre.x - half.x, top = w.centre.y + half.y;
    return {left + pole.left * kx, left + pole.right * kx, top - pole.top * ky, top - pole.bottom * ky};
}

}  // namespace

TEST(TownPeople, TapAreasKeepClearOfEachOtherAndOfEveryButton) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        GameHarness h;
        h.app.setFit(ScreenFit::forSafeArea(shape.w, shape.h));
        GameMgr& g = h.start();
        Node& root = *h.app.scene()->root;

        // The buttons of the idle screen (header, footer, held item) and of the message box.
        std::vector<std::pair<std::string, Rect>> others;
        forEachNode(root, [&](Node& n) {
            if (n.isButton() && n.visible() && !isPersonAction(n.action)) others.emplace_back(n.action, tapArea(n));
        });
        for (const char* name : {"vWinMessageObj", "vWinMessNextBtn", "vWinMessLierBtn"}) h.node(name).shown = true;
        for (const char* action : {"MESS_NEXT", "LIER"})
            for (const Node* n : buttonsWithAction({&root}, action)) others.emplace_back(action, tapArea(*n));
        for (const char* name : {"vWinMessageObj", "vWinMessNextBtn", "vWinMessLierBtn"}) h.node(name).shown = false;
        ASSERT_GE(others.size(), 6u) << "hint, menu, map, held item, next, liar";

        for (int town = 0; town < 9; ++town) {
            SCOPED_TRACE("town " + std::to_string(town));
            // The most crowded the town ever is: both story figures out.
            for (int t = 0; t < 9; ++t) g.townView.vPlaceHumanObjs[static_cast<size_t>(t)]->shown = t == town;
            h.node("vHumanDateGirlObj").shown = true;
            h.node("vHumanDateBoyObj").shown = true;

            std::vector<Rect> people;
            for (int person = 1; person <= 3; ++person) {
                const std::string action = "HUMAN" + std::to_string(person);
                std::vector<const Node*> visible;
                for (const Node* n : buttonsWithAction({&root}, action))
                    if (n->visible()) visible.push_back(n);
                ASSERT_EQ(visible.size(), 1u) << action;
                const Rect area = tapArea(*visible[0]);
                EXPECT_GE(area.width(), 80.0f) << action << " " << area;
                EXPECT_GE(area.height(), 150.0f) << action << " " << area;
                EXPECT_EQ(h.driver.run("where " + action).exitCode, 0) << action << " reachable";
                for (const auto& [other, rect] : others)
                    EXPECT_FALSE(area.overlaps(rect)) << action << " " << area << " under " << other << " " << rect;
                for (size_t k = 0; k < people.size(); ++k)
                    EXPECT_FALSE(area.overlaps(people[k])) << action << " " << area << " and HUMAN" << k + 1 << " " << people[k];
                people.push_back(area);
            }
        }
    }
}

// No two towns stand their people alike: between any two, someone stands a step (30 units) or
// more elsewhere, or is drawn nearer or farther.
TEST(TownPeople, EveryTownItsOwnArrangement) {
    GameHarness h;
    GameMgr& g = h.start();
    auto place = [&](int town, int person) -> const Node& { return *g.townView.vHumanImgs[static_cast<size_t>(3 * town + person)]; };
    for (int a = 0; a < 9; ++a) {
        for (int b = a + 1; b < 9; ++b) {
            float apart = 0;
            for (int person = 0; person < 3; ++person) {
                const Node& p = place(a, person);
                const Node& q = place(b, person);
                apart = std::max({apart, std::abs(p.pos.x - q.pos.x), std::abs(p.pos.y - q.pos.y), std::abs(p.size.y - q.size.y)});
            }
            EXPECT_GE(apart, 30.0f) << "towns " << a << " and " << b << " stand their people alike";
        }
    }
}

// No town's flag pole runs behind a townsperson, by day or by night: a pole through a silhouette
// reads as part of it (town 5's once ran down the date girl's hair and body).
TEST(TownPeople, NoFlagPoleStandsBehindAPerson) {
    GameHarness h;
    GameMgr& g = h.start();
    h.node("vHumanDateGirlObj").shown = true;
    h.node("vHumanDateBoyObj").shown = true;
    Node& root = *h.app.scene()->root;
    for (int town = 0; town < 9; ++town) {
        SCOPED_TRACE("town " + std::to_string(town));
        for (int t = 0; t < 9; ++t) g.townView.vPlaceHumanObjs[static_cast<size_t>(t)]->shown = t == town;
        for (const std::string& picture : {g.townView.bgHiruSps[static_cast<size_t>(town)], g.townView.bgYoruSps[static_cast<size_t>(town)]}) {
            const std::optional<Rect> pole = flagPoleIn(picture);
            ASSERT_TRUE(pole) << picture << " has no flag pole to look for";
            const Rect canvasPole = onCanvas(*pole, h.node("vPlaceImg"));
            for (int person = 1; person <= 3; ++person)
                for (const Node* n : buttonsWithAction({&root}, "HUMAN" + std::to_string(person))) {
                    if (!n->visible()) continue;
                    EXPECT_FALSE(canvasPole.overlaps(tapArea(*n)))
                        << picture << ": the pole " << canvasPole << " behind HUMAN" << person << " " << tapArea(*n);
                }
        }
    }
}
