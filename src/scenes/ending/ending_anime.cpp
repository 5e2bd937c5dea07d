// Everything that moves in the ending: the ship light, the alien coming down and going back up, the
// speech box fading in, the result panel, and the effects of the command pages (the alien's pictures
// and sounds, the flapping fish, the crying, the attack, the photos, the drawn-on hair).
//
//   arrival and departure     grayAnime, alienBackAnime
//   result panel              lastAnime
//   command-page effects      soundEffect, photoEffect, penEffect, grayAttackAnime, grayItemAnime
#include "scenes/ending/ending_mgr.h"

namespace {

constexpr float kLightFrameSeconds = 0.05f;

}  // namespace

// --- Arrival and departure ----------------------------------------------------------------------

Routine EndingMgr::grayAnime() {
    co_await wait(0.5);
    soundMgr.playSE(SoundMgr::END_GRAY_SHIP);
    co_await wait(0.5);

    lightImg->shown = true;
    for (size_t f = 1; f <= 5; ++f) {
        co_await wait(kLightFrameSeconds);
        lightImg->picture = lightSps[f];
    }
    // The alien rides the beam down at a steady 100 units per 0.3 s, whatever the screen height.
    const float descent = grayHeight / 100.0f * 0.3f;
    scene.tweens.killTweensOf(grayImg);
    scene.tweens.move(grayImg, {grayImg->pos.x, 0}, descent, Ease::Linear);
    co_await wait(descent + 0.5);

    for (size_t f = 6; f <= 9; ++f) {
        co_await wait(kLightFrameSeconds);
        lightImg->picture = lightSps[f];
    }
    co_await wait(kLightFrameSeconds);
    lightImg->shown = false;

    co_await wait(0.5);
    scene.tweens.color(serifBgImg, Colors::White, 1.0f);
    co_await wait(1.0);
    pushBtn("NEXT_NB");
}

Routine EndingMgr::alienBackAnime(bool isLast) {
    co_await wait(0.5);
    soundMgr.playSE(SoundMgr::END_GRAY_SHIP);
    lightImg->shown = true;  // with the frame it last had
    for (size_t f = 1; f <= 5; ++f) {
        co_await wait(kLightFrameSeconds);
        lightImg->picture = lightSps[f];
    }
    soundMgr.playSE(SoundMgr::END_GRAY_SHIP);
    const float ascent = grayHeight / 100.0f * 0.3f;
    scene.tweens.killTweensOf(grayImg);
    scene.tweens.move(grayImg, {grayImg->pos.x, grayHeight}, ascent, Ease::Linear);
    co_await wait(ascent + 0.5);

    for (size_t f = 6; f <= 9; ++f) {
        co_await wait(kLightFrameSeconds);
        lightImg->picture = lightSps[f];
    }
    co_await wait(kLightFrameSeconds);
    lightImg->shown = false;
    itemAnimeStatus = 1;

    co_await wait(1.0);
    if (isLast) scene.routines.start(lastAnime());
}

// --- Result panel -------------------------------------------------------------------------------

Routine EndingMgr::lastAnime() {
    soundMgr.playSE(SoundMgr::END_BGM);
    lastObj->shown = true;
    co_await wait(1.0);
    scene.tweens.color(lClearTitleText, Colors::White, 1.0f);
    scene.tweens.color(lClearText, Colors::Red, 1.0f);
    scene.tweens.color(lClearRemainText, Colors::Red, 1.0f);
    co_await wait(1.5);
    lBtnObj->shown = true;
}

// --- Command-page effects -----------------------------------------------------------------------

void EndingMgr::soundEffect() {
    // The failing phone and the coins come a moment after the alien has reacted to the item.
    auto later = [this](int index) {
        scene.tweens.sequence()->appendInterval(0.7f).appendCallback([this, index] { soundMgr.playSE(index); });
    };
    if (itemName == "ITEM_MONEY") later(SoundMgr::END_MONEY);
    else if (itemName == "ITEM_PHONE_LOCK") later(SoundMgr::END_PHONE_FAIL);
    else if (itemName == "ITEM_WEAPON") soundMgr.playSE(SoundMgr::END_WEAPON);
    else if (itemName == "ITEM_MIRROR") soundMgr.playSE(SoundMgr::END_MIRROR_OPEN);
}

void EndingMgr::photoEffect(int photoIndex, float angle) {
    grayPhotoImg->picture = grayPhotoSps[static_cast<size_t>(photoIndex)];
    grayPhotoImg->rotation = angle;
    grayPhotoImg->scale = {0.2f, 0.2f};
    // A new photo replaces whatever the last one was still doing.
    scene.tweens.killTweensOf(grayPhotoImg);
    scene.tweens.sequence()
        ->appendInterval(1.0f)
        .appendCallback([this] {
            soundMgr.playSE(SoundMgr::END_PHONE_CAMERA);
            grayPhotoImg->shown = true;
        })
        .append(Tweener::scale(grayPhotoImg, {0.4f, 0.4f}, 0.3f));
}

void EndingMgr::penEffect() {
    soundMgr.playSE(SoundMgr::END_MIRROR_PEN);
    showAlien(gHeadSp);
}

Routine EndingMgr::grayAttackAnime() {
    co_await wait(1.0);
    showAlien(gAttackSp);
    grayAttackImg->shown = true;
    soundMgr.playSE(SoundMgr::END_ATTACK);
    for (const std::string& frame : grayAttackSps) {
        grayAttackImg->picture = frame;
        co_await wait(0.05);
    }
    grayAttackImg->shown = false;
}

// Chosen by the held item, not by the page that started it.
Routine EndingMgr::grayItemAnime() {
    if (itemName == "ITEM_FISH") {
        // One flap every 1.9 s, until a departure has put the ship light out.
        do {
            co_await wait(1.5);
            showAlien(gFish2Sp);
            co_await wait(0.2);
            showAlien(gFish1Sp);
            soundMgr.playSE(SoundMgr::END_FISH_HANE);
            co_await wait(0.1);
            showAlien(gFish2Sp);
            co_await wait(0.1);
            showAlien(gFish1Sp);
        } while (itemAnimeStatus == 0);
    } else if (itemName == "ITEM_LETTER") {
        // The tears never stop: they go on through the departure until the scene is left.
        while (true) {
            co_await wait(0.5);
            showAlien(gTear2Sp);
            co_await wait(0.5);
            showAlien(gTear1Sp);
        }
    }
}
