// The conversation log (ログ): the pages of the conversation under way, each under its speaker's
// header, red clues still red. It opens over the talk scrolled to the latest page and closes back to
// the page it left, which it never touches.
#pragma once
#include <string>
#include <vector>

#include "scenes/game/game_part.h"

struct LogWindow : GamePart {
    explicit LogWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // LOG, LOG_UP, LOG_DOWN, LOG_CLOSE

    struct Page {
        std::string header;  // 【name】 or 【あなた】, as the message window showed it
        std::string text;
    };
    static constexpr size_t PAGES_SHOWN = 4;  // what logText's box holds at its longest

    // A conversation starts: the log starts again.
    void clear() { pages_.clear(); }
    // A page the message window has just shown.
    void add(const std::string& header, const std::string& text) { pages_.push_back({header, text}); }
    const std::vector<Page>& pages() const { return pages_; }

    // What logText shows for `count` pages from `first`.
    static std::string viewText(const std::vector<Page>& pages, size_t first, size_t count);

    BOUND_NODE(winLogObj);
    BOUND_NODE(logText);
    BOUND_NODE(logUpBtn);
    BOUND_NODE(logDownBtn);
    BOUND_COLOR(CL_BUTTON_OFF);  // an arrow at its end of the log

private:
    void open();
    void scroll(int step);
    void showView();
    size_t lastTop() const { return pages_.size() > PAGES_SHOWN ? pages_.size() - PAGES_SHOWN : 0; }

    std::vector<Page> pages_;
    size_t top_ = 0;  // the first page in view
};
