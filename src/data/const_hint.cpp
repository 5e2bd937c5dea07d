// Help texts: the three hints per ending (and for the liar), and the rules pages.
#include <array>

#include "data/const.h"

namespace Const {
namespace {

// Three endings start at the same person, so the three hints share one text.
constexpr const char* kHintMeetKudesunamuroWoman = "クデスナムロにいる女性に会ってみよう。";

// One row of the hint table. Both members point at string literals, which live for the whole run,
// so the table can be constexpr and owns no memory.
struct HintRow {
    const char* key;
    // Indexed directly by the caller's 0..2. For the item rows, entry 0 names the item needed and
    // the next two say how to get it.
    std::array<const char*, 3> hints;
};

// Nine items plus "LIER" make ten rows. A row too many fails to compile, but one too few leaves a
// null key that the string comparison in retHintStr must not meet, so change the size and the rows
// together.
constexpr std::array<HintRow, ITEM_COUNT + 1> kHints{{
    {"ITEM_NONE",
     {"必要アイテム：「なし」", "宇宙人が降りてくるのは、地図の上のほうではないらしい。",
      "地図の左側があやしい。"}},
    {"ITEM_FISH",
     {"必要アイテム：「活きのいい魚」", "キプイマロにいる男性に会ってみよう。",
      "漁師と一緒に、魚を獲りに出かけよう。"}},
    {"ITEM_PHONE_LOCK",
     {"必要アイテム：「スマートフォン」", kHintMeetKudesunamuroWoman,
      "スマホは持ち主に渡さず、ロックも解除しないでおこう。"}},
    {"ITEM_PHONE_UNLOCK",
     {"必要アイテム：\n「ロックを解除したスマートフォン」", kHintMeetKudesunamuroWoman,
      "暗証番号の手がかりを握るのは、持ち主の友人と生意気な子供。"}},
    {"ITEM_MONEY",
     {"必要アイテム：「お礼のお金」", kHintMeetKudesunamuroWoman,
      "スマホを届けるときは、相手の名前をよく確かめよう。"}},
    {"ITEM_WEAPON",
     {"必要アイテム：「光線銃」", "光線銃を買うためのお金を手に入れよう。",
      "光線銃を売ってくれる人を探そう。"}},
    {"ITEM_FLOWER",
     {"必要アイテム：「バラの花束」", "ミネドエリにいる男性に会ってみよう。",
      "女性がどうなったのか、男性に知らせてあげよう。"}},
    {"ITEM_LETTER",
     {"必要アイテム：「謝罪の手紙」", "喧嘩をしている人たちを探そう。",
      "話しかける順番で、結末が変わるかもしれない。"}},
    {"ITEM_MIRROR",
     {"必要アイテム：「手鏡」", "クデスナムロにいる男性に会ってみよう。",
      "手がかりは、街の名前と色、そして白い印。"}},
    {"LIER",
     {"嘘つきは男性だ。", "嘘つきは、何かのふりをしている。",
      "預かったスマホの画面に届いたメッセージを、よく見てみよう。"}},
}};

}  // namespace

std::string retHintStr(const std::string& itemName, int index) {
    // Checked before the cast to size_t below, which would turn -1 into a huge index.
    if (index < 0 || index > 2) return "";
    for (const auto& row : kHints) {
        if (itemName == row.key) return row.hints[static_cast<size_t>(index)];
    }
    return "";
}

std::vector<std::string> retHowtoMessage() {
    // Commas part the pages and adjacent literals join into one, so a comma lost between pages
    // would merge them and return two.
    return {
        "7日目の夜、どこかの街に宇宙人がやって来ます。街を移動して人々と話し、宇宙人が降りてくる場所を見つけて"
        "向かいましょう（場所を見つけるのは簡単です）。人々との会話ではアイテムが手に入ります。"
        "持っているアイテムによってエンディングが変わるので、全てのアイテムを集めて、"
        "全エンディングを目指しましょう！",

        "細かいルールです。\n"
        "・街の移動は「地図」から行います。\n"
        "・街の人をタップすると会話ができます。\n"
        "・移動できるのは上下左右の街だけです。\n"
        "・街を移動すると1日が経過します。\n"
        "・今いる街で休むと半日が経過します。\n"
        "\u3000\u3000例）昼→夜→次の日の昼",

        "細かいルールです。\n"
        "・宇宙人が降りてくる場所は、毎回同じです。\n"
        "・アイテムは1つしか持てません。\n"
        "・街の人の話は、条件によって変わります。",
    };
}

}  // namespace Const
