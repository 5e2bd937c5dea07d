// The title scene's controller: the first screen of the game and the one every run returns to.
// TitleMgr keeps the title screen, the fade, the reset dialog, the links and the share, the banner;
// each window is a part of its own that binds its nodes by their names and answers its rows of the
// scene's action table. A field keeps the name the game's design gives it, now on the part that
// owns it (`eHintWindowObj` is `reveal.eHintWindowObj`).
//   title_mgr.cpp       scene start, per-frame update, the action table, links and share, the
//                       one-time copy of the share picture, the banner
//   gallery.cpp         TitleGallery and its rows (TitleRowMgr), the liar's wanted poster
//   reveal_window.cpp   RevealWindow: the rewarded video and the reveal of a row
//   the rules window    services/rules_window.h, shared with the exploration scene
// Scene file: assets/scenes/title.json. A missing node or setting stops the load with an error naming
// the file and the name.
#pragma once
#include <string>

#include "engine/ads.h"
#include "engine/app.h"
#include "engine/controller.h"
#include "scenes/title/gallery.h"
#include "scenes/title/reveal_window.h"
#include "services/rules_window.h"
#include "services/sound_mgr.h"

class TitleMgr final : public SceneController, public BoundNodes {
public:
    static constexpr int ROW_COUNT = TitleGallery::ROW_COUNT;

    explicit TitleMgr(SceneContext& ctx);
    ~TitleMgr() override;
    // The tap actions the scene file may use: the rows of the scene's action table.
    static bool acceptsAction(const std::string& action);
    static const TitleActions& actions();

    void start() override;
    void update() override;
    void relayout() override { setDisplay(); }
    void pushAction(const std::string& action) override;
    // Runs a tap action as if its button was tapped (an unknown one does nothing).
    void pushBtn(const std::string& btnName) { pushAction(btnName); }
    // A gallery row's reveal button.
    void pushRowBtn(int index) { reveal.pushRowBtn(index); }
    // A text setting, empty when it is missing or not a text.
    std::string setting(const char* key) const;

    SceneContext& ctx;
    Scene& scene;
    SoundMgr soundMgr;
    BOUND_NODE(mainObj);
    BOUND_NODE(mainBgImg);
    BOUND_NODE(titleLogoObj);
    BOUND_NODE(footerObj);
    BOUND_NODE(fadeImg);
    BOUND_NODE(adImg);
    BOUND_NODE(rtFadeImg);
    BOUND_NODE(rtHowtoBackImg);
    BOUND_NODE(rtLeftBarImg);
    BOUND_NODE(rtRightBarImg);
    BOUND_NODE(rtUpBarImg);
    BOUND_NODE(rtDownBarImg);
    // The reset asks first: one stray tap must not wipe every ending.
    BOUND_NODE(winInitObj);
    AdRequest request;  // built at start, for the banner and every rewarded-video load
    Vec2 canvasSize;
    float galleryGap = 0;  // how far the gallery's rows are spread (screen_layout.h)

    // --- The windows ---
    TitleGallery gallery{*this};
    RevealWindow reveal{*this};
    RulesWindow rules{scene};

private:
    static TitleActions::Rows ownRows();  // START, HOWTO, HOWTO_NEXT, the links, test, the reset
    void setDisplay();
    void setupAds();
    void startRun();
    Routine LoadPng();
    Routine Share();
};
