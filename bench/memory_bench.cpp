// Peak memory while every frame is drawn, as a window draws it: after the first frame and at the end
// of a case. Prints one JSON line: {"case", "size", "start_kb", "end_kb", "seconds", "pictures_made"} (the
// last: textures made for pictures, which grows when a tight budget makes pictures be made again).
// Cases: ending (an ending, tapped through to its result panel: the one of the item given, or of no
// item), town (the exploration scene with every window opened in turn), title (the title with the
// gallery).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "data/save_keys.h"
#include "session.h"

namespace {

long peakKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string which = argc > 1 ? argv[1] : "";
    if (argc != 3 && !(argc == 4 && which == "ending")) {
        std::cerr << "usage: memory_bench ending|town|title WxH [ITEM_...]\n";
        return 2;
    }
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
    Session s(w, h);
    s.drawEveryFrame = true;
    long start = 0;
    double played = 0;
    auto first = [&](const std::string& scene) {
        s.app.loadScene(scene);
        s.frame();
        start = peakKb();
    };
    if (which == "ending") {
        std::string item = argc == 4 ? argv[3] : SaveKeys::DEF_HAVING_ITEM;
        s.platform.store().setString(SaveKeys::DATA_HAVING_ITEM, item);
        which += ":" + item;
        first("EndingScene");
        played = s.playEnding(400);
        s.wait(5);
    } else if (which == "town") {
        first("GameScene");
        s.wait(4.1);
        for (const char* open : {"MAP", "HUMAN1", "HUMAN2", "HUMAN3", "ITEM", "MENU", "HINT"}) {
            if (!s.press(open)) continue;
            s.wait(2);
            // Close whatever opened, by any of its ways out.
            for (int i = 0; i < 40; ++i) {
                bool any = false;
                for (const char* close : {"MESS_NEXT", "MAP_CLOSE", "ITEM_CLOSE", "MENU_CLOSE", "HINT_CLOSE", "HINT_NO",
                                          "ITEMGET_NO", "CONFIRM_CANCEL"})
                    if (!s.app.tapsGuarded() && s.app.press(close)) any = true;
                s.wait(0.5);
                if (!any) break;
            }
        }
        for (int town : {4, 3, 5})  // and a move to another town, with its day change
            if (s.press("MAP") && s.press("place:" + std::to_string(town)) && s.press("MAP_MOVE")) {
                s.press("CONFIRM_OK");
                s.wait(6);
            }
        played = s.app.now();
    } else if (which == "title") {
        first("TitleScene");
        s.wait(1);
        for (int i = 0; i < 3; ++i) {
            s.press("ENDING");
            s.wait(3);
            s.press("ENDING_CLOSE");
            s.wait(2);
        }
        played = s.app.now();
    } else {
        std::cerr << "memory_bench: unknown case " << which << "\n";
        return 2;
    }
    std::cout << "{\"case\":\"" << which << "\",\"size\":\"" << argv[2] << "\",\"start_kb\":" << start
              << ",\"end_kb\":" << peakKb() << ",\"seconds\":" << played
              << ",\"pictures_made\":" << s.renderer.pictureCache().insertions() << "}\n";
    return 0;
}
