/*
 * Collects the red passages of conversation pages as clues and shows them as a small paged
 * notebook. Pages come in through hear, which cuts out the red text with redLines and appends what
 * is new to clues_. Opening and turning set page_ and then call showPage, which rebuilds the text,
 * page number and arrows from clues_.
 */
#include "scenes/game/note_window.h"

#include <algorithm>

#include "data/const.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"

namespace {

// redLines looks for exactly these spellings and pageText writes them back, so red given by
// another tag, such as a hex colour, is not noted.
constexpr const char* kRedOpen = "<color=red>";
constexpr const char* kColorClose = "</color>";

}  // namespace

GameActions::Rows NoteWindow::rows() {
    return {
        GameActions::on("NOTE", [](GameMgr& g) { g.noteWin.open(); }),
        GameActions::on("NOTE_LEFT", [](GameMgr& g) { g.noteWin.turn(-1); }),
        GameActions::on("NOTE_RIGHT", [](GameMgr& g) { g.noteWin.turn(1); }),
        GameActions::on("NOTE_CLOSE",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.noteWin.winNoteObj->shown = false;
                        }),
    };
}

// For "a<color=red>b</color>c" the result is "b". An empty red span is skipped, and an opening tag
// without a closing one ends the search.
std::vector<std::string> NoteWindow::redLines(const std::string& page) {
    std::vector<std::string> out;
    const std::string open = kRedOpen, close = kColorClose;
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        const size_t end = page.find(close, at);
        if (end == std::string::npos) break;
        if (end > at) out.push_back(page.substr(at, end - at));
        // Resuming behind the closing tag keeps the search moving forward, so it ends.
        at = end + close.size();
    }
    return out;
}

void NoteWindow::hear(const std::string& page, const std::string& who, int town, int day, bool isHiru) {
    for (const std::string& line : redLines(page)) {
        // Only the words are compared, so the same line from another person or town adds nothing.
        // As clues_ grows within the loop, a repeat on the same page is caught too.
        const bool known = std::any_of(clues_.begin(), clues_.end(), [&](const Clue& c) { return c.line == line; });
        if (!known) clues_.push_back({line, who, town, day, isHiru});
    }
}

std::string NoteWindow::emptyText() {
    return "まだ何も書いていません。街の人の話に<color=red>赤い文字</color>が出てきたら、ここに書きとめておきます。";
}

// Each clue: when and where, who, then the red words themselves, in the red they were heard in.
std::string NoteWindow::pageText(const std::vector<Clue>& clues, size_t first, size_t count) {
    if (clues.empty()) return emptyText();
    std::string text;
    for (size_t i = first; i < clues.size() && i < first + count; ++i) {
        const Clue& c = clues[i];
        if (!text.empty()) text += "\n\n";
        // Days count from 0 but are shown from 1.
        text += "<color=#6b5d7a>" + std::to_string(c.day + 1) + "日目 " + Const::retHiruYoru(c.isHiru) + "・" +
                Const::retPlaceName(c.town) + "</color>\n";
        text += c.who + "\n";
        text += "「" + std::string(kRedOpen) + c.line + kColorClose + "」";
    }
    return text;
}

// Rounds up: seven clues give (7 + 2) / 3 = 3 pages. An empty notebook still has one page, which
// holds the friendly text and keeps the subtraction in open from wrapping below zero.
size_t NoteWindow::pageCount() const { return std::max<size_t>(1, (clues_.size() + CLUES_PER_PAGE - 1) / CLUES_PER_PAGE); }

void NoteWindow::open() {
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    page_ = pageCount() - 1;
    showPage();
    winNoteObj->shown = true;
}

// A page back (-1) or on (+1); the notebook has a first and a last page.
void NoteWindow::turn(int step) {
    // Signed, so that a step back from page 0 gives -1 and is refused.
    const int to = static_cast<int>(page_) + step;
    if (to < 0 || to >= static_cast<int>(pageCount())) return;
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    page_ = static_cast<size_t>(to);
    showPage();
}

void NoteWindow::showPage() {
    const size_t pages = pageCount();
    noteText->text = pageText(clues_, page_ * CLUES_PER_PAGE, CLUES_PER_PAGE);
    notePageText->text = pages > 1 ? std::to_string(page_ + 1) + " / " + std::to_string(pages) : "";
    noteLeftBtn->shown = page_ > 0;
    noteRightBtn->shown = page_ + 1 < pages;
}
