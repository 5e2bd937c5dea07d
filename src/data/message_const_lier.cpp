// The accusation: the player asks the person he is talking to whether he lies.
// Pages are "speaker:text" (0 the accused, 1 the player), so no text may hold a ":".
#include <array>

#include "data/const.h"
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

constexpr const char* kQuestion = "1:突然ですが……あなた、嘘をついていませんか？###";

// How each person takes the question, in their own voice; by town, then person.
constexpr std::array<const char*, Const::PLACE_COUNT * Const::HUMAN_COUNT> kTakenAback{{
    "0:な、なんでぇ、藪から棒に！？###",
    "0:ほ、本官が、でありますか！？　何のお話でありますか！？###",
    "0:えっ！？　な、何よ急に……？###",
    "0:えっ、僕！？　な、なんでいきなり……？###",
    "0:は？　いきなり何？　意味わかんないんだけど。###",
    "0:えっ！？　ぼ、僕が？　な、なんのことかなぁ……？###",
    "0:えっ、ココロ？　なあに、急に……？###",
    "0:ほう……この私を疑うとは。何の真似かね？###",
    "0:ちょっと、なんやの急に！？###",
    "0:えっ？　ちょ、ちょっと、いきなり何なの……？###",
    "0:はあ！？　なんだよ、いきなり！###",
    "0:ほっ？　なんじゃ、藪から棒に。###",
    "0:ええっ！？　き、君、いきなり何を言い出すんだ……？###",
    "0:ぶふっ！？　な、なんだよ急に。ジュース吹いちまったじゃねえか。###",
    "0:……ヒッヒッ。妙なことを聞くねぇ、お客さん。###",
    "0:……は？　いきなり何言ってんの？###",
    "0:えっ、僕ですか！？　い、いきなり何の話です……？###",
    "0:え、俺ですか？　急に何なんですか……？###",
    "0:ああん！？　いきなり何の話だ！###",
    "0:……ほらね。知らない人って、急にこういうことを言うのよ。###",
    "0:なにぃ！？　いきなり何だってんだ！###",
    "0:えっ……？　私が、ですか？　急にどうなさいました？###",
    "0:はあ！？　オレが？　いきなり何言ってんだよ！###",
    "0:あら、おねえさんを疑うの？　急にどうしたのかしら？###",
    "0:えっ、俺っすか？　いきなり何すか……？###",
    "0:え、ボクチン！？　いきなり何〜？　ウケるんだけど〜。###",
    "0:おやまあ、急に何だい？###",
}};

// An index with no townsperson still gets a neutral reaction, so the script keeps its shape.
constexpr const char* kTakenAbackAnyone = "0:えっ！？　い、いきなり何を……？###";

const char* takenAback(int pIndex, int hIndex) {
    if (pIndex < 0 || pIndex >= Const::PLACE_COUNT || hIndex < 0 || hIndex >= Const::HUMAN_COUNT)
        return kTakenAbackAnyone;
    return kTakenAback[static_cast<size_t>(pIndex * Const::HUMAN_COUNT + hIndex)];
}

constexpr const char* kPress =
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

// Each denial is said by people of every age and manner, so it stays plain.
constexpr const char* kDenialWoman =
    "0:×ひどい！　嘘なんてついてないわ！　人を嘘つき呼ばわりするなんて、失礼しちゃう！###";
constexpr const char* kDenialMan =
    "0:×し、失礼な！　嘘なんてついてない！　人を疑うなんて、あんまりだ！###";

constexpr const char* kApology =
    "1:す、すみませんでした……。###"
    "0:LIER_FAILED";

}  // namespace

std::string retLierMessage(int pIndex, int hIndex) {
    std::string script = kQuestion;
    script += takenAback(pIndex, hIndex);
    script += kPress;
    if (pIndex == kLierPlace && hIndex == kLierHuman) {
        script += kConfession;
    } else {
        script += isWoman(pIndex, hIndex) ? kDenialWoman : kDenialMan;
        script += kApology;
    }
    return script;
}

}  // namespace MessageConst
