/*
 * Steps through a fixed list of rules pages with one index, which opening resets, advancing moves
 * and redrawing reads.
 */
#include "services/rules_window.h"

#include "data/const.h"
#include "engine/node.h"

RulesWindow::RulesWindow(const Scene& scene) : BoundNodes(scene), howtoMessageArray(Const::retHowtoMessage()) {}

void RulesWindow::open() {
    howtoIndex = 0;
    showPage();
    winHowtoObj->shown = true;
}

void RulesWindow::next() {
    ++howtoIndex;
    // With 4 pages, index 3 still draws; the next step makes it 4 and only hides the window.
    if (howtoIndex < static_cast<int>(howtoMessageArray.size())) showPage();
    else winHowtoObj->shown = false;
}

void RulesWindow::showPage() {
    const int count = static_cast<int>(howtoMessageArray.size());
    const bool inRange = howtoIndex >= 0 && howtoIndex < count;
    howtoText->text = inRange ? howtoMessageArray[static_cast<size_t>(howtoIndex)] : "";
    // An empty list gives no text, no counter and the closing label, as 0 + 1 >= 0.
    howtoPageText->text = count > 1 ? std::to_string(howtoIndex + 1) + " / " + std::to_string(count) : "";
    howtoNextText->text = howtoIndex + 1 >= count ? "閉じる" : "次へ";
}
