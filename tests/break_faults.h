// What a reader would mind in how a laid-out text breaks into lines: a listed word (a name, a word a
// break spoils) cut across two lines, or a paragraph ending on a line of one character and its
// punctuation.
#pragma once
#include <string>
#include <vector>

#include "data/no_break_words.h"
#include "engine/text_layout.h"

// The no-break words, as code points.
inline std::vector<std::u32string> noBreakWordList() {
    std::vector<std::u32string> words;
    for (const std::string& w : NoBreakWords::all()) {
        std::vector<char32_t> cps = decodeUtf8(w);
        words.emplace_back(cps.begin(), cps.end());
    }
    return words;
}

// One line per fault ("" none). A word wider than the whole line may break: nothing else can hold it.
inline std::vector<std::string> breakFaults(const std::string& text, const std::vector<LaidOutLine>& lines,
                                            const std::vector<std::u32string>& words, GlyphMetrics& metrics,
                                            float lineWidth) {
    std::vector<std::string> faults;
    const std::vector<StyledChar> chars = parseMarkup(text);
    std::u32string plain;
    for (const StyledChar& c : chars) plain += c.cp;
    std::vector<int> lineOf(chars.size(), -1);
    for (size_t l = 0; l < lines.size(); ++l)
        for (size_t src : lines[l].source) lineOf[src] = static_cast<int>(l);

    for (const std::u32string& w : words) {
        if (w.size() < 2) continue;
        float width = 0;
        for (char32_t cp : w) width += metrics.advance(cp);
        if (width > lineWidth) continue;
        for (size_t at = plain.find(w); at != std::u32string::npos; at = plain.find(w, at + 1)) {
            int first = -1;
            for (size_t i = at; i < at + w.size(); ++i) {
                if (lineOf[i] < 0) continue;
                if (first < 0) first = lineOf[i];
                else if (lineOf[i] != first) {
                    std::string word;
                    for (char32_t cp : w) word += encodeUtf8(cp);
                    faults.push_back(word + " cut");
                    break;
                }
            }
        }
    }
    // Where a wrapped line begins: never inside a run of katakana (「クダ／サイ」), never on a particle that
    // belongs to the word before it (「宇宙人／が」), never on an ideographic space (「！／　……」).
    static const std::u32string particles = U"がはをのでにも";
    const auto katakana = [](char32_t c) { return c >= U'\u30a1' && c <= U'\u30fc' && c != U'・'; };
    for (size_t l = 1; l < lines.size(); ++l) {
        if (lines[l].source.empty() || lines[l - 1].source.empty()) continue;
        const size_t at = lines[l].source.front();
        const size_t before = lines[l - 1].source.back();
        if (at == 0 || plain[at - 1] == U'\n') continue;
        const char32_t first = lines[l].chars.front().cp, last = plain[before];
        std::string cut = encodeUtf8(last) + "／" + encodeUtf8(first);
        if (first == U'\u3000') faults.push_back("a line starts with an ideographic space");
        else if (katakana(first) && katakana(last)) faults.push_back("katakana cut " + cut);
        else if (particles.find(first) != std::u32string::npos && !isNoLineStart(last) && last != U'\u3000' && last != ' ')
            faults.push_back("a line starts with a particle " + cut);
    }
    // A paragraph's last line of one character and its punctuation, with a line before it.
    for (size_t l = 1; l < lines.size(); ++l) {
        const LaidOutLine& line = lines[l];
        const bool paragraphEnd = l + 1 == lines.size() ||
                                  (!lines[l + 1].source.empty() && plain[lines[l + 1].source.front() - 1] == U'\n');
        const bool continues =
            !line.source.empty() && !lines[l - 1].source.empty() && plain[line.source.front() - 1] != U'\n';
        if (!paragraphEnd || !continues || line.chars.size() < 2) continue;
        std::vector<char32_t> cps;
        for (const StyledChar& c : line.chars) cps.push_back(c.cp);
        if (isLoneCharacterLine(cps)) faults.push_back("a lone character ends it");
    }
    return faults;
}
