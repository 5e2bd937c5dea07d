// The ending scene's controller: the alien lands, talks with the player about the held item, leaves
// where its script says so, and the result panel shows the ending reached. EndingMgr keeps the held
// item, the fade and the scene's start; each part binds its own nodes by their names and answers its
// rows of the scene's action table. A field keeps the name the game's design gives it, now on the
// part that owns it (`grayHeight` is `stage.grayHeight`, `messageIndex` is `speech.messageIndex`).
//   ending_mgr.cpp     scene start, the action table, back to the title, the checked pictures
//   ending_stage.cpp   EndingStage: arrival, departure, the effects of the command pages
//   speech_panel.cpp   SpeechPanel: page advance, page display
//   result_panel.cpp   ResultPanel: the clear record, the result panel, its links and the share
// Scene file: assets/scenes/ending.json. A missing node or setting stops the load with an error naming
// the file and the name.
#pragma once
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/controller.h"
#include "scenes/ending/ending_stage.h"
#include "scenes/ending/result_panel.h"
#include "scenes/ending/speech_panel.h"
#include "services/sound_mgr.h"

class EndingMgr final : public SceneController, public BoundNodes {
public:
    explicit EndingMgr(SceneContext& ctx);
    ~EndingMgr() override;
    // The tap actions the scene file may use: the rows of the scene's action table.
    static bool acceptsAction(const std::string& action);
    static const EndingActions& actions();

    void start() override;
    void update() override;
    void relayout() override { setDisplay(); }
    void pushAction(const std::string& action) override { actions().run(*this, action); }
    // Runs a tap action as if its button was tapped (an unknown one does nothing).
    void pushBtn(const std::string& btnName) { pushAction(btnName); }
    // The developer sound test: plays testIndex at testVol even with sound off.
    void test() { soundMgr.playSE(testIndex, testVol); }
    // Back to the title after a 1 s fade.
    void backToTitle();

    SceneContext& ctx;
    Scene& scene;
    SoundMgr soundMgr;
    std::string itemName;  // the held item, read at start
    const std::vector<std::string> itemSps;  // 9, by item index: the held item in the talk and the result
    BOUND_NODE(fadeImg);
    BOUND_NODE(rtFadeImg);
    BOUND_NODE(rtLeftBarImg);
    BOUND_NODE(rtRightBarImg);
    BOUND_NODE(rtUpBarImg);
    BOUND_NODE(rtDownBarImg);
    Vec2 canvasSize;
    int testIndex = 0;
    float testVol = 1;

    // --- The parts ---
    EndingStage stage{*this};
    SpeechPanel speech{*this};
    ResultPanel result{*this};

private:
    void setDisplay();
};
