// What the game asks of the page it runs in: the page's address flags, the safe-area insets, the
// network, the share sheet, the clipboard, new tabs, saving the data folder to IndexedDB, the other
// tabs of the game, and the
// page-side notices (ready, first frame). The JavaScript lives in browser.cpp and page/hoshifuru.js.
#pragma once
#include <string>

namespace browser {

// Whether the page address has ?NAME (or &NAME) in its query.
bool pageFlag(const char* name);
// Whether the browser gives this page WebGL (it may not: a blocked GPU, a headless browser).
bool hasWebGL();

struct Insets {
    double top = 0, right = 0, bottom = 0, left = 0;  // CSS pixels
};
// The notch and home-bar insets of the viewport (CSS env(safe-area-inset-*)).
Insets safeAreaInsets();

bool online();
// The page's own address, without its query or fragment: what a share links to by default.
std::string pageAddress();
// The share sheet with the text, the link and the picture (a file in the data folder) where the
// browser has one; false when it has none. A share that fails later comes back through
// hoshi_share_failed (web_face.cpp).
bool share(const std::string& text, const std::string& link, const std::string& imagePath);
void copyToClipboard(const std::string& text);
void openInNewTab(const std::string& url);

// The ad placement API for HTML5 games, where whoever hosts the page has set it up (its script and
// publisher id in the page define adBreak). A rewarded break is asked for; its beforeReward offers the
// video, adViewed earns the reward, adBreakDone ends it: each comes back through hoshi_ad_answer
// (web_face.cpp) as an AdNetwork::Answer.
bool adPlacementReady();
void requestRewardedAd();
void showRewardedAd();

// Writes the data folder to IndexedDB soon (writes close together are saved together); only the tab
// that writes the saves does (page/hoshifuru.js).
void saveDataFolder();
// Whether this tab writes the saves, and a message of the save store to the tab that does.
bool storeWriter();
void sendToStoreWriter(const std::string& message);
// Asks the browser to keep the saves when it clears storage, and logs its answer.
void keepStorage();

// The game has loaded its first scene: window.hoshifuru.run() may start.
void gameReady();
// The first frame of the game is on the screen.
void firstFrameShown();
// Calls hoshi_make_ahead in a task of its own as soon as the page is free (no timer's delay).
void soon();
// The player has left the title (or the game started elsewhere): the sounds after the title's are
// wanted now.
void titleLeft();

}  // namespace browser
