// The alien's stage (see ending_stage.h).
//
//   arrival and departure     reset, grayAnime, alienBackAnime
//   command pages             runCommandPage and its ordered table of command words
//   command-page effects      soundEffect, photoEffect, penEffect, grayAttackAnime, grayItemAnime
#include "scenes/ending/ending_stage.h"

#include <functional>

#include "engine/node.h"
#include "scenes/ending/ending_mgr.h"

namespace {

constexpr float kLightFrameSeconds = 0.05f;

}  // namespace

// --- Arrival and departure ----------------------------------------------------------------------

void EndingStage::showAlien(const std::string& picture) { grayImg->picture = picture; }

void EndingStage::clearStage() { grayMainObj->shown = false; }

namespace {
// The ray gun's ending: the outburst that "ANGRY" starts ends with the alien's apology (page 16 of
// 26), and its friendly lines after it are said with a calm face, until its attack.
constexpr int kWeaponApologyPage = 15;
}  // namespace

void EndingStage::showTextPage(int messageIndex) {
    if (e.itemName == "ITEM_WEAPON" && messageIndex == kWeaponApologyPage) showAlien(gStandSp);
}

void EndingStage::reset() {
    grayImg->pos = {0, grayHeight};
    lightImg->shown = false;
    lightImg->picture = lightSps[0];
}

// The beam opens (frames 1 to 5) and closes (6 to 9, then the light goes out), a frame every 0.05 s.
Routine EndingStage::openLight() {
    lightImg->shown = true;
    for (size_t f = 1; f <= 5; ++f) {
        co_await wait(kLightFrameSeconds);
        lightImg->picture = lightSps[f];
    }
}

Routine EndingStage::closeLight() {
    for (size_t f = 6; f <= 9; ++f) {
        co_await wait(kLightFrameSeconds);
        lightImg->picture = lightSps[f];
    }
    co_await wait(kLightFrameSeconds);
    lightImg->shown = false;
}

Routine EndingStage::grayAnime() {
    co_await wait(0.5);
    e.soundMgr.playSE(SoundMgr::END_GRAY_SHIP);
    co_await wait(0.5);

    co_await openLight();
    // The alien rides the beam down at a steady 100 units per 0.3 s, whatever the screen height.
    const float descent = grayHeight / 100.0f * 0.3f;
    e.scene.tweens.killTweensOf(grayImg);
    e.scene.tweens.move(grayImg, {grayImg->pos.x, 0}, descent, Ease::Linear);
    co_await wait(descent + 0.5);

    co_await closeLight();

    co_await wait(0.5);
    e.scene.tweens.color(e.speech.serifBgImg, Colors::White, 1.0f);
    co_await wait(1.0);
    e.pushBtn("NEXT_NB");
}

Routine EndingStage::alienBackAnime(bool isLast) {
    co_await wait(0.5);
    e.soundMgr.playSE(SoundMgr::END_GRAY_SHIP);
    co_await openLight();  // shown first with the frame it last had
    e.soundMgr.playSE(SoundMgr::END_GRAY_SHIP);
    const float ascent = grayHeight / 100.0f * 0.3f;
    e.scene.tweens.killTweensOf(grayImg);
    e.scene.tweens.move(grayImg, {grayImg->pos.x, grayHeight}, ascent, Ease::Linear);
    co_await wait(ascent + 0.5);

    co_await closeLight();
    itemAnimeStatus = 1;

    co_await wait(1.0);
    if (isLast) e.scene.routines.start(e.result.lastAnime());
}

// --- Command pages ------------------------------------------------------------------------------

// The command words in the order they are tested; true when `body` was one and its effect has started.
bool EndingStage::runCommandPage(const std::string& body) {
    struct PageCommand {
        const char* word;
        std::function<void(EndingStage&)> run;
    };
    static const std::vector<PageCommand> commands{
        {"SOUND", [](EndingStage& s) { s.soundEffect(); }},
        {"FLOWER",
         [](EndingStage& s) {
             s.e.soundMgr.playSE(SoundMgr::END_FLOWER);
             s.showAlien(s.gFlowerSp);
         }},
        {"FISH",
         [](EndingStage& s) {
             s.e.soundMgr.playSE(SoundMgr::END_FISH_ENGINE);
             s.showAlien(s.gFish1Sp);
             s.e.scene.routines.start(s.grayItemAnime());
         }},
        {"LETTER",
         [](EndingStage& s) {
             s.showAlien(s.gLetterSp);
             s.e.soundMgr.playSE(SoundMgr::END_LETTER);
         }},
        {"TEAR",
         [](EndingStage& s) {
             s.showAlien(s.gTear1Sp);
             s.e.scene.routines.start(s.grayItemAnime());
         }},
        {"ANGRY", [](EndingStage& s) { s.showAlien(s.gAngrySp); }},
        {"ATTACK", [](EndingStage& s) { s.e.scene.routines.start(s.grayAttackAnime()); }},
    };
    for (const PageCommand& c : commands) {
        if (body == c.word) {
            c.run(*this);
            return true;
        }
    }
    // The photos belong to the unlocked phone's ending alone, the felt pen to every other one; in the
    // wrong ending the word is an ordinary line.
    if (e.itemName == "ITEM_PHONE_UNLOCK") {
        grayPhotoImg->shown = false;
        static const struct {
            const char* word;
            float angle;
        } photos[] = {{"PHOTO1", 20}, {"PHOTO2", -25}, {"PHOTO3", 0}};
        for (int i = 0; i < 3; ++i) {
            if (body == photos[i].word) {
                photoEffect(i, photos[i].angle);
                return true;
            }
        }
        return false;
    }
    if (body == "MIRROR") {
        penEffect();
        return true;
    }
    return false;
}

// --- Command-page effects -----------------------------------------------------------------------

void EndingStage::soundEffect() {
    // The failing phone and the coins come a moment after the alien has reacted to the item.
    auto later = [this](int index) {
        e.scene.tweens.sequence()->appendInterval(0.7f).appendCallback([this, index] { e.soundMgr.playSE(index); });
    };
    if (e.itemName == "ITEM_MONEY") later(SoundMgr::END_MONEY);
    else if (e.itemName == "ITEM_PHONE_LOCK") later(SoundMgr::END_PHONE_FAIL);
    else if (e.itemName == "ITEM_WEAPON") e.soundMgr.playSE(SoundMgr::END_WEAPON);
    else if (e.itemName == "ITEM_MIRROR") e.soundMgr.playSE(SoundMgr::END_MIRROR_OPEN);
}

void EndingStage::photoEffect(int photoIndex, float angle) {
    grayPhotoImg->picture = grayPhotoSps[static_cast<size_t>(photoIndex)];
    grayPhotoImg->rotation = angle;
    grayPhotoImg->scale = {0.2f, 0.2f};
    // A new photo replaces whatever the last one was still doing.
    e.scene.tweens.killTweensOf(grayPhotoImg);
    e.scene.tweens.sequence()
        ->appendInterval(1.0f)
        .appendCallback([this] {
            e.soundMgr.playSE(SoundMgr::END_PHONE_CAMERA);
            grayPhotoImg->shown = true;
        })
        .append(Tweener::scale(grayPhotoImg, {0.4f, 0.4f}, 0.3f));
}

void EndingStage::penEffect() {
    e.soundMgr.playSE(SoundMgr::END_MIRROR_PEN);
    showAlien(gHeadSp);
}

Routine EndingStage::grayAttackAnime() {
    co_await wait(1.0);
    showAlien(gAttackSp);
    grayAttackImg->shown = true;
    e.soundMgr.playSE(SoundMgr::END_ATTACK);
    for (const std::string& frame : grayAttackSps) {
        grayAttackImg->picture = frame;
        co_await wait(0.05);
    }
    grayAttackImg->shown = false;
}

// Chosen by the held item, not by the page that started it.
Routine EndingStage::grayItemAnime() {
    if (e.itemName == "ITEM_FISH") {
        // One flap every 1.9 s, until a departure has put the ship light out.
        do {
            co_await wait(1.5);
            showAlien(gFish2Sp);
            co_await wait(0.2);
            showAlien(gFish1Sp);
            // Once the melody has begun the fish flaps on in silence.
            if (!e.result.isShown()) e.soundMgr.playSE(SoundMgr::END_FISH_HANE);
            co_await wait(0.1);
            showAlien(gFish2Sp);
            co_await wait(0.1);
            showAlien(gFish1Sp);
        } while (itemAnimeStatus == 0);
    } else if (e.itemName == "ITEM_LETTER") {
        // The tears never stop: they go on through the departure until the scene is left.
        while (true) {
            co_await wait(0.5);
            showAlien(gTear2Sp);
            co_await wait(0.5);
            showAlien(gTear1Sp);
        }
    }
}
