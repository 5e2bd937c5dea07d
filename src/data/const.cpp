/*
 * Answers lookups on fixed tables of items, towns, weekdays and townspeople. An item is found by
 * searching for its id or by its position; the other tables are read by position alone, so the
 * order of rows is part of the data. Indexes are checked before a table is read, and a miss gives
 * empty text, -1 or an empty list instead of an error. The tables are constant, so no call depends
 * on an earlier one.
 */
#include "data/const.h"

#include <map>

namespace Const {
namespace {

// The id is the only key: both phone rows show the same name, so a name cannot tell items apart.
struct ItemRow {
    const char* id;
    const char* name;
    const char* info;
    const char* endingTitle;
};

// A row's position is the item's index, so moving a row changes what retItemIndex and retItemName
// give.
constexpr std::array<ItemRow, ITEM_COUNT> kItems{{
    {"ITEM_NONE", "なし", "", "丸腰"},
    {"ITEM_FISH", "活きのいい魚", "漁師と一緒に獲った魚。魚屋さんに届けなければ。", "救世主は活きがいい"},
    {"ITEM_PHONE_LOCK", "スマートフォン",
     "落とし物のスマートフォン。画面はロックされている。\u3000※タップで拡大", "二兎を追う者は一兎をも得ず"},
    {"ITEM_PHONE_UNLOCK", "スマートフォン",
     "落とし物のスマートフォン。ロックを解除したが、中身を見るのは気が引ける。", "激撮！スクープゲット！"},
    {"ITEM_MONEY", "お礼のお金", "スマホを落とした人からお礼にもらったお金。", "価値は人それぞれ"},
    {"ITEM_WEAPON", "光線銃", "怪しい武器商人に買わされた対宇宙人用の光線銃。", "先入観"},
    {"ITEM_FLOWER", "バラの花束", "プロポーズを諦めた男性からもらった花束。とてもきれいだ。", "歓迎"},
    {"ITEM_LETTER", "謝罪の手紙", "喧嘩中の人から預かった手紙。これで仲直りできるといいね。", "ファインプレー"},
    {"ITEM_MIRROR", "手鏡", "普通の鏡。", "井の中の宇宙人"},
}};

// Row by row on the 3x3 map that retNeighbours walks: index 5 is row 1, column 2.
constexpr std::array<const char*, PLACE_COUNT> kPlaces{
    "キプイマロ", "アジェンスカ", "クデスナムロ", "シェリルフーロ", "ミネドエリ",
    "アスパオ", "アンダマオ", "アジェイドゥンカ", "シトヘロ",
};

constexpr std::array<const char*, 7> kYoubi{
    "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日",
};

struct HumanRow {
    const char* name;
    const char* info;
};

// Indexed by town * 3 + person.
constexpr std::array<HumanRow, PLACE_COUNT * HUMAN_COUNT> kHumans{{
    {"カテッテ・ヤスイヨン", "いつも元気なお魚屋さんの店主"},
    {"ゲンバーデ・オキテンダー", "街の安全を守る警察官"},
    {"タカメ・ビイシキン", "いつもジョギングしている健康的な女性"},
    {"アッカン・オレハ", "頭を抱えて困っている大学生"},
    {"ローラ・ピエン", "いまどきの女子高生"},
    {"モダメ・ダ・ドーショ", "何か考え事をして立っている男性"},
    {"ココロノ・ライバルン", "晴れているのに傘を差した少女"},
    {"シャーロック・ホームレス", "いかにもな探偵風な男性"},
    {"ヒョガラ・スッキネン", "あたりをキョロキョロ見渡すおばちゃん"},
    {"ソミ・ルーシー", "1人で下を向いている主婦"},
    {"シェーン・ノスケン", "とてもイライラした様子の男性"},
    {"マダカイ・メッシ", "お散歩中のおじいさん"},
    {"フラレール・キット", "告白の練習をしている男性"},
    {"ナナホン・ノンデル", "ジュースを飲んでいる男性"},
    {"ドン・ドン", "怪しげな雰囲気のある武器商人"},
    {"ワケアーリ・ギャルソン", "派手な服装をした女性"},
    {"ヨーメガ・フリン", "社畜といった感じのサラリーマン"},
    {"アーメン・ドーダ", "友人に頼まれてさまよっている男性"},
    {"トージュ・ウーロン", "見るからに怒っている男性"},
    {"マセッタ・ガッキー", "何か全てを悟っているかのような少女"},
    {"オオモーノ・トゥッルーゾ", "ザ・海の男"},
    {"セツメイ・スルニコフ", "説明してくれる親切な人"},
    {"ヨクキケイ・オーサン", "説明してくれる子供"},
    {"レベッカ・アラフォーノ", "説明上手なおねえさん"},
    {"ダリーカラ・サボルノフ", "仕事をさぼっている若者"},
    {"ボクチン・パリピーノ", "見た目もしゃべり方もチャラチャラした痛い男性"},
    {"ノム・コウジュン", "お散歩中のおばあちゃん"},
}};

const HumanRow* findHuman(int pIndex, int hIndex) {
    // Both parts are checked before they are combined, since town 0 with person 3 would otherwise
    // land on town 1's first person. Town 4, person 2 gives row 14.
    if (pIndex < 0 || pIndex >= PLACE_COUNT || hIndex < 0 || hIndex >= HUMAN_COUNT) return nullptr;
    return &kHumans[static_cast<size_t>(pIndex * HUMAN_COUNT + hIndex)];
}

}  // namespace

std::vector<std::string> retItemInfo(const std::string& item) {
    for (const auto& row : kItems) {
        if (item == row.id) return {row.name, row.info, row.endingTitle};
    }
    // Still three entries, so a caller may read all three positions after a miss.
    return {"", "", ""};
}

int retItemIndex(const std::string& itemName) {
    for (size_t i = 0; i < kItems.size(); ++i) {
        if (itemName == kItems[i].id) return static_cast<int>(i);
    }
    return -1;
}

std::string retItemName(int index) {
    if (index < 0 || index >= ITEM_COUNT) return "";
    return kItems[static_cast<size_t>(index)].id;
}

std::string retPlaceName(int index) {
    if (index < 0 || index >= PLACE_COUNT) return "";
    return kPlaces[static_cast<size_t>(index)];
}

std::string retYoubi(int day) {
    if (day < 0 || day >= static_cast<int>(kYoubi.size())) return "";
    return kYoubi[static_cast<size_t>(day)];
}

std::string retHiruYoru(bool isHiru) { return isHiru ? "昼" : "夜"; }

std::vector<int> retNeighbours(int index) {
    std::vector<int> out;
    if (index < 0 || index >= PLACE_COUNT) return out;
    int row = index / MAP_WIDTH, col = index % MAP_WIDTH;
    // The edge tests keep moves from wrapping round the map. From 7 (row 2, column 1) the result
    // is 4, 6, 8; from 0 it is 3, 1.
    if (row > 0) out.push_back(index - MAP_WIDTH);
    if (row < MAP_HEIGHT - 1) out.push_back(index + MAP_WIDTH);
    if (col > 0) out.push_back(index - 1);
    if (col < MAP_WIDTH - 1) out.push_back(index + 1);
    return out;
}

std::string retHumanName(int pIndex, int hIndex) {
    const HumanRow* row = findHuman(pIndex, hIndex);
    return row ? row->name : "";
}

std::string retHumanInfo(int pIndex, int hIndex) {
    const HumanRow* row = findHuman(pIndex, hIndex);
    return row ? row->info : "";
}

}  // namespace Const
