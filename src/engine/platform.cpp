#include "engine/platform.h"

#include <iostream>
#include <nlohmann/json.hpp>

void Platform::openURL(const std::string& url) {
    events.push({{"type", "url"}, {"url", url}});
    // The URL goes to the system opener as data, never through a shell.
    if (hooks.openURL && !hooks.openURL(url)) std::cerr << "hoshifuru: could not open " << url << "\n";
}

void Platform::share(const std::string& text, const std::string& link, const std::string& image) {
    events.push({{"type", "share"}, {"text", text}, {"link", link}, {"image", image}});
    if (hooks.shareSheet && hooks.shareSheet(text, link, image)) return;
    shareByClipboard(text, link);
}

void Platform::shareByClipboard(const std::string& text, const std::string& link) {
    if (hooks.toClipboard) hooks.toClipboard(link.empty() ? text : text + " " + link);
    if (hooks.showNotice) hooks.showNotice("シェア用のテキストをコピーしました");
}

bool Platform::screenshot(const std::filesystem::path& file, bool forPlayer) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = hooks.saveFrame && hooks.saveFrame(file, forPlayer);
    events.push({{"type", "screenshot"}, {"path", file.string()}});
    if (!ok) std::cerr << "hoshifuru: could not save the screenshot " << file << "\n";
    return ok;
}
