#include "engine/text_layout.h"

#include <linebreak.h>

#include <algorithm>
#include <mutex>
#include <string_view>

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1f; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0f; n = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
        else { out.push_back(0xfffd); ++i; continue; }
        if (i + n > s.size()) { out.push_back(0xfffd); break; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) { out.push_back(0xfffd); ++i; continue; }
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string encodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return out;
}

std::vector<StyledChar> parseMarkup(const std::string& text) {
    std::vector<StyledChar> out;
    std::vector<Color> stack;
    const std::string open = "<color=", close = "</color>";
    size_t i = 0;
    std::string plain;
    auto flush = [&] {
        for (char32_t cp : decodeUtf8(plain))
            out.push_back({cp, stack.empty() ? std::nullopt : std::optional<Color>(stack.back())});
        plain.clear();
    };
    while (i < text.size()) {
        if (text.compare(i, open.size(), open) == 0) {
            size_t end = text.find('>', i + open.size());
            if (end != std::string::npos) {
                std::string name = text.substr(i + open.size(), end - i - open.size());
                if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
                    name = name.substr(1, name.size() - 2);
                if (auto c = parseColor(name)) {
                    flush();
                    stack.push_back(*c);
                    i = end + 1;
                    continue;
                }
            }
        } else if (text.compare(i, close.size(), close) == 0 && !stack.empty()) {
            flush();
            stack.pop_back();
            i += close.size();
            continue;
        }
        plain += text[i++];
    }
    flush();
    return out;
}

bool isNoLineStart(char32_t cp) {
    static const std::u32string chars =
        U"。、，．,.！？!?：；:;」』）)]｝}】〉》〕〙〛’”・ー～…‥"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々ゝゞヽヾ";
    return chars.find(cp) != std::u32string::npos;
}

namespace {
std::vector<std::u32string>& noBreakWords() {
    static std::vector<std::u32string> words;
    return words;
}

// Inside each occurrence of a no-break word, no line may begin.
void keepWordsWhole(const std::vector<char32_t>& text, BreakOpportunities& b) {
    const std::u32string s(text.begin(), text.end());
    for (const std::u32string& w : noBreakWords()) {
        if (w.size() < 2) continue;
        for (size_t at = s.find(w); at != std::u32string::npos; at = s.find(w, at + 1))
            for (size_t i = at + 1; i < at + w.size(); ++i)
                if (!b.mustBefore[i]) b.allowBefore[i] = false;
    }
}

bool isNoLineEnd(char32_t cp) {
    static const std::u32string chars = U"「『（(［[｛{【〈《〔〘〚‘“";
    return chars.find(cp) != std::u32string::npos;
}

// The middle dot between the parts of a name is a place to break, not part of a word.
bool isKatakana(char32_t cp) { return cp >= U'\u30a1' && cp <= U'\u30fc' && cp != U'・'; }
bool isParticle(char32_t cp) { return std::u32string_view(U"がはをのでにも").find(cp) != std::u32string_view::npos; }
// After punctuation or a space a particle's character begins a word of its own (「でも」, 「はい」).
bool isPhraseEnd(char32_t cp) { return cp == ' ' || cp == U'\u3000' || (isNoLineStart(cp) && !isKatakana(cp) && !(cp >= U'\u3041' && cp <= U'\u309f')); }
}  // namespace

BreakOpportunities findBreaks(const std::vector<char32_t>& text) {
    static std::once_flag once;
    std::call_once(once, init_linebreak);
    BreakOpportunities b;
    b.allowBefore.assign(text.size(), false);
    b.mustBefore.assign(text.size(), false);
    if (text.empty()) return b;
    std::vector<utf32_t> u(text.begin(), text.end());
    std::vector<char> brks(text.size());
    set_linebreaks_utf32(u.data(), u.size(), "ja", brks.data());
    for (size_t i = 1; i < text.size(); ++i) {
        char after = brks[i - 1];  // may the line break after character i - 1?
        b.mustBefore[i] = after == LINEBREAK_MUSTBREAK;
        b.allowBefore[i] = after == LINEBREAK_MUSTBREAK || after == LINEBREAK_ALLOWBREAK;
        // libunibreak lets small kana and the long vowel mark begin a line; Japanese typesetting does not.
        if (!b.mustBefore[i] && (isNoLineStart(text[i]) || isNoLineEnd(text[i - 1]))) b.allowBefore[i] = false;
        // A katakana word is one word however long (「クダサイ」, 「ミサイル」), and a particle belongs to
        // the word before it (「宇宙人が」): a line begins with one only where a phrase does.
        if (!b.mustBefore[i] && isKatakana(text[i]) && isKatakana(text[i - 1])) b.allowBefore[i] = false;
        if (!b.mustBefore[i] && isParticle(text[i]) && !isPhraseEnd(text[i - 1])) b.allowBefore[i] = false;
    }
    keepWordsWhole(text, b);
    return b;
}

void setNoBreakWords(const std::vector<std::string>& words) {
    std::vector<std::u32string>& out = noBreakWords();
    out.clear();
    for (const std::string& w : words) {
        std::vector<char32_t> cps = decodeUtf8(w);
        out.emplace_back(cps.begin(), cps.end());
    }
}

bool isLoneCharacterLine(const std::vector<char32_t>& line) {
    // Punctuation here: what may not begin a line, small kana and marks that belong to a word aside.
    const auto punctuation = [](char32_t cp) {
        return isNoLineStart(cp) && !(cp >= U'\u3041' && cp <= U'\u30ff') && cp != U'々';
    };
    if (line.size() < 2 || isNoLineStart(line[0])) return false;
    return std::all_of(line.begin() + 1, line.end(), punctuation);
}

namespace {
bool isHiragana(char32_t c) { return c >= U'\u3041' && c <= U'\u309f'; }
bool isKanji(char32_t c) { return (c >= U'\u4e00' && c <= U'\u9fff') || c == U'々'; }

// Whether a line starting at `at` starts a phrase: after punctuation or a space, at an opening
// bracket, where a word in kanji follows kana, or after a particle closing a word. A reader takes such a break for
// the text's own; one inside a phrase (「あ/なた」, 「解/除」) reads as a cut word.
constexpr size_t kPhraseSlack = 8;

bool startsPhrase(const std::vector<char32_t>& cps, size_t at) {
    if (at == 0 || at >= cps.size()) return true;
    const char32_t prev = cps[at - 1], cur = cps[at];
    static const std::u32string closing = U"、。，．！？!?」』）)】〉》 \u3000";
    if (closing.find(prev) != std::u32string::npos) return true;
    // Katakana after kana is not enough: the alien's polite endings (「ごあいさつデス」) are katakana.
    // お and ご before kanji are the word's own prefix (「お前」, 「ご案内」).
    if (isHiragana(prev) && isKanji(cur) && prev != U'お' && prev != U'ご') return true;
    static const std::u32string particles = U"をはがにでとへもの";
    if (isNoLineEnd(cur)) return true;  // an opening bracket
    // A particle closes the word before it: one in kanji or katakana, or ending in ん (「さんを」);
    // unless a second particle follows (「では」「にも」「への」).
    static const std::u32string following = U"はもの";
    return particles.find(prev) != std::u32string::npos && at >= 2 &&
           (!isHiragana(cps[at - 2]) || cps[at - 2] == U'ん') && following.find(cur) == std::u32string::npos;
}

// The rest of the paragraph from `from` on, without its closing spaces.
std::vector<char32_t> paragraphTail(const std::vector<char32_t>& cps, const BreakOpportunities& br, size_t from) {
    size_t end = from + 1;
    while (end < cps.size() && !br.mustBefore[end]) ++end;
    while (end > from && (cps[end - 1] == ' ' || cps[end - 1] == U'\u3000' || cps[end - 1] == '\n')) --end;
    return std::vector<char32_t>(cps.begin() + static_cast<long>(from), cps.begin() + static_cast<long>(end));
}

bool isLoneCharacterTail(const std::vector<char32_t>& cps, const BreakOpportunities& br, size_t from) {
    return isLoneCharacterLine(paragraphTail(cps, br, from));
}

// Whether the paragraph from `from` on is only the end of a word and its punctuation (「す。」,
// 「ます。」, 「よね？」): such a last line reads as left over.
bool isShortTail(const std::vector<char32_t>& cps, const BreakOpportunities& br, size_t from) {
    const std::vector<char32_t> tail = paragraphTail(cps, br, from);
    if (isLoneCharacterLine(tail)) return true;
    // A katakana run is a word of its own, however short (the alien's 「デス。」).
    if (!tail.empty() && isKatakana(tail[0]) && from > 0 && !isKatakana(cps[from - 1])) return false;
    const auto letter = [](char32_t c) {
        return (!isNoLineStart(c) && !isNoLineEnd(c)) || (c >= U'\u3041' && c <= U'\u30ff');
    };
    return tail.size() > 2 && letter(tail[0]) && letter(tail[1]) &&
           std::none_of(tail.begin() + 2, tail.end(), letter);
}
}  // namespace

std::vector<LaidOutLine> layoutText(const std::string& text, float maxWidth, GlyphMetrics& metrics, size_t maxLines) {
    std::vector<StyledChar> chars = parseMarkup(text);
    std::vector<char32_t> cps;
    cps.reserve(chars.size());
    for (const auto& c : chars) cps.push_back(c.cp);
    BreakOpportunities br = findBreaks(cps);

    std::vector<float> adv(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) adv[i] = (cps[i] == '\n' || cps[i] == '\r') ? 0 : metrics.advance(cps[i]);

    // By phrases when the lines that takes fit, else filling each line as far as the rules allow.
    const auto wrap = [&](bool byPhrases) {
        std::vector<LaidOutLine> lines;
        size_t start = 0;
        auto emit = [&](size_t from, size_t to) {
            LaidOutLine line;
            float x = 0;
            for (size_t i = from; i < to; ++i) {
                if (cps[i] == '\n' || cps[i] == '\r') continue;
                line.chars.push_back(chars[i]);
                line.x.push_back(x);
                line.source.push_back(i);
                x += adv[i];
            }
            // Spaces at the end of a line take no room.
            while (!line.chars.empty() && (line.chars.back().cp == ' ' || line.chars.back().cp == U'\u3000')) {
                x = line.x.back();
                line.chars.pop_back();
                line.x.pop_back();
                line.source.pop_back();
            }
            line.width = x;
            lines.push_back(std::move(line));
        };
        while (start < chars.size()) {
            float width = 0;
            size_t i = start;
            size_t lastAllowed = start;  // best break position found so far (start = none)
            size_t prevAllowed = start;  // the one before it
            std::vector<size_t> phrases;  // the break positions that start a phrase
            size_t end = chars.size();
            for (; i < chars.size(); ++i) {
                if (i > start && br.mustBefore[i]) { end = i; break; }
                if (i > start && br.allowBefore[i]) {
                    prevAllowed = lastAllowed;
                    lastAllowed = i;
                    if (startsPhrase(cps, i)) phrases.push_back(i);
                }
                bool isSpace = cps[i] == ' ' || cps[i] == U'\u3000';
                if (i > start && width + adv[i] > maxWidth + 0.01f && !isSpace) {
                    if (lastAllowed > start) {
                        end = lastAllowed;
                        // A break inside a phrase moves back to the phrase's start, and a paragraph does
                        // not end on a word's last kana and its punctuation, when an earlier break costs
                        // the line only a few characters.
                        const bool shortTail =
                            byPhrases ? isShortTail(cps, br, end) : isLoneCharacterTail(cps, br, end);
                        if (byPhrases && (shortTail || !startsPhrase(cps, end))) {
                            size_t phrase = start;
                            for (auto p = phrases.rbegin(); p != phrases.rend() && phrase == start; ++p)
                                if (*p < end && end - *p <= kPhraseSlack) phrase = *p;
                            if (phrase > start) end = phrase;
                            else if (shortTail && prevAllowed > start && end - prevAllowed <= 3) end = prevAllowed;
                        } else if (shortTail && prevAllowed > start && end - prevAllowed <= 3) {
                            end = prevAllowed;
                        }
                    } else {
                        // No break opportunity in the whole line: cut here, but an opening bracket goes
                        // down with what it opens, and a character that must not begin a line hangs at the
                        // end of this one.
                        end = i;
                        while (end > start + 1 && isNoLineEnd(cps[end - 1])) --end;
                        while (end < chars.size() && isNoLineStart(cps[end])) ++end;
                    }
                    break;
                }
                width += adv[i];
            }
            if (i == chars.size()) end = chars.size();
            emit(start, end);
            start = end;
            // Leading spaces of a wrapped line are dropped, as a reader expects (the full-width one after
            // 「！」 too); an indent after a line break stays.
            while (start < chars.size() && !br.mustBefore[start] && (cps[start] == ' ' || cps[start] == U'\u3000') &&
                   lines.back().chars.size())
                ++start;
        }
        if (lines.empty()) lines.emplace_back();
        return lines;
    };
    std::vector<LaidOutLine> byPhrases = wrap(true), filled = wrap(false);
    return byPhrases.size() <= std::max(filled.size(), maxLines) ? byPhrases : filled;
}

std::vector<LaidOutLine> layoutTyped(const std::string& shown, const std::string& whole, float maxWidth,
                                     GlyphMetrics& metrics, size_t maxLines) {
    std::vector<StyledChar> typed = parseMarkup(shown), all = parseMarkup(whole);
    const bool prefix = typed.size() <= all.size() &&
                        std::equal(typed.begin(), typed.end(), all.begin(),
                                   [](const StyledChar& a, const StyledChar& b) { return a.cp == b.cp; });
    if (!prefix) return layoutText(shown, maxWidth, metrics, maxLines);
    std::vector<LaidOutLine> lines = layoutText(whole, maxWidth, metrics, maxLines);
    for (LaidOutLine& line : lines) {
        size_t keep = 0;
        while (keep < line.chars.size() && line.source[keep] < typed.size()) ++keep;
        line.chars.resize(keep);
        line.x.resize(keep);
        line.source.resize(keep);
    }
    return lines;
}
