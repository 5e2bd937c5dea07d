// The player's aids in the running exploration scene: the clue notebook, the conversation's log and
// the text speed of the menu. None of them changes a rule of the run.
#include <string>
#include <vector>

#include "data/message_const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "engine/sqlite_save_store.h"
#include "game_harness.h"
#include "title_harness.h"

namespace {

// A message is stored as one string with "###" between its pages. Split, the index of a page here
// is the same number the game keeps in messageIndex.
std::vector<std::string> pagesOf(const std::string& key) { return Records::split(MessageConst::retMessage(key), "###"); }

// Counts matches that do not overlap, since the search resumes behind the whole match: "aa" is
// found twice in "aaaa". `part` must not be empty, because an empty match never moves `at` forward
// and the loop would not end.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Where a tap could reach the button of `action` now, without pressing it.
bool reachable(SceneHarness& h, const std::string& action) { return h.driver.run("where " + action).exitCode == 0; }

// The red words alone, without their colour tags; a test that checks the colour puts the tags
// around them.
const std::string kJuiceLine = "この街から見て西の方に来る";
const std::string kJuiceName = "ナナホン・ノンデル";

// A day's trip from the start town to the plaza town, 4, where the juice drinker is person 1.
void travelToTown4(GameHarness& h) {
    h.confirmMove(4);
    h.wait(1.0 + 4.1);
    // A failed ASSERT leaves only this helper, and the calling test goes on from wherever the
    // player is.
    ASSERT_EQ(h.game().currentPlaceIndex, 4);
}

// Talks to `person` of the town and taps "next" until the conversation has closed.
void talkThrough(GameHarness& h, int person) {
    // Persons count from 0 and their buttons from 1, so person 1 is reached through HUMAN2.
    h.press("HUMAN" + std::to_string(person + 1));
    h.wait(1.6);
    // The limit of 40 taps ends the loop even if the box never closes; the assertion below then
    // tells a closed box from a loop that ran out.
    for (int i = 0; i < 40 && h.node("vWinMessageObj").shown; ++i) h.press("MESS_NEXT");
    ASSERT_FALSE(h.node("vWinMessageObj").shown);
    h.wait(1.1);
}

// Returns the page the notebook opens on, which is the newest one, and leaves the window closed
// again. It makes two click sounds, so a test that counts sounds has to clear the earlier ones
// first.
std::string noteText(GameHarness& h) {
    h.press("NOTE");
    EXPECT_TRUE(h.node("winNoteObj").visible());
    std::string text = h.node("noteText").text;
    h.press("NOTE_CLOSE");
    return text;
}

}  // namespace

// --- The clue notebook ---------------------------------------------------------------------------

TEST(ClueNotebook, ListsTheJuiceDrinkersRedLineWithHisNameOnceHeardInTown4) {
    GameHarness h;
    GameMgr& g = h.start();
    EXPECT_EQ(noteText(h), NoteWindow::emptyText()) << "a fresh run has heard nothing";
    h.sounds();

    travelToTown4(h);
    const std::vector<std::string> pages = pagesOf("MESS_4_1_N");
    h.press("HUMAN2");
    h.wait(1.6);
    // The red line is on the fifth page, index 4. On each page before it the notebook must still
    // be empty: a clue is noted when its page is shown, not when the talk begins.
    while (h.node("vWinMessMessageText").text != pages[4]) {
        EXPECT_TRUE(g.noteWin.clues().empty()) << "noted before it was shown";
        h.press("MESS_NEXT");
    }
    ASSERT_EQ(g.noteWin.clues().size(), 1u);
    // The log shows the red words in red too.
    h.press("LOG");
    EXPECT_NE(h.node("logText").text.find("<color=red>" + kJuiceLine + "</color>"), std::string::npos);
    h.press("LOG_CLOSE");
    h.press("MESS_NEXT");
    h.press("MESS_NEXT");
    h.wait(1.1);

    // Reading the sounds also clears them. Dropping those of the talk leaves just the two clicks
    // of opening and closing the notebook.
    h.sounds();
    const std::string text = noteText(h);
    EXPECT_EQ(h.sounds(), (std::vector<int>{SoundMgr::GAME_CLICK, SoundMgr::GAME_CLICK}));
    EXPECT_NE(text.find("2日目 昼・ミネドエリ"), std::string::npos) << text;
    EXPECT_NE(text.find(kJuiceName), std::string::npos) << text;
    EXPECT_NE(text.find("「<color=red>" + kJuiceLine + "</color>」"), std::string::npos) << text;
    EXPECT_EQ(h.node("notePageText").text, "") << "one page, no page count";
    EXPECT_FALSE(h.node("noteLeftBtn").shown);
    EXPECT_FALSE(h.node("noteRightBtn").shown);

    // Heard again, that night: still listed once, as first heard.
    h.confirmMove(4);
    h.wait(1.0 + 4.1);
    // Confirming a move to the town the player is already in has turned day into night, so the
    // second hearing has a different time. Were it noted too, the line would appear twice or the
    // entry would lose its first time.
    ASSERT_FALSE(g.isHiru);
    talkThrough(h, 1);
    const std::string again = noteText(h);
    EXPECT_EQ(count(again, kJuiceLine), 1u) << again;
    EXPECT_NE(again.find("2日目 昼"), std::string::npos) << again;
    EXPECT_EQ(g.noteWin.clues().size(), 1u);
}

TEST(ClueNotebook, StartEmptiesIt) {
    GameHarness h;
    h.start();
    travelToTown4(h);
    talkThrough(h, 1);
    // Shows that the notebook held something before the restart; without this the check for
    // emptiness at the end would prove nothing.
    ASSERT_NE(noteText(h).find(kJuiceLine), std::string::npos);

    h.press("MENU");
    h.press("MENU_TITLE");
    h.press("CONFIRM_OK");
    h.wait(1.1);
    ASSERT_EQ(h.app.sceneName(), "TitleScene");
    h.wait(1.1);
    h.press("START");
    h.wait(2.1);
    ASSERT_EQ(h.app.sceneName(), "GameScene");
    h.wait(4.1);
    EXPECT_EQ(noteText(h), NoteWindow::emptyText());
    EXPECT_TRUE(h.game().noteWin.clues().empty());
}

// Seven clues at three a page make 3 + 3 + 1: the last page holds clue 7 alone, the middle one 4
// to 6 and the first 1 to 3.
TEST(ClueNotebook, OpensOnTheNewestPageAndTurnsBetweenItsFirstAndLast) {
    GameHarness h;
    GameMgr& g = h.start();
    // The number makes each red line different, since a line heard again is not listed a second
    // time.
    for (int i = 1; i <= 7; ++i)
        g.noteWin.hear("ねえ、<color=red>手がかり" + std::to_string(i) + "</color>だよ", "だれか", 7, 0, true);
    h.sounds();

    h.press("NOTE");
    EXPECT_EQ(h.node("notePageText").text, "3 / 3");
    EXPECT_NE(h.node("noteText").text.find("手がかり7"), std::string::npos);
    EXPECT_EQ(h.node("noteText").text.find("手がかり6"), std::string::npos);
    EXPECT_TRUE(h.node("noteLeftBtn").shown);
    EXPECT_FALSE(h.node("noteRightBtn").shown);
    h.press("NOTE_LEFT");
    EXPECT_EQ(h.node("notePageText").text, "2 / 3");
    for (const char* clue : {"手がかり4", "手がかり5", "手がかり6"})
        EXPECT_NE(h.node("noteText").text.find(clue), std::string::npos) << clue;
    EXPECT_TRUE(h.node("noteRightBtn").shown);
    h.press("NOTE_LEFT");
    EXPECT_EQ(h.node("notePageText").text, "1 / 3");
    EXPECT_FALSE(h.node("noteLeftBtn").shown);
    // One click for opening the notebook and one for each of the two page turns.
    EXPECT_EQ(h.sounds(), (std::vector<int>{SoundMgr::GAME_CLICK, SoundMgr::GAME_CLICK, SoundMgr::GAME_CLICK}));
    h.app.press("NOTE_LEFT");  // past the first page, as a key might: nothing, and no sound
    EXPECT_EQ(h.node("notePageText").text, "1 / 3");
    EXPECT_TRUE(h.sounds().empty());
    h.press("NOTE_RIGHT");
    EXPECT_EQ(h.node("notePageText").text, "2 / 3");
}

// Red runs come back in page order, without their tags. A run that is empty, never closed or
// coloured by number yields no line, so it can never become a clue.
TEST(ClueNotebook, TakesEveryRedLineOfAPageAndNothingElse) {
    const struct {
        const char* page;
        std::vector<std::string> lines;
    } cases[] = {
        {"a<color=red>北</color>b<color=red>西の方</color>", {"北", "西の方"}},
        {"赤いところはない", {}},
        {"<color=red></color>空っぽ", {}},
        {"<color=red>閉じていない", {}},
        {"<color=#ff0000>色の番号</color>", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(NoteWindow::redLines(c.page), c.lines) << c.page;
}

// --- The conversation log ------------------------------------------------------------------------

TEST(ConversationLog, AfterThreePagesShowsTheFirstAndClosesBackToThePageItLeft) {
    GameHarness h;
    GameMgr& g = h.start();
    const std::vector<std::string> pages = pagesOf("MESS_7_0_N");
    // Enough pages that the conversation is still open after the log closes and the next page can
    // be checked.
    ASSERT_GE(pages.size(), 6u);
    h.press("HUMAN1");
    EXPECT_FALSE(reachable(h, "LOG")) << "out of reach while the box is hidden";
    h.wait(1.6);
    EXPECT_TRUE(reachable(h, "LOG"));
    h.press("MESS_NEXT");
    h.press("MESS_NEXT");
    ASSERT_EQ(h.node("vWinMessMessageText").text, pages[2]);
    h.sounds();

    h.press("LOG");
    EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    const std::string log = h.node("logText").text;
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(log.find(pages[i]), std::string::npos) << "page " << i;
    // Each logged page carries its speaker's name, so three pages by one speaker give three
    // headings.
    EXPECT_EQ(count(log, "【セツメイ・スルニコフ】"), 3u) << log;
    EXPECT_FALSE(h.node("logUpBtn").shown) << "three pages fit";
    EXPECT_FALSE(reachable(h, "MESS_NEXT")) << "the talk waits under the log";
    // A new window takes no tap at once.
    h.pressNow("LOG_CLOSE");
    EXPECT_TRUE(h.node("winLogObj").shown);
    h.press("LOG_CLOSE");
    EXPECT_FALSE(h.node("winLogObj").shown);
    EXPECT_EQ(h.node("vWinMessMessageText").text, pages[2]);
    EXPECT_EQ(h.node("vWinMessNameText").text, "【セツメイ・スルニコフ】");
    // The index counts from 0, so two taps brought it to 2. Opening and closing the log must not
    // advance the talk.
    EXPECT_EQ(g.messageIndex, 2);
    EXPECT_TRUE(h.node("vWinMessNextBtn").visible());
    h.press("MESS_NEXT");
    EXPECT_EQ(h.node("vWinMessMessageText").text, pages[3]);

    // Longer than the box: it opens on the latest pages and scrolls back to the first.
    const size_t inView = LogWindow::PAGES_SHOWN;
    ASSERT_GE(pages.size(), inView + 2);
    while (g.messageIndex < static_cast<int>(inView) + 1) h.press("MESS_NEXT");
    h.press("LOG");
    auto inLog = [&](size_t page) { return h.node("logText").text.find(pages[page]) != std::string::npos; };
    EXPECT_FALSE(inLog(1));
    // At index inView + 1 the log holds inView + 2 pages. The newest inView of them are pages 2 to
    // inView + 1, so page 1 lies just above the view.
    EXPECT_TRUE(inLog(2) && inLog(inView + 1));
    EXPECT_TRUE(h.node("logUpBtn").shown && h.node("logDownBtn").shown);
    // At an end of the log the button stays in place and only takes the off colour, unlike the
    // notebook's arrows, which are hidden.
    EXPECT_EQ(h.node("logDownBtn").color, g.logWin.CL_BUTTON_OFF) << "already at the latest";
    // Two pages are hidden above the view, so two taps reach the first one and push page inView
    // out below.
    h.press("LOG_UP");
    h.press("LOG_UP");
    EXPECT_TRUE(inLog(0));
    EXPECT_FALSE(inLog(inView));
    EXPECT_EQ(h.node("logUpBtn").color, g.logWin.CL_BUTTON_OFF);
    h.sounds();
    h.press("LOG_UP");
    EXPECT_TRUE(h.sounds().empty()) << "nothing above the first page";
    h.press("LOG_DOWN");
    EXPECT_TRUE(inLog(inView));
    h.press("LOG_CLOSE");

    // The next conversation starts a log of its own.
    for (int i = 0; i < 40 && h.node("vWinMessageObj").shown; ++i) h.press("MESS_NEXT");
    EXPECT_FALSE(reachable(h, "LOG")) << "gone with the closing box";
    h.wait(1.1);
    h.press("HUMAN3");
    h.wait(1.6);
    h.press("LOG");
    EXPECT_EQ(h.node("logText").text.find(pages[0]), std::string::npos);
    // Only the page now on screen is logged; nothing is carried over from the talk before.
    EXPECT_EQ(g.logWin.pages().size(), 1u);
}

TEST(ConversationLog, HeadsThePlayersOwnLinesAsThePlayers) {
    GameHarness h;
    GameMgr& g = h.start();
    h.press("HUMAN1");
    h.wait(1.6);
    h.press("LIER");
    h.press("CONFIRM_OK");
    // "1" in messageHumanArray marks a page spoken by the player. The talk is tapped on until such
    // a page is up, ten taps at most, and the name checked next confirms it was found.
    for (int i = 0; i < 10 && g.messageHumanArray[static_cast<size_t>(g.messageIndex)] != "1"; ++i) h.press("MESS_NEXT");
    ASSERT_EQ(h.node("vWinMessNameText").text, "【あなた】");
    h.press("LOG");
    EXPECT_NE(h.node("logText").text.find("【あなた】"), std::string::npos);
    EXPECT_EQ(g.logWin.pages().back().text, h.node("vWinMessMessageText").text);
}

// --- The text speed --------------------------------------------------------------------------------

TEST(TextSpeed, TheMenuRowCyclesTheFourSpeedsAndStoresEachAtOnce) {
    GameHarness h;
    h.start();
    h.press("MENU");
    EXPECT_EQ(h.node("menuTextSpeedText").text, "ふつう");
    h.sounds();
    // The stored number runs from 0, the slowest, to 3, the instant one, and a fresh game stands
    // at 1. Each tap adds one and 3 wraps to 0, so four taps pass through 2, 3 and 0 back to 1.
    const struct {
        const char* label;
        int stored;
    } cycle[] = {{"はやい", 2}, {"一瞬", 3}, {"おそい", 0}, {"ふつう", 1}};
    for (const auto& c : cycle) {
        h.press("TEXT_SPEED");
        EXPECT_EQ(h.node("menuTextSpeedText").text, c.label);
        // The fallback of -1 is no speed, so a tap that stored nothing cannot pass as one that
        // did.
        EXPECT_EQ(h.store().getInt(SaveKeys::TEXT_SPEED, -1), c.stored);
        EXPECT_EQ(h.sounds(), std::vector<int>{SoundMgr::GAME_CLICK});
    }
}

TEST(TextSpeed, SurvivesARestartAndInitResetsIt) {
    TempDir dir{"hoshifuru_text_speed"};
    const std::filesystem::path file = dir.path / "save.db";
    {
        // The inner scope destroys the first game before the second opens the same file, so the
        // speed can only come from what was saved. Two taps take it from 1 to 3.
        GameHarness h(std::make_unique<SqliteSaveStore>(file));
        h.start();
        h.press("MENU");
        h.press("TEXT_SPEED");
        h.press("TEXT_SPEED");
        ASSERT_EQ(h.node("menuTextSpeedText").text, "一瞬");
    }
    TitleHarness h(std::make_unique<SqliteSaveStore>(file));
    h.app.loadScene("GameScene");
    EXPECT_EQ(h.node("menuTextSpeedText").text, "一瞬") << "read back after a restart";
    h.start();
    h.press("INIT_ASK");
    h.press("INIT");
    EXPECT_EQ(h.platform.store().getInt(SaveKeys::TEXT_SPEED, -1), -1) << "erased with every key";
    // The scene is loaded afresh so that the menu takes its label from the emptied store, where a
    // missing key means the normal speed.
    h.app.loadScene("GameScene");
    EXPECT_EQ(h.node("menuTextSpeedText").text, "ふつう");
}

TEST(TextSpeed, AtOneInstantAPageIsWholeOnItsFirstFrame) {
    GameHarness h;
    // Stored before the game starts, so the scene begins with the instant speed and the menu is
    // not needed.
    h.store().setInt(SaveKeys::TEXT_SPEED, 3);
    h.start();
    const std::vector<std::string> pages = pagesOf("MESS_7_0_N");
    h.press("HUMAN1");
    h.wait(1.5);
    ASSERT_TRUE(h.node("vWinMessMessageText").visible());
    EXPECT_EQ(h.node("vWinMessMessageText").text, pages[0]);
    h.press("MESS_NEXT");
    // No time is waited between the tap and this check, so a page still being typed out would be
    // caught with only part of its text.
    EXPECT_EQ(h.node("vWinMessMessageText").text, pages[1]);
}
