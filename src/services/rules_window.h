// The rules window, as the title and the exploration scene both have it: the rules pages one at a
// time, where the page stands ("2 / 4"), and a button that says 閉じる on the last page, where it
// closes. The scene plays its own click.
#pragma once
#include <string>
#include <vector>

#include "engine/bound_nodes.h"

class RulesWindow : public BoundNodes {
public:
    explicit RulesWindow(const Scene& scene);

    void open();  // always on the first page
    void next();  // the following page; past the last one the window closes

    BOUND_NODE(winHowtoObj);
    BOUND_NODE(howtoText);
    BOUND_NODE(howtoPageText);
    BOUND_NODE(howtoNextText);
    const std::vector<std::string> howtoMessageArray;
    int howtoIndex = 0;

private:
    void showPage();
};
