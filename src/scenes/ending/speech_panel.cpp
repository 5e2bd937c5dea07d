// The talk with the alien (see speech_panel.h).
//
//   advancing       messageNext; the command pages are the stage's (ending_stage.cpp)
//   showing a page  messageAnime, skipMessage
#include "scenes/ending/speech_panel.h"

#include <string>
#include <vector>

#include "data/const.h"
#include "data/message_const.h"
#include "data/text_speed.h"
#include "engine/node.h"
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

EndingActions::Rows SpeechPanel::rows() {
    return {
        EndingActions::on("NEXT", [](EndingMgr& e) { e.speech.messageNext(true); }),
        EndingActions::on("NEXT_NB", [](EndingMgr& e) { e.speech.messageNext(false); }),
        EndingActions::on("SKIP", [](EndingMgr& e) { e.speech.skipMessage(); }),
    };
}

void SpeechPanel::reset(const std::string& itemName, int speed) {
    textSpeed = speed;
    serifBgImg->color = clWa;
    serifNameText->text = "";
    serifMessageText->text = "";
    serifSkipBtnObj->shown = false;
    serifNextBtnObj->shown = false;
    itemImg->picture = e.itemSps[static_cast<size_t>(Const::retItemIndex(itemName))];
    messageArray = MessageConst::retEndingMessage(itemName);
}

void SpeechPanel::closePanel() {
    serifBgImg->shown = false;
    serifNextBtnObj->shown = false;
    itemFrameImg->shown = false;
}

void SpeechPanel::messageNext(bool withClick) {
    const int count = static_cast<int>(messageArray.size());
    // The talk is over: the next button is gone and nothing advances any more.
    if (messageIndex >= count) return;
    ++messageIndex;
    if (messageIndex == count) {
        // A script without an "END" page: the alien leaves, then the result panel opens.
        closePanel();
        e.scene.routines.start(e.stage.alienBackAnime(true));
        return;
    }

    messInfo = cutPage(messageArray[static_cast<size_t>(messageIndex)], del2[0]);
    const std::string body = messInfo[1];
    if (body == "BACK") {
        // The alien sets off while the talk goes on with the following page in the same press.
        e.scene.routines.start(e.stage.alienBackAnime(false));
        messageNext(withClick);
        return;
    }
    if (body == "END") {
        closePanel();
        e.stage.clearStage();
        e.scene.routines.start(e.result.lastAnime());
        return;
    }
    if (e.stage.runCommandPage(body)) {
        // A command page is never shown: the following page comes up in the same press, with one click.
        messageNext(false);
        if (withClick) e.soundMgr.playSE(SoundMgr::END_MESSAGE);
        return;
    }

    if (withClick) e.soundMgr.playSE(SoundMgr::END_MESSAGE);
    e.stage.showTextPage(messageIndex);
    isSkip = false;
    serifSkipBtnObj->shown = false;
    serifNextBtnObj->shown = false;
    serifMessageText->text = "";
    serifMessageText->wholeText = "";
    ++pageSerial;
    e.scene.routines.start(messageAnime());
}

// --- Showing a page -----------------------------------------------------------------------------

Routine SpeechPanel::messageAnime() {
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
        e.scene.tweens.killTweensOf(serifMessageText);
        e.scene.tweens.color(serifMessageText, Colors::White, 0.5f);
        co_await wait(0.5);
        if (page != pageSerial) co_return;
        serifNextBtnObj->shown = true;
        co_return;
    }

    const double scale = TextSpeed::typingScale(textSpeed);
    if (scale <= 0) {
        // 「一瞬」: the line comes up whole when the pause is over.
        serifMessageText->text = body;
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
        co_await wait((units[pos] == u'\n' ? 0.3 : MESSAGE_SPEED) * scale);
    }
}

void SpeechPanel::skipMessage() {
    isSkip = true;
    serifMessageText->text = messInfo[1];
    serifSkipBtnObj->shown = false;
    serifNextBtnObj->shown = true;
}
