// The alien's stage: the ship light, the alien coming down and going back up, and the effects of the
// script's command pages (the alien's pictures and sounds, the flapping fish, the crying, the attack,
// the photos, the drawn-on hair).
#pragma once
#include <string>
#include <vector>

#include "engine/routine.h"
#include "scenes/ending/ending_part.h"

class EndingStage : public EndingPart {
public:
    explicit EndingStage(EndingMgr& e) : EndingPart(e) {}

    // At scene start: the alien waits above its landing spot, the light is out.
    void reset();
    Routine grayAnime();                    // the arrival, which leads into the talk
    Routine alienBackAnime(bool isLast);    // the departure; the last one opens the result panel
    // A command page: true when `body` was one of the command words and its effect has started.
    bool runCommandPage(const std::string& body);
    // A text page comes up: where the talk turns, the alien's face turns with it.
    void showTextPage(int messageIndex);
    // The talk is over: the alien leaves the stage to the result panel.
    void clearStage();

    BOUND_NODE(grayMainObj);
    BOUND_NODE(grayImg);
    BOUND_NODE(grayPhotoImg);
    BOUND_NODE(grayAttackImg);
    BOUND_NODE(lightImg);
    const std::vector<std::string> lightSps = pictures("lightSps", 10, 64);  // 0 closed, 1-5 opening, 6-9 closing
    const std::vector<std::string> grayPhotoSps = pictures("grayPhotoSps", 3, 3);
    const std::vector<std::string> grayAttackSps = pictures("grayAttackSps", 1, 64);  // the flash, frame by frame
    const std::string gFlowerSp = picture("gFlowerSp"), gFish1Sp = picture("gFish1Sp"), gFish2Sp = picture("gFish2Sp"),
                      gLetterSp = picture("gLetterSp"), gAngrySp = picture("gAngrySp"), gTear1Sp = picture("gTear1Sp"),
                      gTear2Sp = picture("gTear2Sp"), gAttackSp = picture("gAttackSp"), gHeadSp = picture("gHeadSp"),
                      gStandSp = picture("gStandSp");
    float grayHeight = 0;     // set by the scene's screen fitting
    int itemAnimeStatus = 0;  // 1 once a departure has put the ship light out

private:
    Routine openLight();
    Routine closeLight();
    Routine grayAttackAnime();
    Routine grayItemAnime();
    void soundEffect();
    void showAlien(const std::string& picture);
    void photoEffect(int photoIndex, float angle);
    void penEffect();
};
