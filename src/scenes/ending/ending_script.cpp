// The talk with the alien: each "next" moves to the following page of the held item's script. A page
// whose body is a command word starts its effect and the talk moves straight on; any other page is
// shown, the alien's lines typed out character by character, everyone else's faded in.
//
//   advancing       messageNext and its ordered table of command pages
//   showing a page  messageAnime, skipMessage
#include <functional>
#include <string>
#include <vector>

#include "engine/text_layout.h"
#include "scenes/ending/ending_mgr.h"

namespace {

constexpr int kAlien = 0, kPlayer = 1, kNarrator = 2;

// Cuts a page once at the separator: speaker digit and body. A page without one is all body.
std::vector<std::string> cutPage(const std::string& page, const std::string& sep) {
    size_t at = page.find(sep);
    if (at == std::string::npos) return {"", page};
    return {page.substr(0, at), page.substr(at + sep.size())};
}

// A speaker digit that is not a number reads as -1: the speaker label stays as it was.
int speakerOf(const std::string& digit) {
    if (digit.empty()) return -1;
    int v = 0;
    for (char c : digit) {
        if (c < '0' || c > '9' || v > 1000) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The alien types one UTF-16 unit at a time, as the lines were timed.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    for (char32_t cp : decodeUtf8(s)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Back to UTF-8; a high surrogate still waiting for its partner is left out until it arrives.
std::string toUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00) {
            if (i + 1 >= s.size()) break;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        }
        out += encodeUtf8(cp);
    }
    return out;
}

}  // namespace

// --- Advancing ----------------------------------------------------------------------------------

void EndingMgr::messageNext(bool withClick) {
    const int count = static_cast<int>(messageArray.size());
    // The talk is over: the next button is gone and nothing advances any more.
    if (messageIndex >= count) return;
    ++messageIndex;
    if (messageIndex == count) {
        // A script without an "END" page: the alien leaves, then the result panel opens.
        serifBgImg->shown = false;
        serifNextBtnObj->shown = false;
        itemFrameImg->shown = false;
        scene.routines.start(alienBackAnime(true));
        return;
    }

    messInfo = cutPage(messageArray[static_cast<size_t>(messageIndex)], del2[0]);
    const std::string body = messInfo[1];
    if (body == "BACK") {
        // The alien sets off while the talk goes on with the following page in the same press.
        scene.routines.start(alienBackAnime(false));
        messageNext(withClick);
        return;
    }
    if (body == "END") {
        serifBgImg->shown = false;
        serifNextBtnObj->shown = false;
        itemFrameImg->shown = false;
        grayMainObj->shown = false;
        scene.routines.start(lastAnime());
        return;
    }
    if (runCommandPage(body)) {
        // A command page is never shown: the following page comes up in the same press, with one click.
        messageNext(false);
        if (withClick) soundMgr.playSE(SoundMgr::END_MESSAGE);
        return;
    }

    if (withClick) soundMgr.playSE(SoundMgr::END_MESSAGE);
    isSkip = false;
    serifSkipBtnObj->shown = false;
    serifNextBtnObj->shown = false;
    serifMessageText->text = "";
    serifMessageText->wholeText = "";
    ++pageSerial;
    scene.routines.start(messageAnime());
}

// The command words in the order they are tested; true when `body` was one and its effect has started.
bool EndingMgr::runCommandPage(const std::string& body) {
    struct PageCommand {
        const char* word;
        std::function<void(EndingMgr&)> run;
    };
    static const std::vector<PageCommand> commands{
        {"SOUND", [](EndingMgr& m) { m.soundEffect(); }},
        {"FLOWER",
         [](EndingMgr& m) {
             m.soundMgr.playSE(SoundMgr::END_FLOWER);
             m.showAlien(m.gFlowerSp);
         }},
        {"FISH",
         [](EndingMgr& m) {
             m.soundMgr.playSE(SoundMgr::END_FISH_ENGINE);
             m.showAlien(m.gFish1Sp);
             m.scene.routines.start(m.grayItemAnime());
         }},
        {"LETTER",
         [](EndingMgr& m) {
             m.showAlien(m.gLetterSp);
             m.soundMgr.playSE(SoundMgr::END_LETTER);
         }},
        {"TEAR",
         [](EndingMgr& m) {
             m.showAlien(m.gTear1Sp);
             m.scene.routines.start(m.grayItemAnime());
         }},
        {"ANGRY", [](EndingMgr& m) { m.showAlien(m.gAngrySp); }},
        {"ATTACK", [](EndingMgr& m) { m.scene.routines.start(m.grayAttackAnime()); }},
    };
    for (const PageCommand& c : commands) {
        if (body == c.word) {
            c.run(*this);
            return true;
        }
    }
    // The photos belong to the unlocked phone's ending alone, the felt pen to every other one; in the
    // wrong ending the word is an ordinary line.
    if (itemName == "ITEM_PHONE_UNLOCK") {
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

// --- Showing a page -----------------------------------------------------------------------------

Routine EndingMgr::messageAnime() {
    const int page = pageSerial;
    const std::string body = messInfo[1];
    const int speaker = speakerOf(messInfo[0]);
    if (speaker == kAlien) serifNameText->text = "【 宇宙人 】";
    else if (speaker == kPlayer) serifNameText->text = "【 あなた 】";
    else if (speaker == kNarrator) serifNameText->text = "";

    co_await wait(1.0);
    if (page != pageSerial) co_return;

    if (speaker != kAlien) {
        serifMessageText->color = clWa;
        serifMessageText->text = body;
        scene.tweens.killTweensOf(serifMessageText);
        scene.tweens.color(serifMessageText, Colors::White, 0.5f);
        co_await wait(0.5);
        if (page != pageSerial) co_return;
        serifNextBtnObj->shown = true;
        co_return;
    }

    serifSkipBtnObj->shown = true;
    // The whole line is laid out once; typing only reveals it.
    serifMessageText->wholeText = body;
    const std::u16string units = toUtf16(body);
    std::u16string shown;
    for (size_t pos = 0;; ++pos) {
        // Skipped, or the player has already moved on: this page's routine leaves the widgets alone.
        // (Tested first, so a skip and a quick "next" during the last wait leave the new page be.)
        if (isSkip || page != pageSerial) co_return;
        if (pos >= units.size()) {
            serifSkipBtnObj->shown = false;
            serifNextBtnObj->shown = true;
            co_return;
        }
        shown += units[pos];
        serifMessageText->text = toUtf8(shown);
        co_await wait(units[pos] == u'\n' ? 0.3 : MESSAGE_SPEED);
    }
}

void EndingMgr::skipMessage() {
    isSkip = true;
    serifMessageText->text = messInfo[1];
    serifSkipBtnObj->shown = false;
    serifNextBtnObj->shown = true;
}
