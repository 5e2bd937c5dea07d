// An idle window draws a new frame only when `App::needsRender()` says the picture may have changed.
// Each case changes one field of a showcase node: when the frame drawn after the change differs from
// the one before, needsRender must have said so, or the window would keep showing stale pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_renderer.h"
#include "temp_dir.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets";
const std::string kShowcase = std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json";

// Node's fields, every one: a field added to Node stops this from compiling until it is added here
// and given a case below.
constexpr size_t kNodeFields = 26;
[[maybe_unused]] void namesEveryField(const Node& n) {
    [[maybe_unused]] const auto& [kind, name, alias, pos, size, scale, rotation, shown, color, blocker, clip, bleed, scaleReach,
                                  picture, fill, radius, text, fontSize, bold, align, valign, lineSpacing, wholeText,
                                  action, parent, children] = n;
}

struct FieldCase {
    const char* field;
    const char* node;
    bool drawn;  // false: the case shows the field changes no pixel
    std::function<void(Node&)> change;
    int frameWidth = 360;  // 640 high: wider than 360 shows side margins
};

const std::vector<FieldCase>& fieldCases() {
    static const std::vector<FieldCase> cases{
        {"kind", "okText", true, [](Node& n) { n.kind = NodeKind::Panel; }},
        {"name", "titleText", false, [](Node& n) { n.name = "renamedText"; }},
        {"alias", "titleText", false, [](Node& n) { n.alias = "otherName"; }},
        {"pos", "msgBox", true, [](Node& n) { n.pos.x += 20; }},
        {"size", "msgBox", true, [](Node& n) { n.size.x -= 40; }},
        {"scale", "svgImg", true, [](Node& n) { n.scale = {0.5f, 0.5f}; }},
        {"rotation", "svgImg", true, [](Node& n) { n.rotation = 30; }},
        {"shown", "svgImg", true, [](Node& n) { n.shown = false; }},
        {"color", "msgBox", true, [](Node& n) { n.color = Colors::Red; }},
        {"blocker", "blockerImg", false, [](Node& n) { n.blocker = false; }},
        {"clip", "clipPanel", true, [](Node& n) { n.clip = false; }},
        {"bleed", "svgImg", true, [](Node& n) { n.bleed = true; }, 640},
        {"scaleReach", "svgImg", true, [](Node& n) { n.scaleReach = 3; }},
        {"picture", "tintImg", true, [](Node& n) { n.picture = "ui/btn_primary.svg"; }},
        {"fill", "clipPanel", true, [](Node& n) { n.fill = true; }},
        {"radius", "msgBox", true, [](Node& n) { n.radius = 0; }},
        {"text", "okText", true, [](Node& n) { n.text = "いいえ"; }},
        {"fontSize", "titleText", true, [](Node& n) { n.fontSize = 30; }},
        {"bold", "titleText", true, [](Node& n) { n.bold = false; }},
        {"align", "bodyText", true, [](Node& n) { n.align = HAlign::Right; }},
        {"valign", "bodyText", true, [](Node& n) { n.valign = VAlign::Bottom; }},
        {"lineSpacing", "bodyText", true, [](Node& n) { n.lineSpacing = 2; }},
        // Typed so far: the part drawn where it sits in the whole, centred as the whole is.
        {"wholeText", "titleText", true, [](Node& n) { n.wholeText = n.text + "の続きの文"; }},
        {"action", "okBtn", false, [](Node& n) { n.action = "OTHER"; }},
        {"parent", "", false, nullptr},  // the tree itself: walked, never assigned by a controller
        {"children", "msgBox", true,
         [](Node& n) {
             auto label = std::make_unique<Node>(NodeKind::Text, "addedText");
             label->text = "追加";
             label->color = Colors::Black;
             n.addChild(std::move(label));
         }},
    };
    return cases;
}

struct Frame {
    TempDir dataDir{"hoshifuru_redraw"};
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir.path, true};
    RecorderAudio audio{platform.events, nullptr};
    int width;
    App app;
    SdlRenderer renderer;
    explicit Frame(int width)
        : width(width), app(kAssets, platform, audio, ScreenFit::forSafeArea(width, 640)), renderer(kAssets / "images", width, 640) {
        app.setRenderer(&renderer);
        app.loadScene(kShowcase);
        app.render();
    }
    std::vector<uint8_t> pixels() const {
        const SDL_Surface* s = renderer.frame();
        std::vector<uint8_t> out(static_cast<size_t>(s->w) * 4 * static_cast<size_t>(s->h));
        for (int y = 0; y < s->h; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * s->w * 4, static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<size_t>(s->w) * 4);
        return out;
    }
};

}  // namespace

TEST(RedrawCheck, EveryFieldThatChangesTheFrameAsksForOne) {
    ASSERT_EQ(fieldCases().size(), kNodeFields) << "one case for every field of Node";
    for (const FieldCase& c : fieldCases()) {
        if (!c.change) continue;
        SCOPED_TRACE(std::string(c.field) + " of " + c.node);
        Frame f(c.frameWidth);
        ASSERT_FALSE(f.app.needsRender()) << "the frame was just drawn";
        const std::vector<uint8_t> before = f.pixels();
        c.change(f.app.scene()->node(c.node));
        const bool asked = f.app.needsRender();
        f.app.render();
        const bool changed = f.pixels() != before;
        if (changed) {
            EXPECT_TRUE(asked) << "the frame changed, but no redraw was asked for";
        }
        EXPECT_EQ(changed, c.drawn) << (c.drawn ? "the case changes no pixel" : "a field said not to be drawn is");
    }
}
