// The accusation: the player asks the person he is talking to whether he lies.
// Pages are "speaker:text" (0 the accused, 1 the player), so no text may hold a ":".
#include <array>

#include "data/message_const.h"

namespace MessageConst {
namespace {

// The man of アジェンスカ who claims the lost phone as his own.
constexpr int kLierPlace = 1;
constexpr int kLierHuman = 2;

// Women answer in their own voice; everyone else gets the men's line.
constexpr std::array<std::array<int, 2>, 9> kWomen{{
    {0, 2}, {1, 1}, {2, 0}, {2, 2}, {3, 0}, {5, 0}, {6, 1}, {7, 2}, {8, 2},
}};

bool isWoman(int pIndex, int hIndex) {
    for (const auto& w : kWomen) {
        if (w[0] == pIndex && w[1] == hIndex) return true;
    }
    return false;
}

constexpr const char* kQuestion =
    "1:いきなりですみません。あなた、嘘をついていませんか？###"
    "0:な、なんですか、急に？###"
    "1:正直に答えてください。嘘、ついていますよね？###"
    "0:LIER1###"
    "0:LIER2###"
    "0:LIER3###";

constexpr const char* kConfession =
    "0:〇……はい。嘘をついていました。###"
    "0:本当は、スマホなんて落としていないんです。###"
    "0:スマホを落としたと話している人がいたので、代わりに受け取って売ってしまおうと……。###"
    "0:本当に、申し訳ありませんでした……。###"
    "0:LIER_SUCCESS";

constexpr const char* kDenialWoman =
    "0:×失礼ね！　嘘なんてついてないわよ！　いきなり人を疑うなんて、ひどいじゃない！###";
constexpr const char* kDenialMan =
    "0:×失礼な！　嘘なんてついてないぞ！　いきなり人を疑うなんて、どういうつもりだ！###";

constexpr const char* kApology =
    "1:す、すみませんでした……。###"
    "0:LIER_FAILED";

}  // namespace

std::string retLierMessage(int pIndex, int hIndex) {
    std::string script = kQuestion;
    if (pIndex == kLierPlace && hIndex == kLierHuman) {
        script += kConfession;
    } else {
        script += isWoman(pIndex, hIndex) ? kDenialWoman : kDenialMan;
        script += kApology;
    }
    return script;
}

}  // namespace MessageConst
