// The nine endings: the talk with the alien about the item the player holds.
//
// Every page is "speaker$$$body": speaker 0 the alien, 1 the player, 2 the narrator. A body that is
// exactly a command word (BACK, END, SOUND, FISH, ...) is played by the ending scene, never shown.
//
// The alien's voice, kept the same in every ending: it calls itself "ワレワレ" and the player
// "チキュウジンさん", writes "チキュウ" in katakana, puts its verb endings in katakana
// (デス, マス, マシタ, マセン, クダサイ) and shows off phrases it picked up from Earth television.
// It always lands with the same old-fashioned greeting, then drops the act.
//
// Sections: shared opening pages, then one script per held item in item order, then the lookup.
#include <array>
#include <span>

#include "data/message_const.h"

namespace MessageConst {
namespace {

// One page of an ending as it is written in the tables below. It stays a plain aggregate so that a
// script can be a constexpr array mixing the shared pages by name with pages in braces. Each
// script states its length in its array type: a page added without raising the number does not
// compile, and a page removed without lowering it leaves a last page with speaker 0 and a null
// body.
struct EndingPage {
    // Becomes the digit at the front of the built page. The values in use are 0 to 2, so the
    // prefix is one character long.
    int speaker;
    // Must not be null, because retEndingMessage appends it to a std::string. Spoken text and
    // command words are stored alike and nothing here tells them apart or checks their spelling,
    // so a mistyped command goes out as an ordinary body.
    const char* body;
};

// These numbers are written into every page text, so they are part of the script format and not
// just labels: changing one changes the prefix of each page that speaker has. Command pages carry
// a speaker too, and it varies: BACK stands under YOU in kFish but under ALIEN in kLetter.
constexpr int ALIEN = 0;
constexpr int YOU = 1;
// Used only for the closing pages of kPhoneUnlock, the last of which is its END command.
constexpr int NARRATOR = 2;

// ---- Shared opening ------------------------------------------------------------------------

constexpr EndingPage kGreeting{ALIEN, "ワレワレハ……ウチュウジン……デアル。"};
// Second page of every ending but kMoney, which goes from the greeting straight to a sound. An
// edit here shows in eight endings, so the wording has to lead into each of their third pages.
constexpr EndingPage kYouWaited{
    ALIEN, "……というのは、お約束のごあいさつデス。チキュウジンさん、ワレワレの着陸地点で待っていマシタね？"};
// Third page of seven endings. kPhoneUnlock leaves it out because there the alien goes on to
// remark on the phone, and kMoney leaves it out along with the page before.
constexpr EndingPage kYouTracked{YOU, "ああ。街の人たちに話を聞いて回って、ここに降りてくるって突き止めたんだ。"};

// ---- ITEM_NONE: found it, and no idea what comes next ----------------------------------------

constexpr std::array<EndingPage, 20> kNone{{
    kGreeting,
    kYouWaited,
    kYouTracked,
    {ALIEN, "それで？　ワレワレをどうするおつもりデスカ？　捕まえマスカ？　戦いマスカ？"},
    {YOU, "……いや、見つけることしか考えてなかった。"},
    {ALIEN, "ナンと。何も持たずに、手ぶらで来たのデスカ。"},
    {YOU, "うん。見つけた時点で、なんか満足しちゃって。"},
    {ALIEN, "困りマシタ。ワレワレは、迎えてくれた人のご期待に沿う役をやるつもりデシタ。"},
    {YOU, "役？"},
    {ALIEN, "星を滅ぼす役、人をさらう役などがございマス。本日のおすすめは「星を滅ぼす」デス。"},
    {YOU, "おすすめしないで！　……どれもやらなくていいから。"},
    {ALIEN, "…………"},
    {ALIEN, "……………………"},
    {ALIEN, "……では、ワレワレは何をすれば？"},
    {YOU, "…………"},
    {ALIEN, "…………"},
    {YOU, "……えっと、今夜は星がきれいだね。"},
    {ALIEN, "……ワレワレ、あの星のひとつから来マシタ。"},
    {YOU, "……ですよね。"},
    {ALIEN, "……なんだか気まずいので、今日のところは帰りマス。次は用事を考えておいてクダサイ。"},
}};

// ---- ITEM_FISH: the ship runs on living things ---------------------------------------------

constexpr std::array<EndingPage, 23> kFish{{
    kGreeting,
    kYouWaited,
    kYouTracked,
    {ALIEN, "ちょうどよかったデス。実はワレワレの船、燃料が切れてしまったのデス。"},
    {YOU, "燃料？　ガソリンとか？"},
    {ALIEN, "いいえ。ワレワレの船は、生きものを燃料にして飛ぶのデス。"},
    {YOU, "……生きもの？"},
    {ALIEN, "ハイ。星に帰るには、この街の人を数万人ほど積みこむ必要がありマス。"},
    {YOU, "数万人！？　街が空っぽになっちゃうよ！"},
    {ALIEN, "ご安心クダサイ。痛くはしマセン。たぶん。"},
    {YOU, "今「たぶん」って言った！　……あっ、そうだ！"},
    {YOU, "生きものなら、これでどう？　獲れたての、活きのいい魚！"},
    {ALIEN, "FISH"},
    {ALIEN, "オオ……燃料メーターが一瞬で満タンになりマシタ！　なんという生命力デス！"},
    {YOU, "漁師さんと一緒に獲った魚だからね。活きのよさは保証するよ。"},
    {ALIEN, "このお方は、ワレワレの救世主デス。お名前をうかがってもいいデスカ？"},
    {YOU, "名前？　えーと……「活きのいい魚」、かな。"},
    {ALIEN, "イキノ・イイサカナ様……！　星に帰ったら、広場に銅像を建てマス。"},
    {ALIEN, "念のため、予備にもう1匹いただいていきマス。港のほうから、いい匂いがしマスので。それでは！"},
    {YOU, "BACK"},
    {YOU, "……行っちゃった。港の魚、1匹で済むといいけど。"},
    {YOU, "……あっ！　あの魚、魚屋さんに届けるはずだったんだ。謝りに行かなきゃ……。"},
    {ALIEN, "END"},
}};

// ---- ITEM_PHONE_LOCK: a souvenir photo, if only the phone would open --------------------------

constexpr std::array<EndingPage, 30> kPhoneLock{{
    kGreeting,
    kYouWaited,
    kYouTracked,
    {ALIEN, "それで、ワレワレに何のご用デスカ？"},
    {YOU, "ねえ、会えた記念に、一緒に写真を撮ってくれない？"},
    {ALIEN, "写真！　いいデスネ。ワレワレ、写真うつりには自信がありマス。"},
    {YOU, "やった！　じゃあ、このスマホで……"},
    {ALIEN, "おや。それはチキュウジンさんのスマホデスカ？"},
    {YOU, "いや、落とし物を預かってるんだけど、ちょっとだけ借りちゃおうかなって……"},
    {ALIEN, "……借りもので撮るのデスカ。まあいいデス。どうぞ。"},
    {YOU, "えーと、カメラは……あれ？　ロックがかかってる。"},
    {ALIEN, "ロック？"},
    {YOU, "暗証番号を入れないと、使えないんだ。"},
    {ALIEN, "では、その番号を入れてクダサイ。"},
    {YOU, "それが、知らないんだよね。持ち主の番号だから。"},
    {ALIEN, "……。ワレワレ、あまり長くはいられマセン。急いでクダサイ。"},
    {YOU, "大丈夫。こういうのって、だいたい簡単な数字なんだ。まずは……"},
    {ALIEN, "ワクワク。"},
    {YOU, "SOUND"},
    {YOU, "……「1234」はダメか。"},
    {ALIEN, "チキュウジンさん。ワレワレ、待つのは苦手デス。"},
    {YOU, "SOUND"},
    {YOU, "「0000」も違う……！"},
    {ALIEN, "あと1回で決めてクダサイ。ワレワレの星の時間で、もう2万年は待ちマシタ。"},
    {YOU, "SOUND"},
    {YOU, "「1111」もダメ！　しかも『しばらくしてからお試しください』って出た……！"},
    {YOU, "BACK"},
    {YOU, "あっ、待って！　せめて手を振ってるところだけでも……！"},
    {YOU, "……行っちゃった。写真も撮れず、スマホも持ち主に返せず……。何やってるんだ、自分。"},
    {YOU, "END"},
}};

// ---- ITEM_PHONE_UNLOCK: the alien cannot resist a camera ---------------------------------------

constexpr std::array<EndingPage, 24> kPhoneUnlock{{
    kGreeting,
    kYouWaited,
    {ALIEN, "おや、その手に持っているのは、チキュウの「スマホ」というものデスネ？"},
    {YOU, "そう！　せっかくだから、写真を撮らせて！"},
    {ALIEN, "PHOTO1"},
    {YOU, "おお、撮れた！　……今、ちょっとポーズとった？"},
    {ALIEN, "PHOTO2"},
    {YOU, "今度はピースしてる！？"},
    {ALIEN, "PHOTO3"},
    {YOU, "ウインクまで！　サービス精神すごいね！"},
    {ALIEN, "……ハッ。"},
    {ALIEN, "ワレワレとしたことが、カメラを向けられると、つい体が勝手に……。"},
    {YOU, "ノリノリだったね。"},
    {ALIEN, "いけマセン。宇宙人は、ナゾに包まれたミステリアスな存在でなくてはならないのデス。"},
    {ALIEN, "それがピースにウインクだなんて……。全宇宙人のイメージが台無しデス。"},
    {ALIEN, "お願いデス。その写真、テレビ局や雑誌に売ったりしないでクダサイね。"},
    {ALIEN, "約束デスよ！　ゼッタイ、デスよ！　それでは、さらばデス！"},
    {YOU, "BACK"},
    {ALIEN, "ゼッタイ、デスよーーー！"},
    {YOU, "……うん。写真は売らないよ。写真は、ね。"},
    {YOU, "実はさっきから、動画も撮りっぱなしだったんだよね。"},
    {NARRATOR, "その夜、あなたが公開した宇宙人の動画は、またたく間に世界中へ広まった。"},
    {NARRATOR, "あなたは一夜にして大金持ちに。もっとも一部の専門家は「ピースする宇宙人などいない。ニセモノだ」と言っている。"},
    {NARRATOR, "END"},
}};

// ---- ITEM_MONEY: the one thing you cannot buy ----------------------------------------------

constexpr std::array<EndingPage, 6> kMoney{{
    kGreeting,
    {YOU, "SOUND"},
    {YOU, "お願い！　このお金あげるから、何もしないで帰って！"},
    {ALIEN, "ATTACK"},
    {ALIEN, "お金で帰れとは、失礼デス！　それにチキュウのお金など、ワレワレの星ではただの紙切れデス！"},
    {ALIEN, "END"},
}};

// ---- ITEM_WEAPON: every planet meets it with a gun -------------------------------------------

constexpr std::array<EndingPage, 26> kWeapon{{
    kGreeting,
    kYouWaited,
    kYouTracked,
    {ALIEN, "ところで、その手に持っているものは何デスカ？"},
    {YOU, "SOUND"},
    {YOU, "動くな！　これは対宇宙人用の光線銃だ！"},
    {ALIEN, "ANGRY"},
    {ALIEN, "……またデスカ。"},
    {ALIEN, "どの星に行っても、そうなのデス。宇宙から来たというだけで、まず武器を向けられマス。"},
    {YOU, "だ、だって、侵略しに来たんだろ？"},
    {ALIEN, "それデス！　その先入観！　ワレワレが、いつ侵略すると言いマシタか！"},
    {ALIEN, "この前の星では、着陸しただけでミサイルが飛んできマシタ。"},
    {ALIEN, "その前の星では、あいさつしただけで、大きな虫取り網をかぶせられマシタ。"},
    {ALIEN, "映画でもマンガでも、宇宙人はいつも悪者。もう、うんざりなのデス。"},
    {ALIEN, "ワレワレにだって、心はあるのデス。ガラスのハートなのデス。"},
    {ALIEN, "……スミマセン。少し取り乱しマシタ。"},
    {YOU, "いや……こっちこそ、ごめん。話も聞かずに銃を向けて。"},
    {ALIEN, "わかってくれれば、いいのデス。"},
    {ALIEN, "ワレワレはただ、チキュウに遊びに来ただけなのデスから。"},
    {YOU, "そうだったのか……。じゃあ、銃はしまうよ。"},
    {ALIEN, "ありがとうございマス。では、さっそく……"},
    {ALIEN, "ATTACK"},
    {ALIEN, "遊びマショウ！　ワレワレの星では、これが一番人気の遊びなのデス！"},
    {ALIEN, "ほらほら、チキュウジンさんも撃ち返してクダサイ！　せっかく銃を持っているのデスから！"},
    {ALIEN, "アハハハ！　楽しいデスネ！　チキュウに来て、本当によかったデス！"},
    {ALIEN, "END"},
}};

// ---- ITEM_FLOWER: the first welcome it ever had -----------------------------------------------

constexpr std::array<EndingPage, 25> kFlower{{
    kGreeting,
    kYouWaited,
    kYouTracked,
    {ALIEN, "では、さっそく本題に入りマス。"},
    {ALIEN, "ワレワレは、この星を滅ぼしに来マシタ。"},
    {ALIEN, "ご近所の星から苦情が来ているのデス。チキュウは夜もピカピカしていて、まぶしいと。"},
    {YOU, "ちょ、ちょっと待って！　……そうだ、これ！　受け取って！"},
    {ALIEN, "FLOWER"},
    {ALIEN, "これは……お花デスカ？"},
    {YOU, "ようこそ地球へ！　……っていう気持ち。"},
    {ALIEN, "……ジーン。"},
    {ALIEN, "ワレワレ、どの星に行っても追い払われてばかりで、歓迎されたのは初めてデス。"},
    {ALIEN, "チキュウでは、赤いバラの花束には特別な意味があるとテレビで見マシタ。もしや、プロポーズデスカ？"},
    {YOU, "違うよ！　歓迎の気持ちだって！"},
    {ALIEN, "そうデスカ。少し残念デス。"},
    {ALIEN, "決めマシタ。この星を滅ぼすのは、やめにしマス。"},
    {YOU, "本当！？"},
    {ALIEN, "ハイ。そのかわり、お礼をしなくてはいけマセン。"},
    {YOU, "お礼なんて、いいよ。"},
    {ALIEN, "いいえ。明日の朝、ワレワレの星の名産品を、空からたっぷり降らせマス。"},
    {ALIEN, "チキュウのみなさん、きっとびっくりしマスよ。楽しみにしていてクダサイ。それでは！"},
    {YOU, "BACK"},
    {YOU, "名産品って……何が降ってくるんだろう。"},
    {YOU, "……なんだか、とんでもないことを始めちゃった気がする。"},
    {ALIEN, "END"},
}};

// ---- ITEM_LETTER: a letter that reached the wrong friend at the right time --------------------

constexpr std::array<EndingPage, 27> kLetter{{
    kGreeting,
    kYouWaited,
    kYouTracked,
    {ALIEN, "……フン。ちょうどいいデス。今のワレワレは、とてもイライラしているのデス。"},
    {ALIEN, "親友と喧嘩してしまったのデス。ムシャクシャするので、この星でも滅ぼそうかと思いマシテ。"},
    {YOU, "八つ当たりで滅ぼさないで！"},
    {ALIEN, "止めてもムダデス。ワレワレの怒りは、銀河よりも大きいのデス。"},
    {YOU, "喧嘩って……いったい何があったの？"},
    {ALIEN, "……それはヒミツデス。とにかく、アイツから謝ってくるまで、ゼッタイに許しマセン。"},
    {YOU, "謝るっていえば……謝罪の手紙なら、ちょうど預かってるけど。"},
    {ALIEN, "チキュウジンの手紙など、ワレワレには関係ありマセン！"},
    {ALIEN, "……ン？　チョット待ってクダサイ。その封筒に書いてある名前……！"},
    {YOU, "LETTER"},
    {YOU, "あっ、取られた。……それ、トージュ・ウーロンさんから預かった手紙なんだけど。"},
    {YOU, "……ん？　あの人、字にすごいクセがあるな。「ン」が全部「ソ」に見える。"},
    {YOU, "差出人は「トージュ・ウーロソ」、あて名は「シェーソ・ノスケソ」……って読めちゃうね。"},
    {ALIEN, "トージュ・ウーロソは、ワレワレの親友デス。そしてシェーソ・ノスケソは、ワレワレの名前デス！"},
    {ALIEN, "『このあいだは意地を張ってごめん。お前とまた朝飯が食いたい』……"},
    {ALIEN, "TEAR"},
    {ALIEN, "ウ……ウウ……。アイツ……ワレワレのほうこそ、意地を張っていマシタ……。"},
    {ALIEN, "目玉焼きに何をかけるかなんて、どうでもいいことだったのデス……！"},
    {YOU, "喧嘩の原因、目玉焼きだったの！？"},
    {ALIEN, "宇宙ではよくある話デス。ワレワレ、今すぐ帰って仲直りしマス！　ありがとうデス、チキュウジンさん！"},
    {ALIEN, "BACK"},
    {ALIEN, "でも目玉焼きには、しょうゆが一番デスからねーーー！"},
    {YOU, "……地球を救ったのは、ウーロンさんの字のクセだったのか。"},
    {YOU, "END"},
}};

// ---- ITEM_MIRROR: it had never seen itself --------------------------------------------------

constexpr std::array<EndingPage, 30> kMirror{{
    kGreeting,
    kYouWaited,
    kYouTracked,
    {ALIEN, "おや、その手に持っているピカピカのものは何デスカ？"},
    {YOU, "これ？　ただの手鏡だよ。"},
    {ALIEN, "テカガミ……！　チョット見せてクダサイ。"},
    {ALIEN, "SOUND"},
    {ALIEN, "ギャーーーッ！！"},
    {ALIEN, "この中に、銀色でツルツルの、不気味な生きものがいマス！　こっちを見ていマス！"},
    {YOU, "いや、それ……"},
    {YOU, "あなた自身だよ。鏡っていうのは、自分の姿が映る道具なんだ。"},
    {ALIEN, "……これが、ワレワレ？"},
    {YOU, "自分の顔、見たことなかったの？"},
    {ALIEN, "ワレワレの星には、鏡がないのデス。ワレワレは、もっとイケていると、ずっと信じていマシタ……。"},
    {YOU, "だ、大丈夫だよ。ツルツルも、かっこいいって。"},
    {ALIEN, "なぐさめはいりマセン。チキュウジンさんの頭には、フサフサの毛があるではないデスカ。"},
    {ALIEN, "ワレワレも、その「カミノケ」というものがほしいデス……。"},
    {YOU, "そう言われても……。あっ、油性ペンならあるけど。"},
    {ALIEN, "ユセイペン？"},
    {ALIEN, "それで、カミノケが生えるのデスカ？"},
    {ALIEN, "生えるなら何でもいいデス。サラサラでも、フワフワでも、アフロでも。"},
    {ALIEN, "あ、やっぱりアフロはやめてクダサイ。ヘルメットに入りマセンので。"},
    {ALIEN, "では、お願いしマス。カッコよくしてクダサイね。"},
    {YOU, "生えるっていうか、描くんだけど……まあいいか。じっとしててね。"},
    {YOU, "MIRROR"},
    {YOU, "……できた！　けっこう、それっぽくなったかも。"},
    {ALIEN, "オオ……！　テカガミの中のワレワレに、カミノケが……！"},
    {ALIEN, "これは、宇宙一のイケメンデス！　さっそく星に帰って、友だちに見せびらかしマス！"},
    {ALIEN, "チキュウジンさん、テカガミとユセイペン、ありがとうございマシタ！"},
    {ALIEN, "……ところで、このカミノケ、お風呂に入っても取れマセンよね？"},
}};

// ---- Lookup --------------------------------------------------------------------------------

struct EndingRow {
    // Compared whole and case for case with the id passed to retEndingMessage, so it must be spelt
    // exactly as the held item's id is.
    const char* itemName;
    // A view, not a copy. It lets scripts of different lengths, from 6 pages in kMoney to 30 in
    // kMirror, sit in one table whose rows share a type. The arrays it points into are constants
    // at namespace scope, so the view stays valid for the whole run.
    std::span<const EndingPage> pages;
};

// Ties each id to its script. A new ending needs its array above, a row here and a larger size;
// without the row its id falls through to the empty page. The scripts need not end alike: kNone
// and kMirror stop on a spoken line, while the other seven finish with an END page.
const std::array<EndingRow, 9> kEndings{{
    {"ITEM_NONE", kNone},
    {"ITEM_FISH", kFish},
    {"ITEM_PHONE_LOCK", kPhoneLock},
    {"ITEM_PHONE_UNLOCK", kPhoneUnlock},
    {"ITEM_MONEY", kMoney},
    {"ITEM_WEAPON", kWeapon},
    {"ITEM_FLOWER", kFlower},
    {"ITEM_LETTER", kLetter},
    {"ITEM_MIRROR", kMirror},
}};

}  // namespace

// Finds the row for the held item and turns its pages into the text form, one string per page in
// script order. The caller gets a vector of its own, so it may change or replace pages without
// touching the tables.
std::vector<std::string> retEndingMessage(const std::string& itemName) {
    // A plain scan is enough for nine rows. Ids are unique, so the order of the rows does not
    // affect the result.
    for (const auto& row : kEndings) {
        if (itemName != row.itemName) continue;
        std::vector<std::string> pages;
        // The page count is known from the span, 23 for ITEM_FISH for example, so the vector
        // allocates once and does not move strings as it grows.
        pages.reserve(row.pages.size());
        // to_string comes first so that both joins are std::string joins; an int added to a
        // literal would only shift the pointer. The page {ALIEN, "FISH"} becomes "0$$$FISH" and
        // {NARRATOR, "END"} becomes "2$$$END".
        for (const auto& page : row.pages) pages.push_back(std::to_string(page.speaker) + "$$$" + page.body);
        // Leaves on the first match, so the fallback below is reached only when no row had the id.
        return pages;
    }
    // A vector holding one empty string, not an empty vector: a caller can still read page 0. That
    // page has no digit and no "$$$", so code that cuts pages at the mark must cope with its
    // absence.
    return {""};
}

}  // namespace MessageConst
