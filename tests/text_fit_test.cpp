// Every text node of the three scene files, with every text the game can put in it, laid out with the
// game's own font at the reference canvas and the three screen shapes we check by eye: no text under
// 24 units, the inked pixels of every glyph inside the node's box (nothing clipped, nothing spilling
// over a neighbour), and no name cut or lone last character where the text wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/const.h"
#include "data/no_break_words.h"
#include "data/text_speed.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/screen_fit.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/label_layout.h"
#include "engine/text_layout.h"
#include "scenes/game/log_window.h"
#include "scenes/game/note_window.h"
#include "break_faults.h"
#include "script_pages.h"

namespace {

constexpr float kSmallestText = 24;

struct Shape {
    int w, h;
};
// The order matters: the line breaks found at the first shape are the ones the later shapes are
// compared with.
const Shape kShapes[] = {{640, 1136}, {720, 1280}, {1080, 2160}, {1536, 2048}};

// The entries of retItemInfo are used by position: 0 is the item's name, 1 its description and 2
// the title of its ending.
std::string itemName(int i) { return Const::retItemInfo(Const::retItemName(i))[0]; }
std::string endingTitle(int i) { return Const::retItemInfo(Const::retItemName(i))[2]; }

// The notebook's pages and the log's views at their fullest: every three of the red clues, each heard
// on the last night from the one who says it; and three pages of the talk at a time, in their order and
// the three longest of all, under the longest name.
void addAidTexts(std::map<std::string, std::vector<std::string>>& t) {
    std::vector<NoteWindow::Clue> clues;
    for (int town = 0; town < Const::PLACE_COUNT; ++town)
        for (int p = 0; p < Const::HUMAN_COUNT; ++p)
            for (const ScriptPage& page : townPages())
                if (page.where.starts_with("MESS_" + std::to_string(town) + "_" + std::to_string(p) + "_"))
                    for (const std::string& line : NoteWindow::redLines(page.text))
                        clues.push_back({line, Const::retHumanName(town, p), town, Const::LAST_DAY, false});
    t["noteText"] = {NoteWindow::emptyText()};
    for (size_t a = 0; a < clues.size(); ++a)
        for (size_t b = a + 1; b < clues.size(); ++b)
            for (size_t c = b + 1; c < clues.size(); ++c)
                t["noteText"].push_back(NoteWindow::pageText({clues[a], clues[b], clues[c]}, 0, NoteWindow::CLUES_PER_PAGE));

    std::string longestName;
    for (int i = 0; i < Const::PLACE_COUNT * Const::HUMAN_COUNT; ++i) {
        const std::string name = Const::retHumanName(i / Const::HUMAN_COUNT, i % Const::HUMAN_COUNT);
        if (decodeUtf8(name).size() > decodeUtf8(longestName).size()) longestName = name;
    }
    std::vector<LogWindow::Page> pages;
    for (const ScriptPage& p : townPages()) pages.push_back({"【" + longestName + "】", p.text});
    for (size_t i = 0; i < pages.size(); ++i) t["logText"].push_back(LogWindow::viewText(pages, i, LogWindow::PAGES_SHOWN));
    std::sort(pages.begin(), pages.end(), [](const LogWindow::Page& a, const LogWindow::Page& b) {
        return decodeUtf8(a.text).size() > decodeUtf8(b.text).size();
    });
    t["logText"].push_back(LogWindow::viewText(pages, 0, LogWindow::PAGES_SHOWN));
}

// The texts the game writes into a node, by node name; a node not listed shows its file's text.
std::map<std::string, std::vector<std::string>> textsSetByTheGame() {
    std::map<std::string, std::vector<std::string>> t;
    for (int i = 0; i < Const::ITEM_COUNT; ++i) {
        const std::string row = "rowMgrArray[" + std::to_string(i) + "].";
        t[row + "titleNameText"] = {endingTitle(i)};
        t[row + "itemText"] = {"必要アイテム :" + itemName(i), "必要アイテム :？？？？"};
        t["winItemNameText"].push_back(itemName(i));
        t["winItemDescriptionText"].push_back(Const::retItemInfo(Const::retItemName(i))[1]);
        t["lClearTitleText"].push_back(endingTitle(i));
        if (i == 0) continue;
        t["winItemGetTitleText"].push_back(itemName(i) + "を入手しました");
        t["winItemCautionText"].push_back("入手する場合、" + itemName(i) + "は破棄されます");
        t["winConfirmBodyText"].push_back(itemName(i) + "を渡しますか？");
    }
    t["clearCountText"] = {"0 / 9", "9 / 9"};
    t["eWantedTitleText"] = {"嘘つきを探せ！：クリア", "嘘つきを探せ！：未発見"};
    t["eWantedNameText"] = {"アジェンスカのモダメ・ダ・ドーショ", "嘘をついている人を探し出そう。"};
    t["howtoText"] = Const::retHowtoMessage();
    t["howtoPageText"] = {"1 / 3", "3 / 3"};
    t["howtoNextText"] = {"次へ", "閉じる"};

    t["winConfirmTitleText"] = {"確認", "ヒント開放", "本当に？", "移動確認", "タイトルに戻りますか？"};
    for (const char* body : {"動画広告を視聴してヒントを開放しますか？", "アイテムは破棄され、また初日からになりますがよろしいですか？",
                             "休憩しますか？\n（半日消費）", "？？？へ移動しますか？\n（1日消費）"})
        t["winConfirmBodyText"].push_back(body);
    t["hintTitleText"] = {"ヒント：うそつきを探せ"};
    for (int i = 0; i < Const::ITEM_COUNT; ++i) t["hintTitleText"].push_back("ヒント：" + endingTitle(i));
    for (int k = 0; k < 3; ++k) {
        std::vector<std::string>& hints = t["hintHintTexts[" + std::to_string(k) + "]"];
        hints.push_back(std::to_string(k + 1) + ".？？？？？");
        for (int i = 0; i <= Const::ITEM_COUNT; ++i) {
            const std::string key = i < Const::ITEM_COUNT ? Const::retItemName(i) : "LIER";
            hints.push_back(std::to_string(k + 1) + "." + Const::retHintStr(key, k));
        }
    }
    for (int d = 0; d <= Const::LAST_DAY; ++d)
        for (bool hiru : {true, false}) {
            const std::string day = std::to_string(d + 1) + "日目 " + Const::retYoubi(d) + " (" + Const::retHiruYoru(hiru) + ")";
            t["fDayDayText"].push_back(day);
            t["hDayText"].push_back(day);
            t["fDayRemainText"].push_back(std::to_string(Const::LAST_DAY - d) + "日");
            t["hRemainText"].push_back(std::to_string(Const::LAST_DAY - d) + "日");
        }
    t["fDayRemainText"].push_back("当日");
    t["fDayRemainLabelText"] = {"残り", "宇宙人襲来"};
    t["fDayOtherText"] = {"宇宙人を発見することができなかった。。。", "宇宙人が別の場所に現れたようだ。。。"};
    t["winMapDetailNameText"] = {"街名：？？？？？"};
    t["winMapDetailMoveBtnText"] = {"休憩する", "移動する"};
    for (int town = 0; town < Const::PLACE_COUNT; ++town) {
        const std::string place = Const::retPlaceName(town);
        t["mapPlaceMgrArray[" + std::to_string(town) + "].placeNameText"] = {place};
        t["fDayPlaceText"].push_back(place);
        t["hPlaceText"].push_back(place);
        t["winMapDetailNameText"].push_back("街名：" + place);
        t["winConfirmBodyText"].push_back(place + "へ移動しますか？\n（1日消費）");
        for (int p = 0; p < Const::HUMAN_COUNT; ++p) {
            const std::string human = "winMapDetailHuman" + std::to_string(p + 1);
            t[human + "NameText"].push_back("・" + Const::retHumanName(town, p));
            t[human + "NameText"].push_back("・？？？？？");
            t[human + "InfoText"].push_back(Const::retHumanInfo(town, p));
            t["vWinMessNameText"].push_back("【" + Const::retHumanName(town, p) + "】");
            t["winConfirmBodyText"].push_back(Const::retHumanName(town, p) + "が嘘つきでよろしいですか？");
        }
    }
    t["vWinMessNameText"].push_back("【あなた】");
    t["vWinMessMessageText"] = {"・・・・・・・・・"};
    for (const ScriptPage& p : townPages()) t["vWinMessMessageText"].push_back(p.text);
    t["serifNameText"] = {"【 宇宙人 】", "【 あなた 】"};
    for (const ScriptPage& p : endingPages()) t["serifMessageText"].push_back(p.text);
    for (int speed = 0; speed < 4; ++speed) t["menuTextSpeedText"].push_back(TextSpeed::retLabel(speed));
    addAidTexts(t);
    t["lClearText"] = {"エンディング獲得", "エンディング獲得済み"};
    t["lClearRemainText"] = {"コンプリートまで残り8つ", "コンプリート達成!"};
    return t;
}

// The rows of a glyph surface that carry ink, and its columns.
struct Ink {
    int left = 0, right = -1, top = 0, bottom = -1;  // inclusive; right < left: no ink
};

// Finds the inked area of a glyph and remembers it by pixel size, weight and character, since the
// same glyphs return in text after text. It keeps a reference to the font library, which has to
// outlive it.
class InkReader {
public:
    explicit InkReader(FontLibrary& fonts) : fonts_(fonts) {}
    Ink of(int px, bool bold, char32_t cp) {
        auto key = std::make_tuple(px, bold, cp);
        if (auto it = known_.find(key); it != known_.end()) return it->second;
        Ink ink;
        // Without a glyph surface the default Ink stays, which means no ink, so the character
        // can't count as overflowing.
        if (SDL_Surface* g = fonts_.glyph(px, bold, cp)) {
            SDL_LockSurface(g);
            // Starts inside out, with the near edges at the far side and the far edges at -1. The
            // first inked pixel sets all four, and a blank glyph such as a space keeps right <
            // left.
            ink = {g->w, -1, g->h, -1};
            for (int y = 0; y < g->h; ++y) {
                // Rows are pitch bytes apart, which may be more than the width times 4, so each
                // row's address is worked out in bytes before it is read as 32-bit pixels.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(g->pixels) + y * g->pitch);
                // The top byte of a pixel is read as its alpha. Values up to 40 of 255 don't count
                // as ink, so the faint rim of a smoothed glyph isn't taken for an overflow.
                for (int x = 0; x < g->w; ++x)
                    if ((row[x] >> 24) > 40) {
                        ink.left = std::min(ink.left, x);
                        ink.right = std::max(ink.right, x);
                        ink.top = std::min(ink.top, y);
                        ink.bottom = std::max(ink.bottom, y);
                    }
            }
            SDL_UnlockSurface(g);
        }
        // The empty result is stored too, so a character without a glyph is looked up only once.
        return known_[key] = ink;
    }

private:
    FontLibrary& fonts_;
    std::map<std::tuple<int, bool, char32_t>, Ink> known_;
};

struct Fit {
    int overflow = 0;  // how far the ink leaves the box, in pixels
    std::vector<std::string> breakFaults;
    std::string lines;  // the text as laid out, lines joined by " / "
};

// A text in a node, laid out as the renderer composes a label: lines of fontSize x lineSpacing,
// aligned in the box, overflowing evenly when taller than a middle-aligned box, downward from a
// top-aligned one.
Fit fitOf(const Node& n, const std::string& text, float ppu, FontLibrary& fonts, InkReader& ink,
          const std::vector<std::u32string>& words) {
    const WorldXform w = worldXform(n);
    // Canvas units become pixels through the node's world scale and ppu: size 24 at scale 1 and
    // ppu 1.5 is 36 px. The absolute value keeps a mirrored node's size positive.
    const int fontPx = static_cast<int>(std::round(n.fontSize * std::fabs(w.scale.y) * ppu));
    const int boxW = static_cast<int>(std::round(n.size.x * std::fabs(w.scale.x) * ppu));
    const int boxH = static_cast<int>(std::round(n.size.y * std::fabs(w.scale.y) * ppu));
    FontMetrics metrics(fonts, fontPx, n.bold);
    // The font size given here follows the box's pixel width and isn't rounded like fontPx: size
    // 24 in a box 300 units wide and 450 px on screen gives 36. Breaks then depend on the
    // proportion of text to box, which is the same on every screen. The node's width must not be
    // 0.
    const std::vector<LaidOutLine> lines = layoutLabel(fonts, text, "", n.bold, n.fontSize * static_cast<float>(boxW) / n.size.x,
                                                          static_cast<float>(boxW), linesInBox(n.size.y, n.fontSize, n.lineSpacing));
    const int lineH = static_cast<int>(std::round(static_cast<float>(fontPx) * n.lineSpacing));
    // Centres the font's own height in the line: a 40 px line with a 30 px font leaves 5 px above.
    // With tight spacing the value is negative and the glyphs start above the line.
    const int ascentPad = (lineH - TTF_FontHeight(fonts.font(fontPx, n.bold))) / 2;
    const int textH = lineH * static_cast<int>(lines.size());
    Fit fit{0, breakFaults(text, lines, words, metrics, static_cast<float>(boxW)), ""};
    for (const LaidOutLine& line : lines) {
        if (!fit.lines.empty()) fit.lines += " / ";
        for (const StyledChar& c : line.chars) fit.lines += encodeUtf8(c.cp);
    }
    int top = 0;  // of the text, in the box's pixels
    // Negative when the text is taller than the box, which spreads the excess over both ends: 70
    // px of text in a 50 px box starts at -10.
    if (n.valign == VAlign::Middle) top = (boxH - textH) / 2;
    else if (n.valign == VAlign::Bottom) top = boxH - textH;
    for (size_t li = 0; li < lines.size(); ++li) {
        const LaidOutLine& line = lines[li];
        float x0 = 0;
        if (n.align == HAlign::Center) x0 = (static_cast<float>(boxW) - line.width) * 0.5f;
        else if (n.align == HAlign::Right) x0 = static_cast<float>(boxW) - line.width;
        const int y = top + static_cast<int>(li) * lineH + ascentPad;
        for (size_t i = 0; i < line.chars.size(); ++i) {
            const Ink g = ink.of(fontPx, n.bold, line.chars[i].cp);
            // Blank glyphs have no edges to measure and may stand outside the box.
            if (g.right < g.left) continue;
            const int x = static_cast<int>(std::round(x0 + line.x[i]));
            // One term for each side, positive when ink lies outside it. The ink's right and
            // bottom are inclusive, hence the + 1: a glyph at x = 90 with ink up to column 11 in a
            // 100 px box is 2 px out. Starting from 0 keeps glyphs inside the box from counting.
            fit.overflow = std::max({fit.overflow, -(x + g.left), x + g.right + 1 - boxW, -(y + g.top), y + g.bottom + 1 - boxH});
        }
    }
    return fit;
}

struct SceneFile {
    const char* name;
    const char* file;
};
const SceneFile kScenes[] = {{"TitleScene", "title.json"}, {"GameScene", "game.json"}, {"EndingScene", "ending.json"}};

std::unique_ptr<Scene> load(const SceneFile& s) {
    return loadScene(s.name, std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "scenes" / s.file, {});
}

// Names the file, node and text in a failure message, as a bare node name may be empty or occur in
// more than one scene.
std::string where(const SceneFile& s, const Node& n, const std::string& text) {
    return std::string(s.file) + " " + (n.name.empty() ? "(unnamed)" : n.name) + " \"" + text + "\"";
}

}  // namespace

TEST(TextFit, NoTextOfAnySceneIsSmallerThan24Units) {
    for (const SceneFile& s : kScenes) {
        auto scene = load(s);
        forEachNode(static_cast<const Node&>(*scene->root), [&](const Node& n) {
            if (n.kind != NodeKind::Text) return;
            // The scale of the parents counts too: a size of 30 in a node scaled to 0.5 is 15 on
            // the canvas and fails.
            EXPECT_GE(n.fontSize * std::fabs(worldXform(n).scale.y), kSmallestText) << where(s, n, n.text);
        });
    }
}

TEST(TextFit, EveryTextTheGameShowsFitsItsBoxAndBreaksWellAtEveryShape) {
    FontLibrary fonts;
    // The measurements mean nothing with another font, so without it the test is skipped and not
    // failed.
    if (!fonts.ok()) GTEST_SKIP() << "Noto Sans CJK JP is not installed";
    // Has to come before the first layout and before the word list is read below, so that the
    // layout and the check for cut names work from the same words.
    setNoBreakWords(NoBreakWords::all());
    InkReader ink(fonts);
    const std::vector<std::u32string> words = noBreakWordList();
    const auto setByGame = textsSetByTheGame();
    std::set<std::string> seen;
    std::vector<std::string> faults;
    for (const SceneFile& s : kScenes) {
        auto scene = load(s);
        // Keyed by node address as well as text, because the same words may break differently in
        // another box. The addresses stay valid as the scene outlives this map.
        std::map<std::pair<const Node*, std::string>, std::string> linesAtFirstShape;
        for (const Shape& shape : kShapes) {
            const float ppu = ScreenFit::forSafeArea(shape.w, shape.h).ppu;
            forEachNode(static_cast<const Node&>(*scene->root), [&](const Node& n) {
                if (n.kind != NodeKind::Text) return;
                auto listed = setByGame.find(n.name);
                if (listed != setByGame.end()) seen.insert(n.name);
                // A listed node is checked only with the texts from the list; what its scene file
                // holds is then ignored.
                const std::vector<std::string> texts = listed != setByGame.end() ? listed->second : std::vector{n.text};
                for (const std::string& text : texts) {
                    const Fit fit = fitOf(n, text, ppu, fonts, ink, words);
                    const std::string at = where(s, n, text) + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h);
                    // A pixel of rounding either way is not a clip.
                    if (fit.overflow > 1) faults.push_back(at + ": " + std::to_string(fit.overflow) + " px outside its box");
                    for (const std::string& f : fit.breakFaults) faults.push_back(at + ": " + f);
                    // The canvas scales as a whole, so a text breaks where it breaks on every screen.
                    auto [first, isNew] = linesAtFirstShape.try_emplace({&n, text}, fit.lines);
                    // The first shape stores its lines and each later one is compared with them. A
                    // text listed twice for a node just meets its own equal entry.
                    if (!isNew && first->second != fit.lines)
                        faults.push_back(at + ": breaks as \"" + fit.lines + "\", not as \"" + first->second + "\"");
                }
            });
        }
    }
    // Faults are gathered first and only 40 are printed, since one bad box can fail for many texts
    // at four shapes. The check below still gives the full number.
    for (size_t i = 0; i < faults.size() && i < 40; ++i) ADD_FAILURE() << faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
    // A node renamed in a scene file would otherwise drop out unnoticed: its listed texts would
    // never be laid out and the test would still pass.
    for (const auto& [name, texts] : setByGame) EXPECT_TRUE(seen.count(name)) << name << " is in no scene file";
}

// The mirror's panel reaches past the bottom of the screen at every shape, so nothing of the town
// (the message box's ▼, the footer's hint) peeks out below it.
TEST(ScreenFitOfWindows, TheMirrorPanelCoversTheScreenBelowIt) {
    auto scene = load(kScenes[1]);
    const Node& win = scene->node("winMirrorObj");
    const Node* panel = nullptr;
    for (const auto& c : win.children)
        if (c->kind == NodeKind::Panel && c->fill && (!panel || c->size.y * c->size.x > panel->size.y * panel->size.x))
            panel = c.get();
    ASSERT_NE(panel, nullptr);
    for (const Shape& shape : {Shape{720, 1280}, Shape{1080, 2340}, Shape{1536, 2048}, Shape{1242, 2688}}) {
        const ScreenFit fit = ScreenFit::forSafeArea(shape.w, shape.h);
        const float bottom = worldXform(*panel).centre.y - panel->size.y / 2;
        EXPECT_LT(bottom, -fit.visible.y / 2) << shape.w << "x" << shape.h;
    }
}

// The accusation tab stands inside the message box's right edge, clear of the screen's edge on a
// 720-wide phone, and its label ends before the tab's round end. Its left end stays where it was: a
// townsperson of town 8 stands just left of it.
TEST(ScreenFitOfWindows, TheAccusationTabSitsInsideTheMessageBox) {
    auto scene = load(kScenes[1]);
    const Node& tab = scene->node("vWinMessLierBtn");
    const Node* box = nullptr;
    for (const auto& c : scene->node("vWinMessageObj").children)
        if (c->kind == NodeKind::Panel && c->fill && (!box || c->size.x > box->size.x)) box = c.get();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(tab.children.size(), 1u);
    const Node& label = *tab.children[0];
    auto right = [](const Node& n) { return worldXform(n).centre.x + worldXform(n).halfExtent().x; };
    EXPECT_LE(right(tab), right(*box) - 16) << "the tab reaches the box's edge";
    EXPECT_LE(right(label), right(tab) - 10) << "the label runs into the tab's end";
    const ScreenFit fit = ScreenFit::forSafeArea(720, 1280);
    EXPECT_GE(720 - fit.toPixels({right(tab), 0}).x, 28) << "the tab nearly touches the screen's edge";
}

// The map's name plates: each holds its town's name on one line with room at both ends, and keeps a
// clear gap from its neighbours and from the book's edges.
TEST(ScreenFitOfWindows, TheMapsNamePlatesHoldTheirNamesAndKeepApart) {
    FontLibrary fonts;
    if (!fonts.ok()) GTEST_SKIP() << "Noto Sans CJK JP is not installed";
    InkReader ink(fonts);
    auto scene = load(kScenes[1]);
    constexpr float kPadding = 6, kGap = 8, kEdge = 16;
    struct Plate {
        std::string name;
        float left, right, bottom, top;
    };
    std::vector<Plate> plates;
    for (int i = 0; i < 9; ++i) {
        const std::string entry = "mapPlaceMgrArray[" + std::to_string(i) + "]";
        const Node& label = scene->node(entry + ".placeNameText");
        const Node* plate = nullptr;
        for (const auto& c : scene->node(entry).children)
            if (c->kind == NodeKind::Panel && c->fill && std::fabs(c->pos.y - label.pos.y) < 4) plate = c.get();
        ASSERT_NE(plate, nullptr) << entry;
        const std::string name = Const::retPlaceName(i);
        // The name laid out in the plate less its padding: one line, no ink outside.
        Node inside(NodeKind::Text, "");
        inside.size = {plate->size.x - 2 * kPadding, label.size.y};
        inside.fontSize = label.fontSize;
        inside.bold = label.bold;
        for (const Shape& shape : kShapes) {
            const Fit fit = fitOf(inside, name, ScreenFit::forSafeArea(shape.w, shape.h).ppu, fonts, ink, {});
            EXPECT_LE(fit.overflow, 1) << name << " reaches its plate's ends at " << shape.w << "x" << shape.h;
            EXPECT_EQ(fit.lines.find(" / "), std::string::npos) << name << " breaks: " << fit.lines;
        }
        const WorldXform w = worldXform(*plate);
        const Vec2 h = w.halfExtent();
        plates.push_back({name, w.centre.x - h.x, w.centre.x + h.x, w.centre.y - h.y, w.centre.y + h.y});
    }
    for (size_t a = 0; a < plates.size(); ++a)
        for (size_t b = a + 1; b < plates.size(); ++b) {
            const Plate &p = plates[a], &q = plates[b];
            if (p.bottom >= q.top || q.bottom >= p.top) continue;  // rows apart
            EXPECT_GE(std::max(q.left - p.right, p.left - q.right), kGap) << p.name << " and " << q.name << " nearly touch";
        }
    const Node& book = *scene->node("winMapBookImg").children.front();
    const WorldXform bw = worldXform(book);
    for (const Plate& p : plates) {
        EXPECT_GE(p.left - (bw.centre.x - bw.halfExtent().x), kEdge) << p.name << " near the book's left edge";
        EXPECT_GE(bw.centre.x + bw.halfExtent().x - p.right, kEdge) << p.name << " near the book's right edge";
    }
}

// The day change's sky covers the screen from top to bottom at every phone shape, up to 9:21, so no
// black shows above or below it.
TEST(ScreenFitOfWindows, TheDayChangesSkyCoversTheScreen) {
    auto scene = load(kScenes[1]);
    const Node& sky = scene->node("fDayGroundImg");
    const WorldXform w = worldXform(sky);
    for (const Shape& shape : {Shape{720, 1280}, Shape{1080, 2340}, Shape{1536, 2048}, Shape{1242, 2688}, Shape{1080, 2520}}) {
        const ScreenFit fit = ScreenFit::forSafeArea(shape.w, shape.h);
        EXPECT_GE(w.centre.y + w.halfExtent().y, fit.visible.y / 2) << shape.w << "x" << shape.h;
        EXPECT_LE(w.centre.y - w.halfExtent().y, -fit.visible.y / 2) << shape.w << "x" << shape.h;
    }
}
