/*
 * Builds the share message and looks up link settings, with a missing, non-text or empty setting
 * all giving the same empty string for callers to test.
 */
#include "services/share.h"

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/node.h"

namespace {
const char* const kShareText = "エンディングコンプリート達成！無料スマホ探索アドベンチャーアプリ「ミルテカ ホシフル」";
}

void openShareSheet(SceneContext& ctx) {
    std::string link = linkSetting(ctx, "SHARE_LINK");
    if (link.empty()) link = ctx.platform.pageAddress();
    ctx.platform.share(kShareText + link, "", (ctx.platform.dataDir() / "icon.png").string());
}

const char* reviewLinkSetting(const SceneContext& ctx) { return ctx.desktopPlayers ? "URL_MAKER_PAGE" : "URL_REVIEW"; }

std::string linkSetting(const SceneContext& ctx, const char* key) {
    auto it = ctx.settings.find(key);
    // The type check has to come before the get, which throws on a value that is not a string.
    return it != ctx.settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void hideUnconfiguredLinks(SceneContext& ctx, Node& root, const std::vector<std::pair<const char*, const char*>>& links,
                           Node* row, float gap, float maxWidth) {
    // This only hides: a button hidden here stays hidden even if a later call finds its setting
    // filled.
    forEachNode(root, [&](Node& n) {
        for (const auto& [action, key] : links)
            if (n.isButton() && n.action == action && linkSetting(ctx, key).empty()) n.shown = false;
    });
    // Comes after the hiding, because the spread goes by the children still shown.
    if (row) spreadShownChildren(*row, gap, maxWidth);
}
