// Platform services, one interface for every scene: the save store, URL opening, the share sheet,
// network reachability, the data folder, screenshots and the clock. Every call is logged as an event.
// The SDL face fills in the hooks for real effects; headless runs leave them empty and only log.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/events.h"
#include "engine/save_store.h"

// Whether a link names a page shipped with the game ("privacy.html") rather than an address with a
// scheme ("https:", "mailto:").
bool isShippedPage(const std::string& link);
// file:// followed by the absolute path, each byte that is not plain ASCII or '/' escaped.
std::string fileURL(const std::filesystem::path& file);

class Platform {
public:
    Platform(std::unique_ptr<SaveStore> store, std::filesystem::path dataDir, bool reachable)
        : store_(std::move(store)), dataDir_(std::move(dataDir)), reachable_(reachable) {}

    EventLog events;

    SaveStore& store() { return *store_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    bool reachable() const { return reachable_; }
    void setReachable(bool r) { reachable_ = r; }

    // A URL, or the name of a page shipped with the game (privacy.html), which each face opens its
    // own way: beside the page on the web, as a file of the game's data on the desktop.
    void openURL(const std::string& url);
    void share(const std::string& text, const std::string& link, const std::string& image);
    // Without a share sheet the text goes to the clipboard and a short notice says so.
    void shareByClipboard(const std::string& text, const std::string& link);
    // Saves the current frame as a PNG; false when it could not be written.
    // `forPlayer`: a picture to keep, written opaque.
    bool screenshot(const std::filesystem::path& file, bool forPlayer = false);

    // The web page's own address (empty elsewhere): what a share links to when no link is configured.
    const std::string& pageAddress() const { return pageAddress_; }
    void setPageAddress(std::string a) { pageAddress_ = std::move(a); }

    // Frame time of the running scene, seconds (virtual in headless runs).
    double now() const { return now_; }
    void setNow(double t) { now_ = t; }

    struct Hooks {
        std::function<bool(const std::string& url)> openURL;
        // A real share sheet (the browser's); false when there is none and the clipboard must do.
        std::function<bool(const std::string& text, const std::string& link, const std::string& image)> shareSheet;
        std::function<void(const std::string& text)> toClipboard;
        std::function<void(const std::string& notice)> showNotice;
        std::function<bool(const std::filesystem::path& file, bool opaque)> saveFrame;
        // A desktop window's full-screen switch (none on a phone or headless).
        std::function<void()> toggleFullScreen;
    } hooks;

private:
    std::unique_ptr<SaveStore> store_;
    std::filesystem::path dataDir_;
    bool reachable_;
    std::string pageAddress_;
    double now_ = 0;
};
