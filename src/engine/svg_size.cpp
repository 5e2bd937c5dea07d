/*
 * Finds the size of an SVG image, or gives it a new one, by scanning the text of its opening tag
 * without an XML parser. Both public functions start with `svgTag`, whose two offsets mark the
 * tag's `<` and `>`, and then look up attributes in the text between them, the `>` left out. The
 * helpers return views into the caller's text, so that text must outlive them. Whatever is missing
 * or cannot be read ends as an empty optional.
 */
#include "engine/svg_size.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

// The <svg ...> opening tag, past any XML declaration, comments and doctype.
std::optional<std::pair<size_t, size_t>> svgTag(std::string_view s) {
    size_t at = 0;
    while ((at = s.find('<', at)) != std::string_view::npos) {
        if (s.substr(at, 4) == "<!--") {
            at = s.find("-->", at + 4);
            if (at == std::string_view::npos) return std::nullopt;
            // `at` now stands on the end of the comment, so a tag written inside the comment is
            // never found.
            continue;
        }
        // The character after the name must end it, so a longer name that merely starts with "svg"
        // is passed over.
        char next = at + 4 < s.size() ? s[at + 4] : '\0';
        if (s.substr(at, 4) == "<svg" &&
            (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' || next == '/'))
            break;
        ++at;
    }
    if (at == std::string_view::npos) return std::nullopt;
    size_t end = s.find('>', at);
    if (end == std::string_view::npos) return std::nullopt;
    return std::pair{at, end};
}

// The value of attribute `name` within the tag, or nothing.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        char before = at > 0 ? tag[at - 1] : ' ';
        size_t eq = at + name.size();
        while (eq < tag.size() && (tag[eq] == ' ' || tag[eq] == '\t' || tag[eq] == '\n' || tag[eq] == '\r')) ++eq;
        // Requiring white space before the name keeps "width" from matching inside "stroke-width";
        // the search then goes on behind that match.
        bool boundary = before == ' ' || before == '\t' || before == '\n' || before == '\r';
        if (boundary && eq < tag.size() && tag[eq] == '=') {
            size_t q = eq + 1;
            while (q < tag.size() && (tag[q] == ' ' || tag[q] == '\t' || tag[q] == '\n' || tag[q] == '\r')) ++q;
            if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) return std::nullopt;
            size_t close = tag.find(tag[q], q + 1);
            if (close == std::string_view::npos) return std::nullopt;
            return tag.substr(q + 1, close - q - 1);
        }
        at += name.size();
    }
    return std::nullopt;
}

std::string_view trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n')) v.remove_suffix(1);
    return v;
}

// A length in pixels: "64" or "64px"; nothing for other units or percentages.
std::optional<float> pixels(std::string_view v) {
    v = trim(v);
    if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
    float out = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The number must use up the whole text: "64px" has lost its unit and gives 64, while "50%"
    // and "2em" stop early and give nothing. Zero, negative and infinite sizes are refused as
    // well.
    if (ec != std::errc() || ptr != v.data() + v.size() || !std::isfinite(out) || out <= 0) return std::nullopt;
    return out;
}

// Reads numbers separated by spaces or commas: "0 0 24 48" gives 24 by 48. The first two, the
// origin, only have to be there.
std::optional<Vec2> viewBoxSize(std::string_view v) {
    std::vector<float> nums;
    const char* p = v.data();
    const char* end = v.data() + v.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n')) ++p;
        if (p >= end) break;
        float f = 0;
        auto [next, ec] = std::from_chars(p, end, f);
        if (ec != std::errc()) return std::nullopt;
        nums.push_back(f);
        p = next;
    }
    // Written as `!(x > 0)` so that a NaN, which from_chars accepts, is refused too.
    if (nums.size() != 4 || !(nums[2] > 0) || !(nums[3] > 0)) return std::nullopt;
    return Vec2{nums[2], nums[3]};
}

}  // namespace

std::optional<Vec2> svgNaturalSize(std::string_view svg) {
    auto span = svgTag(svg);
    if (!span) return std::nullopt;
    std::string_view tag = svg.substr(span->first, span->second - span->first);
    auto w = attribute(tag, "width"), h = attribute(tag, "height");
    // Once either attribute is present, both must be readable pixel lengths. A width of "100%"
    // gives nothing, even if there is a view box to fall back on.
    if (w || h) {
        auto pw = w ? pixels(*w) : std::nullopt, ph = h ? pixels(*h) : std::nullopt;
        if (pw && ph) return Vec2{*pw, *ph};
        return std::nullopt;
    }
    if (auto vb = attribute(tag, "viewBox")) return viewBoxSize(*vb);
    return std::nullopt;
}

// Rebuilds the opening tag and copies the text before and after it unchanged. Asked for 100 by 50,
// a tag with width="24" viewBox="0 0 24 24" keeps its view box and ends with width="100"
// height="50" preserveAspectRatio="none".
std::optional<std::string> svgStretchedTo(std::string_view svg, int width, int height) {
    auto span = svgTag(svg);
    if (!span || width <= 0 || height <= 0) return std::nullopt;
    std::string_view tag = svg.substr(span->first, span->second - span->first);
    auto vb = attribute(tag, "viewBox");
    std::optional<Vec2> box = vb ? viewBoxSize(*vb) : std::nullopt;
    if (!box) return std::nullopt;  // without a view box there is nothing to stretch
    // Keep the tag's other attributes (namespaces, view box); replace its size and aspect rule.
    std::string out(svg.substr(0, span->first));
    out += "<svg";
    // Skips the four characters of the tag's opening, which have just been written out.
    size_t i = 4;
    while (i < tag.size()) {
        size_t nameStart = tag.find_first_not_of(" \t\r\n", i);
        if (nameStart == std::string_view::npos) break;
        size_t eq = tag.find('=', nameStart);
        if (eq == std::string_view::npos) break;
        size_t q = tag.find_first_of("\"'", eq);
        if (q == std::string_view::npos) break;
        size_t close = tag.find(tag[q], q + 1);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view name = trim(tag.substr(nameStart, eq - nameStart));
        // These three are added again below, and an attribute given twice would make the XML
        // malformed.
        if (name != "width" && name != "height" && name != "preserveAspectRatio")
            out.append(" ").append(tag.substr(nameStart, close + 1 - nameStart));
        i = close + 1;
    }
    // "none" lets each axis scale on its own, so the view box fills the whole size instead of
    // being fitted inside it.
    out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" preserveAspectRatio=\"none\"";
    // Starts at the tag's own `>`, which `tag` does not contain.
    out.append(svg.substr(span->second));
    return out;
}
