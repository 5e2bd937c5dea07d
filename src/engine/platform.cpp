/*
 * Logs what the game asks of the outside world and carries it out through whichever hooks are set.
 * The event is pushed whether or not the effect succeeds. An empty hook is skipped quietly, except
 * in screenshot, where it counts as a failure.
 */
#include "engine/platform.h"

#include <cctype>
#include <iostream>
#include <nlohmann/json.hpp>

bool isShippedPage(const std::string& link) {
    const size_t colon = link.find(':');
    // "mailto:a" has a scheme; "privacy.html" has no colon, and ":x" has nothing before it.
    bool scheme = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(link[0]));
    for (size_t i = 1; scheme && i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(link[i]);
        // Any other character ends the scheme, so "a/b:c" counts as a shipped page.
        scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    return !link.empty() && !scheme;
}

std::string fileURL(const std::filesystem::path& file) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out = "file://";
    // Escapes byte by byte: a space (0x20) becomes %20, and a multi-byte character gets one escape
    // per byte.
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void Platform::openURL(const std::string& url) {
    events.push({{"type", "url"}, {"url", url}});
    // The URL goes to the system opener as data, never through a shell.
    if (hooks.openURL && !hooks.openURL(url)) std::cerr << "hoshifuru: could not open " << url << "\n";
}

void Platform::share(const std::string& text, const std::string& link, const std::string& image) {
    events.push({{"type", "share"}, {"text", text}, {"link", link}, {"image", image}});
    // A false from the sheet is treated like having none.
    if (hooks.shareSheet && hooks.shareSheet(text, link, image)) return;
    shareByClipboard(text, link);
}

void Platform::shareByClipboard(const std::string& text, const std::string& link) {
    if (hooks.toClipboard) hooks.toClipboard(link.empty() ? text : text + " " + link);
    if (hooks.showNotice) hooks.showNotice("シェア用のテキストをコピーしました");
}

bool Platform::screenshot(const std::filesystem::path& file, bool forPlayer) {
    std::error_code ec;
    // Uses the non-throwing form and leaves ec unread: the result rests on the saveFrame hook
    // alone.
    std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = hooks.saveFrame && hooks.saveFrame(file, forPlayer);
    events.push({{"type", "screenshot"}, {"path", file.string()}});
    if (!ok) std::cerr << "hoshifuru: could not save the screenshot " << file << "\n";
    return ok;
}
