// The clue notebook (メモ帳): every red clue line heard in this run, in the order heard, each with who
// said it, in which town and in which half of which day. It is the run's, like the day and the town:
// it starts empty with the scene, which only START loads, and is never stored.
#pragma once
#include <string>
#include <vector>

#include "scenes/game/game_part.h"

struct NoteWindow : GamePart {
    explicit NoteWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // NOTE, NOTE_LEFT, NOTE_RIGHT, NOTE_CLOSE

    struct Clue {
        std::string line;  // the red words, without their markup
        std::string who;
        int town = 0, day = 0;
        bool isHiru = true;
    };
    static constexpr size_t CLUES_PER_PAGE = 3;  // what noteText's box holds at its longest

    // Notes the red lines of a page the player has just been shown. A line already in the notebook
    // keeps its first hearing.
    void hear(const std::string& page, const std::string& who, int town, int day, bool isHiru);
    const std::vector<Clue>& clues() const { return clues_; }

    // The red lines of a page, in order.
    static std::vector<std::string> redLines(const std::string& page);
    // What noteText shows for `count` clues from `first`; the friendly line when there are none.
    static std::string pageText(const std::vector<Clue>& clues, size_t first, size_t count);
    static std::string emptyText();

    BOUND_NODE(winNoteObj);
    BOUND_NODE(noteText);
    BOUND_NODE(notePageText);
    BOUND_NODE(noteLeftBtn);
    BOUND_NODE(noteRightBtn);

private:
    // Opens on the page of the newest clue.
    void open();
    void turn(int step);
    void showPage();
    size_t pageCount() const;

    std::vector<Clue> clues_;
    size_t page_ = 0;
};
