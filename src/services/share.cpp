/*
 * Opens the platform's share sheet with a fixed text, the configured link and the copied icon, and
 * picks the settings key for the review page.
 */
#include "services/share.h"

#include <nlohmann/json.hpp>

#include "engine/app.h"

namespace {
const char* const kShareText = "エンディングコンプリート達成！無料スマホ探索アドベンチャーアプリ「ミルテカ ホシフル」";
}

void openShareSheet(SceneContext& ctx) {
    std::string link = ctx.settings.value("SHARE_LINK", "");
    ctx.platform.share(kShareText + link, "", (ctx.platform.dataDir() / "icon.png").string());
}

const char* reviewLinkSetting(const SceneContext& ctx) { return ctx.desktopPlayers ? "URL_MAKER_PAGE" : "URL_REVIEW"; }
