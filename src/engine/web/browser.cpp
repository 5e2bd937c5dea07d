/*
 * Joins the C++ side to the page: each EM_JS block is a JavaScript function callable from C++, and
 * the functions in the namespace wrap them, turning strings into C pointers and ints into bools.
 * Text is read out of the program's memory with UTF8ToString during the call. Ads and failed
 * shares answer later, through Module.ccall into exported C functions. The hoshi functions and
 * hoshiStore on Module come from the page and must be there before the wrappers that use them are
 * called.
 */
#include "engine/web/browser.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(int, hoshi_js_page_flag, (const char* name), {
    return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0;
});

// The page found out while the game's files came (page/hoshifuru.js); asked again only where it did not.
EM_JS(int, hoshi_js_has_webgl, (), {
    if (Module.hoshiWebGL !== undefined) return Module.hoshiWebGL ? 1 : 0;
    return document.createElement('canvas').getContext('webgl') ? 1 : 0;
});

// `out` is a byte address and HEAPF64 is indexed in doubles, hence the shift by 3: address 4096 is
// index 512. The caller must give room for four doubles. Without the probe element, or where a
// padding does not parse, the inset is 0.
EM_JS(void, hoshi_js_safe_area, (double* out), {
    var probe = document.getElementById('safe-area');
    var s = probe ? getComputedStyle(probe) : null;
    var px = function (v) { return s ? (parseFloat(s[v]) || 0) : 0; };
    HEAPF64[(out >> 3) + 0] = px('paddingTop');
    HEAPF64[(out >> 3) + 1] = px('paddingRight');
    HEAPF64[(out >> 3) + 2] = px('paddingBottom');
    HEAPF64[(out >> 3) + 3] = px('paddingLeft');
});

// The string is allocated on the program's heap, and the caller must free it.
EM_JS(char*, hoshi_js_page_address, (), {
    return stringToNewUTF8(location.origin + location.pathname);
});

// onLine tells only that the device has some network, not that a server can be reached.
EM_JS(int, hoshi_js_online, (), {
    return navigator.onLine ? 1 : 0;
});

// Returns 1 as soon as the share has been asked for; how it ends is known only later, in the
// promise. An empty link is left out of the data.
EM_JS(int, hoshi_js_share, (const char* text, const char* link, const char* image), {
    if (!navigator.share) return 0;
    var data = { text: UTF8ToString(text) };
    var url = UTF8ToString(link);
    if (url) data.url = url;
    try {
        var bytes = FS.readFile(UTF8ToString(image));
        var file = new File([bytes], 'icon.png', { type: 'image/png' });
        if (navigator.canShare && navigator.canShare({ files: [file] })) data.files = [file];
    } catch (e) {
        // No picture: the text goes alone.
    }
    navigator.share(data).catch(function (err) {
        // The player closing the sheet is no failure; anything else falls back to the clipboard.
        if (err && err.name === 'AbortError') return;
        Module.ccall('hoshi_share_failed', null, ['string', 'string'], [data.text, url]);
    });
    return 1;
});

// The text is copied into a JavaScript string first, because byCommand may run after this call has
// returned, when the C string may be gone.
EM_JS(void, hoshi_js_copy, (const char* text), {
    var t = UTF8ToString(text);
    var byCommand = function () {
        // The copy command takes the selection, so the text has to sit in an element of the
        // document for a moment; fixed and transparent, it neither shifts the page nor shows.
        var area = document.createElement('textarea');
        area.value = t;
        area.style.position = 'fixed';
        area.style.opacity = '0';
        document.body.appendChild(area);
        area.select();
        try { document.execCommand('copy'); } catch (e) {}
        area.remove();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(t).catch(byCommand);
    else byCommand();
});

EM_JS(void, hoshi_js_open, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
});

EM_JS(int, hoshi_js_ad_ready, (), {
    return typeof window.adBreak === 'function' ? 1 : 0;
});

// Answers: 0 offered, 1 unavailable, 2 rewarded, 3 closed (AdNetwork::Answer's order).
EM_JS(void, hoshi_js_ad_request, (), {
    var answer = function (a) { Module.ccall('hoshi_ad_answer', null, ['number'], [a]); };
    var brk = { offered: false, shown: false };
    Module.hoshiAdBreak = brk;
    window.adBreak({
        type: 'reward',
        name: 'hint',
        beforeAd: function () { Module.hoshiAdPlaying = true; },
        afterAd: function () { Module.hoshiAdPlaying = false; },
        beforeReward: function (showAdFn) {
            brk.offered = true;
            // Kept for hoshi_js_ad_show, since the video plays only when this function is called.
            // A video watched to its end answers 0, 2, 3; one closed early 0, 3; a break with
            // nothing to play just 1.
            brk.showAdFn = showAdFn;
            answer(0);
        },
        adDismissed: function () {},
        adViewed: function () { answer(2); },
        adBreakDone: function () {
            // A break that never played is no video; one that played is over, watched or not.
            answer(brk.shown ? 3 : 1);
        },
    });
});

// Plays the video offered last, once. `shown` is set before the video starts, so that adBreakDone
// reports 3 for it and a second call cannot play it again.
EM_JS(void, hoshi_js_ad_show, (), {
    var brk = Module.hoshiAdBreak;
    if (!brk || !brk.showAdFn || brk.shown) {
        // With no video to play, the caller still gets its closing answer and is not left waiting.
        Module.ccall('hoshi_ad_answer', null, ['number'], [3]);
        return;
    }
    brk.shown = true;
    brk.showAdFn();
});

EM_JS(void, hoshi_js_save_data, (), {
    Module.hoshiSaveData();
});

EM_JS(int, hoshi_js_store_writer, (), {
    return Module.hoshiStore.writer ? 1 : 0;
});

EM_JS(void, hoshi_js_store_send, (const char* message), {
    Module.hoshiStore.send(UTF8ToString(message));
});

EM_JS(void, hoshi_js_keep_storage, (), {
    Module.hoshiKeepStorage();
});

EM_JS(void, hoshi_js_ready, (), {
    Module.hoshiReady();
});

EM_JS(void, hoshi_js_first_frame, (), {
    Module.hoshiFirstFrame();
});

EM_JS(void, hoshi_js_soon, (), {
    Module.hoshiSoon();
});

EM_JS(void, hoshi_js_title_left, (), {
    Module.hoshiWantSounds();
});
// clang-format on

namespace browser {

bool pageFlag(const char* name) { return hoshi_js_page_flag(name) != 0; }
bool hasWebGL() { return hoshi_js_has_webgl() != 0; }

Insets safeAreaInsets() {
    // The order is the one hoshi_js_safe_area writes and Insets declares: top, right, bottom,
    // left.
    double v[4] = {0, 0, 0, 0};
    hoshi_js_safe_area(v);
    return {v[0], v[1], v[2], v[3]};
}

bool online() { return hoshi_js_online() != 0; }

std::string pageAddress() {
    char* a = hoshi_js_page_address();
    std::string out = a;
    // Freed only after `out` has taken its own copy.
    free(a);
    return out;
}

bool share(const std::string& text, const std::string& link, const std::string& imagePath) {
    return hoshi_js_share(text.c_str(), link.c_str(), imagePath.c_str()) != 0;
}

void copyToClipboard(const std::string& text) { hoshi_js_copy(text.c_str()); }
void openInNewTab(const std::string& url) { hoshi_js_open(url.c_str()); }
bool adPlacementReady() { return hoshi_js_ad_ready() != 0; }
void requestRewardedAd() { hoshi_js_ad_request(); }
void showRewardedAd() { hoshi_js_ad_show(); }
void saveDataFolder() { hoshi_js_save_data(); }
bool storeWriter() { return hoshi_js_store_writer() != 0; }
void sendToStoreWriter(const std::string& message) { hoshi_js_store_send(message.c_str()); }
void keepStorage() { hoshi_js_keep_storage(); }
void gameReady() { hoshi_js_ready(); }
void firstFrameShown() { hoshi_js_first_frame(); }
void soon() { hoshi_js_soon(); }
void titleLeft() { hoshi_js_title_left(); }

}  // namespace browser
