// The sound generator: a tiny JSON reader, the recipe reader with strict checks, the renderer and
// the WAV writer. Index: JSON · curves, envelopes, notes · recipe reader · oscillators and filters ·
// render · WAV.
#include "tools/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace SoundSynth {

namespace {

// Recipes come in as JSON text and leave as finished samples or WAV bytes. parseRecipes turns the
// text into a Json tree, then walks it with Reader objects to build Recipe values; bad input is
// reported by throwing RecipeError. render gives each layer its own random generator, adds up the
// layers' notes, applies the clip-wide filters, echo and drive, and then trims or wraps the end,
// fades and scales. The scaling may call loudness, while loudestDb and encodeWav work on any
// sample buffer. Nothing is shared between calls, so a recipe renders the same way each time.
constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double SR = SAMPLE_RATE;
// Rendered past the end of every clip, to wrap loop tails round and to notice sounds that get cut.
constexpr double TAIL_SECONDS = 4.0;

// ---- JSON ----

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object };
    // The Null default matters: the parser returns an untouched value for "null".
    Type type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<Json> array;
    std::vector<std::pair<std::string, Json>> object;  // file order
    // Line where the value starts, kept so that the recipe reader can still point at it long after
    // parsing.
    int line = 0;
};

// Recursive descent over one text, with i_ as the cursor and line_ kept in step for error
// messages. Each parse method starts at its first character and leaves the cursor just behind what
// it read. Errors throw, so no half-built tree reaches the caller.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : s_(text) {}

    Json parseDocument() {
        Json v = parseValue();
        skipSpace();
        if (i_ != s_.size()) fail("unexpected text after the end");
        return v;
    }

private:
    // A view, not a copy: the text must outlive the parser. The Json values own their strings, so
    // they may outlive both.
    std::string_view s_;
    size_t i_ = 0;
    int line_ = 1;

    [[noreturn]] void fail(const std::string& what) const {
        throw RecipeError("recipes, line " + std::to_string(line_) + ": " + what);
    }

    void skipSpace() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            // The only place that counts lines. That is enough because a raw line break inside a
            // string is an error, so every accepted line break is passed here.
            if (c == '\n') ++line_;
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++i_;
        }
    }

    // Skips space first and fails at the end of the text, so a caller may read s_[i_] straight
    // afterwards without a bounds check.
    char peek() {
        skipSpace();
        if (i_ >= s_.size()) fail("unexpected end of file");
        return s_[i_];
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++i_;
    }

    Json parseValue() {
        char c = peek();
        Json v;
        // Taken after peek has skipped the space, so it is the line of the value itself and not of
        // the colon or comma before it.
        v.line = line_;
        if (c == '{') {
            v.type = Json::Type::Object;
            ++i_;
            if (peek() == '}') {
                ++i_;
                return v;
            }
            for (;;) {
                // After a comma the loop comes back here, so a trailing comma as in {"a": 1,}
                // fails: a brace is not a quote.
                if (peek() != '"') fail("expected a key in quotes");
                std::string key = parseString();
                // A repeated key would otherwise be hidden, since Reader::get returns the first
                // match. It also means that two clips cannot share a name.
                for (const auto& [k, unused] : v.object)
                    if (k == key) fail("key '" + key + "' appears twice");
                expect(':');
                v.object.emplace_back(std::move(key), parseValue());
                if (peek() == ',') {
                    ++i_;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.type = Json::Type::Array;
            ++i_;
            if (peek() == ']') {
                ++i_;
                return v;
            }
            for (;;) {
                v.array.push_back(parseValue());
                if (peek() == ',') {
                    ++i_;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.type = Json::Type::String;
            v.string = parseString();
            return v;
        }
        // peek has made sure that i_ is inside the text, so substr cannot throw; near the end it
        // just gives a shorter piece that does not match.
        if (s_.substr(i_, 4) == "true" || s_.substr(i_, 5) == "false") {
            v.type = Json::Type::Bool;
            v.boolean = s_[i_] == 't';
            i_ += v.boolean ? 4 : 5;
            return v;
        }
        if (s_.substr(i_, 4) == "null") {
            i_ += 4;
            return v;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            size_t start = i_;
            if (s_[i_] == '-') ++i_;
            // Demands at least one digit, and is used for the whole part, the fraction and the
            // exponent alike. So "1.", "-" and "2e+" are malformed, while "-0.5e3" passes.
            auto digits = [&] {
                size_t from = i_;
                while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
                if (i_ == from) fail("malformed number");
            };
            digits();
            if (i_ < s_.size() && s_[i_] == '.') {
                ++i_;
                digits();
            }
            if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
                ++i_;
                if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
                digits();
            }
            v.type = Json::Type::Number;
            // strtod needs a terminated string, which a view into the middle of the text is not,
            // hence the copy.
            v.number = std::strtod(std::string(s_.substr(start, i_ - start)).c_str(), nullptr);
            return v;
        }
        fail(std::string("unexpected character '") + c + "'");
    }

    // Splits a code point into six-bit groups behind a lead byte that tells the length. For U+3042
    // the third branch gives 0xE0 | 3, 0x80 | 1 and 0x80 | 2, that is E3 81 82.
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    unsigned hex4() {
        if (i_ + 4 > s_.size()) fail("short \\u escape");
        unsigned cp = 0;
        for (int k = 0; k < 4; ++k) {
            char h = s_[i_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= static_cast<unsigned>(h - 'A' + 10);
            else fail("bad \\u escape");
        }
        return cp;
    }

    // Works on s_ directly after the opening quote, because peek would swallow spaces that belong
    // to the string. Bytes that are not escapes are copied as they are, so UTF-8 text passes
    // through unchanged.
    std::string parseString() {
        expect('"');
        std::string out;
        for (;;) {
            if (i_ >= s_.size()) fail("unterminated string");
            char c = s_[i_++];
            if (c == '"') return out;
            if (c == '\n') fail("line break inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) fail("unterminated string");
            char e = s_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(i_, 2) == "\\u") {
                    i_ += 2;
                    unsigned low = hex4();
                    if (low < 0xDC00 || low >= 0xE000) fail("bad surrogate pair");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, cp);
                break;
            }
            default: fail(std::string("bad escape \\") + e);
            }
        }
    }
};

// ---- Curves, envelopes, notes ----

double lerp(double a, double b, double x) { return a + (b - a) * x; }

}  // namespace

// A single point is what Curve::at takes as "no movement", so the time and span passed there do
// not matter.
Curve Curve::constant(double value) {
    Curve c;
    c.points = {{0.0, value}};
    return c;
}

// Value at time t: held at the first point before it, at the last point after it, and interpolated
// in between. With spanRelative the point times are fractions of span, so 0 to 1 over a span of 2
// s is half way at t = 1.
double Curve::at(double t, double span) const {
    if (points.size() == 1) return points[0].second;
    double scale = spanRelative ? span : 1.0;
    if (t <= points.front().first * scale) return points.front().second;
    for (size_t k = 1; k < points.size(); ++k) {
        double t1 = points[k].first * scale;
        // Strictly less, so when two points share a time the curve jumps there and the later value
        // holds from that moment on.
        if (t < t1) {
            double t0 = points[k - 1].first * scale;
            double x = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0;
            double a = points[k - 1].second, b = points[k].second;
            // Equal steps in time become equal ratios: from 440 to 880, half way is about 622 and
            // not 660. It needs values above zero, which readCurve enforces for exponential
            // curves.
            return exponential ? a * std::pow(b / a, x) : lerp(a, b, x);
        }
    }
    return points.back().second;
}

// Attack, decay and sustain run while t is inside the gate; after that the release fades whatever
// level was reached. The result stays between 0 and 1 when sustain does.
double Envelope::level(double t, double gate) const {
    auto held = [this](double u) {
        // A zero attack or decay cannot divide by zero, since its branch is then not entered. With
        // sustain 0.2, the middle of the decay gives 0.2 + 0.8 * 0.125 = 0.3.
        if (u < attack) return u / attack;
        if (u < attack + decay) {
            double x = 1.0 - (u - attack) / decay;
            return sustain + (1.0 - sustain) * x * x * x;  // falls fast, then settles: like a struck thing
        }
        return sustain;
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    if (t >= gate + release) return 0.0;
    double x = 1.0 - (t - gate) / release;
    // Starts from the level at the gate's end rather than from sustain, so a note let go during
    // its attack does not jump. With attack 0.1 and gate 0.05 the release starts at 0.5, and half
    // way through it is 0.5 * 0.25 = 0.125.
    return held(gate) * x * x;
}

// Equal temperament tuned to A4 = 440 Hz. A name is a capital letter, any number of # or b, and a
// one-digit octave that may be negative; anything else throws.
double noteFrequency(std::string_view name) {
    static constexpr int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw RecipeError("not a note: '" + std::string(name) + "'");
    int semitone = steps[name[0] - 'A'];
    size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    if (i >= name.size()) throw RecipeError("note without an octave: '" + std::string(name) + "'");
    bool negative = name[i] == '-';
    if (negative) ++i;
    if (i >= name.size() || i + 1 < name.size() || name[i] < '0' || name[i] > '9')
        throw RecipeError("not a note: '" + std::string(name) + "'");
    int octave = (name[i] - '0') * (negative ? -1 : 1);
    // C4 gives (4 + 1) * 12 + 0 = 60 and A4 gives 69, the reference below. Accidentals are added
    // without changing the octave digit, so B#3 is 60 too.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// Reads a length in beats, either plain or as a fraction: "3/2" is 1.5. The whole token is passed
// along only for the error message.
double parseBeats(std::string_view text, std::string_view token) {
    auto number = [&](std::string_view part) {
        std::string s(part);
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // Written as !(v > 0.0) so that NaN is refused along with zero and negative numbers. The
        // end check refuses leftovers, so "1/2/3" fails on its second part "2/3".
        if (s.empty() || end != s.c_str() + s.size() || !(v > 0.0))
            throw RecipeError("bad length in note '" + std::string(token) + "'");
        return v;
    };
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return number(text);
    return number(text.substr(0, slash)) / number(text.substr(slash + 1));
}

// Gives at least one part and keeps empty ones, so a slip such as "C4+" or "C4::1" reaches the
// note or length check and fails there. The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

}  // namespace

// Reads tokens of the form pitch[:length[:velocity]] separated by spaces, with "|" as a bar line.
// "C4+E4:1/2:0.8" is a chord of two notes with the same start, half a beat long; "r" is a rest and
// "x" a hit at hitFreq. Chord notes become separate Note entries.
std::vector<Note> parseSequence(std::string_view text, const SequenceOptions& options) {
    std::vector<Note> notes;
    // beats lives outside the loop on purpose: a token without a length takes that of the token
    // before it, rests included. In "C4:2 D4 r:1 E4" D4 lasts two beats and E4 one. Velocity is
    // not carried over.
    double beat = 0.0, barStart = 0.0, beats = 1.0;
    int bar = 1;
    double secondsPerBeat = 60.0 / options.tempo;
    // Compares with a small tolerance because lengths such as 1/3 do not add up exactly. Zero
    // beatsPerBar turns the check off.
    auto checkBar = [&] {
        if (options.beatsPerBar > 0.0 && std::abs(beat - barStart - options.beatsPerBar) > 1e-6) {
            std::ostringstream msg;
            msg << "bar " << bar << " has " << beat - barStart << " beats, not " << options.beatsPerBar;
            throw RecipeError(msg.str());
        }
    };
    std::istringstream in{std::string(text)};
    std::string token;
    while (in >> token) {
        if (token == "|") {
            checkBar();
            barStart = beat;
            ++bar;
            continue;
        }
        auto parts = split(token, ':');
        if (parts.size() > 3) throw RecipeError("bad note '" + token + "'");
        if (parts.size() >= 2) beats = parseBeats(parts[1], token);
        double velocity = 1.0;
        if (parts.size() == 3) {
            velocity = std::strtod(std::string(parts[2]).c_str(), nullptr);
            if (!(velocity > 0.0 && velocity <= 1.0)) throw RecipeError("bad velocity in note '" + token + "'");
        }
        if (parts[0] != "r") {
            for (auto pitch : split(parts[0], '+')) {
                double f = pitch == "x" ? options.hitFreq : noteFrequency(pitch);
                Note n;
                n.start = beat * secondsPerBeat;
                // The gate option is the share of the written length that the note is held. At
                // tempo 120 with a gate of 0.9, one beat is held for 0.45 s, while the next note
                // still starts after 0.5 s.
                n.gate = beats * options.gate * secondsPerBeat;
                // Twelve semitones double the frequency. A hit frequency of 0, used for white
                // noise, stays 0 under any transposition.
                n.freq = Curve::constant(f * std::pow(2.0, options.transpose / 12.0));
                n.velocity = velocity;
                notes.push_back(n);
            }
        }
        beat += beats;
    }
    // The last bar needs no closing bar line. The test keeps a text that does end in "|" from
    // being blamed for an empty bar.
    if (beat > barStart) checkBar();
    return notes;
}

// ---- Recipe reader ----

namespace {

[[noreturn]] void failAt(const std::string& path, const Json& at, const std::string& what) {
    throw RecipeError("recipes, line " + std::to_string(at.line) + ", " + path + ": " + what);
}

// One JSON object being read: hands out its members and complains about any it did not use,
// so that a misspelt key in a recipe is an error instead of a silently ignored setting.
class Reader {
public:
    // Keeps a reference to the JSON value, which must outlive the reader. used_ runs parallel to
    // the object's members, one flag for each.
    Reader(const Json& json, std::string path) : json_(json), path_(std::move(path)) {
        if (json.type != Json::Type::Object) fail("expected an object");
        used_.assign(json.object.size(), false);
    }

    [[noreturn]] void fail(const std::string& what, const Json* at = nullptr) const {
        failAt(path_, at ? *at : json_, what);
    }

    const std::string& path() const { return path_; }
    std::string pathOf(std::string_view key) const { return path_ + "." + std::string(key); }

    // Asking for a key is what marks it as used, even if the caller ignores the value. So each
    // optional key must be asked for before finish, on whichever path applies.
    const Json* get(std::string_view key) {
        for (size_t k = 0; k < json_.object.size(); ++k) {
            if (json_.object[k].first == key) {
                used_[k] = true;
                return &json_.object[k].second;
            }
        }
        return nullptr;
    }

    // The fallback is returned without a range check; the limits hold for values from the file,
    // both ends included.
    double number(std::string_view key, double fallback, double lo, double hi) {
        const Json* v = get(key);
        if (!v) return fallback;
        return checkedNumber(*v, key, lo, hi);
    }

    double requiredNumber(std::string_view key, double lo, double hi) {
        const Json* v = get(key);
        if (!v) fail("'" + std::string(key) + "' is required");
        return checkedNumber(*v, key, lo, hi);
    }

    double checkedNumber(const Json& v, std::string_view key, double lo, double hi) const {
        if (v.type != Json::Type::Number) fail("'" + std::string(key) + "' must be a number", &v);
        if (v.number < lo || v.number > hi) {
            std::ostringstream msg;
            msg << "'" << key << "' is " << v.number << ", outside " << lo << " to " << hi;
            fail(msg.str(), &v);
        }
        return v.number;
    }

    std::optional<std::string> string(std::string_view key) {
        const Json* v = get(key);
        if (!v) return std::nullopt;
        if (v->type != Json::Type::String) fail("'" + std::string(key) + "' must be a string", v);
        return v->string;
    }

    bool boolean(std::string_view key, bool fallback) {
        const Json* v = get(key);
        if (!v) return fallback;
        if (v->type != Json::Type::Bool) fail("'" + std::string(key) + "' must be true or false", v);
        return v->boolean;
    }

    // Call it after the last get: a key not asked for by then is reported as unknown, with the
    // line of its value.
    void finish() const {
        for (size_t k = 0; k < used_.size(); ++k)
            if (!used_[k]) fail("unknown key '" + json_.object[k].first + "'", &json_.object[k].second);
    }

private:
    const Json& json_;
    std::string path_;
    std::vector<bool> used_;
};

enum class Unit { Plain, Hertz };  // Hertz also takes note names

// A note name is turned into hertz before the range check, so "C-1", about 8.2 Hz, is refused
// where the lower limit is 10.
double curveValue(const Json& v, Unit unit, const std::string& path, double lo, double hi) {
    double x = 0.0;
    if (v.type == Json::Type::Number) {
        x = v.number;
    } else if (v.type == Json::Type::String && unit == Unit::Hertz) {
        try {
            x = noteFrequency(v.string);
        } catch (const RecipeError& e) {
            failAt(path, v, e.what());
        }
    } else {
        failAt(path, v, unit == Unit::Hertz ? "expected a frequency or a note name" : "expected a number");
    }
    if (x < lo || x > hi) {
        std::ostringstream msg;
        msg << "value " << x << " is outside " << lo << " to " << hi;
        failAt(path, v, msg.str());
    }
    return x;
}

// number | {"from", "to", "time"?, "delay"?, "curve"?} | {"points": [[t, v], ...], "curve"?}
Curve readCurve(const Json& v, const std::string& path, Unit unit, double lo, double hi) {
    Curve c;
    // Anything but an object is taken as a fixed value, so a plain number or note name needs no
    // curve syntax.
    if (v.type != Json::Type::Object) return Curve::constant(curveValue(v, unit, path, lo, hi));
    Reader r(v, path);
    // Pitch is heard in ratios, so frequency curves default to exponential and others to linear;
    // "curve" overrides either.
    c.exponential = unit == Unit::Hertz;
    if (auto shape = r.string("curve")) {
        if (*shape == "exp") c.exponential = true;
        else if (*shape == "lin") c.exponential = false;
        else r.fail("'curve' must be \"lin\" or \"exp\"");
    }
    if (const Json* pts = r.get("points")) {
        if (pts->type != Json::Type::Array || pts->array.size() < 2) r.fail("'points' needs two or more [time, value]");
        for (const Json& p : pts->array) {
            if (p.type != Json::Type::Array || p.array.size() != 2 || p.array[0].type != Json::Type::Number)
                r.fail("each point is [seconds, value]", &p);
            double t = p.array[0].number;
            // Equal times are allowed and make a step; only going back is refused, since Curve::at
            // searches the points in order.
            if (!c.points.empty() && t < c.points.back().first) r.fail("point times must not go back", &p);
            c.points.emplace_back(t, curveValue(p.array[1], unit, path, lo, hi));
        }
    } else {
        // When "points" is given this branch is skipped, so a "from" or "time" beside it was not
        // asked for and finish reports it.
        const Json* from = r.get("from");
        const Json* to = r.get("to");
        if (!from || !to) r.fail("a curve needs 'from' and 'to', or 'points'");
        double a = curveValue(*from, unit, path, lo, hi), b = curveValue(*to, unit, path, lo, hi);
        double delay = r.number("delay", 0.0, 0.0, 60.0);
        if (const Json* time = r.get("time")) {
            double t = r.checkedNumber(*time, "time", 0.0, 60.0);
            // The start value holds during the delay: delay 1 and time 2 put the points at 1 s and
            // 3 s.
            c.points = {{delay, a}, {delay + t, b}};
        } else {
            if (delay > 0.0) r.fail("'delay' needs a 'time'");
            // Without a time the curve stretches over the span handed to Curve::at: the note with
            // its release, the layer instance, or the whole clip.
            c.spanRelative = true;
            c.points = {{0.0, a}, {1.0, b}};
        }
    }
    // Interpolation divides by the earlier value and raises the ratio to a power, so zero or less
    // has no meaning. An exponential fade to 0 must therefore aim at a small positive value.
    if (c.exponential)
        for (const auto& p : c.points)
            if (p.second <= 0.0) r.fail("an exponential curve needs values above 0");
    r.finish();
    return c;
}

// The empty result tells "not given" from "constant", so the renderer can skip the effect
// altogether.
std::optional<Curve> optionalCurve(Reader& r, std::string_view key, Unit unit, double lo, double hi) {
    const Json* v = r.get(key);
    if (!v) return std::nullopt;
    return readCurve(*v, r.pathOf(key), unit, lo, hi);
}

// Serves vibrato, with depth in semitones, and tremolo, with depth as a share of the loudness;
// maxDepth carries the difference.
Modulation readModulation(const Json& v, const std::string& path, double maxDepth) {
    Reader r(v, path);
    Modulation m;
    if (auto rate = optionalCurve(r, "rate", Unit::Plain, 0.01, 200.0)) m.rate = *rate;
    else r.fail("'rate' is required");
    if (auto depth = optionalCurve(r, "depth", Unit::Plain, 0.0, maxDepth)) m.depth = *depth;
    else r.fail("'depth' is required");
    m.delay = r.number("delay", 0.0, 0.0, 60.0);
    r.finish();
    return m;
}

// Shared by layers and whole clips, so both take the same keys. Echo settings that are not given
// keep the defaults of the Echo struct; poles drops any fraction, so 2.7 means 2.
void readEffects(Reader& r, Effects& fx) {
    fx.lowpass = optionalCurve(r, "lowpass", Unit::Hertz, 10.0, 20000.0);
    fx.highpass = optionalCurve(r, "highpass", Unit::Hertz, 10.0, 20000.0);
    fx.poles = static_cast<int>(r.number("poles", 1, 1, 4));
    if (const Json* e = r.get("echo")) {
        Reader er(*e, r.pathOf("echo"));
        Echo echo;
        echo.delay = er.requiredNumber("delay", 0.01, 2.0);
        echo.feedback = er.number("feedback", echo.feedback, 0.0, 0.9);
        echo.mix = er.number("mix", echo.mix, 0.0, 1.0);
        echo.damp = er.number("damp", echo.damp, 0.0, 0.99);
        er.finish();
        fx.echo = echo;
    }
}

Wave readWave(Reader& r) {
    auto name = r.string("wave");
    if (!name) r.fail("'wave' is required");
    static const std::pair<const char*, Wave> waves[] = {
        {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
        {"saw", Wave::Saw},   {"noise", Wave::Noise}};
    for (const auto& [n, w] : waves)
        if (*name == n) return w;
    r.fail("unknown wave '" + *name + "' (sine, triangle, square, saw, noise)");
}

// Builds one layer from either a "notes" string or a single "freq" with a "length". The keys that
// belong to the other form are not asked for, so mixing the two ends as an unknown key in finish.
Layer readLayer(const Json& v, const std::string& path) {
    Reader r(v, path);
    Layer layer;
    // The text is thrown away; asking for it only marks the key as used, so that finish accepts
    // it.
    r.string("about");
    layer.wave = readWave(r);
    layer.gain = r.number("gain", 1.0, 0.0, 4.0);
    layer.duty = r.number("duty", 0.5, 0.05, 0.95);
    double start = r.number("start", 0.0, 0.0, 120.0);

    if (const Json* e = r.get("env")) {
        Reader er(*e, r.pathOf("env"));
        // A zero attack or release would click: a millisecond is the shortest we allow.
        layer.env.attack = er.number("a", layer.env.attack, 0.001, 30.0);
        layer.env.decay = er.number("d", layer.env.decay, 0.0, 30.0);
        layer.env.sustain = er.number("s", layer.env.sustain, 0.0, 1.0);
        layer.env.release = er.number("r", layer.env.release, 0.001, 30.0);
        er.finish();
    }

    const Json* freqJson = r.get("freq");
    const Json* notesJson = r.get("notes");
    if (notesJson) {
        if (notesJson->type != Json::Type::String) r.fail("'notes' must be a string of notes", notesJson);
        SequenceOptions seq;
        // Zero frequency makes the oscillator give white noise, so an "x" in a noise layer is
        // white unless "freq" sets a rate.
        if (layer.wave == Wave::Noise) seq.hitFreq = 0.0;
        seq.tempo = r.number("tempo", seq.tempo, 10.0, 2400.0);
        seq.gate = r.number("gate", seq.gate, 0.05, 1.0);
        seq.transpose = static_cast<int>(r.number("transpose", 0, -48, 48));
        seq.beatsPerBar = r.number("beatsPerBar", 0.0, 0.0, 32.0);
        // Beside "notes", "freq" must be a single value, not a curve: it is the pitch of the "x"
        // hits.
        if (freqJson) seq.hitFreq = curveValue(*freqJson, Unit::Hertz, r.pathOf("freq"), 1.0, 20000.0);
        try {
            layer.notes = parseSequence(notesJson->string, seq);
        } catch (const RecipeError& e) {
            // parseSequence does not know where its text came from, so its error is thrown again
            // with the path and line.
            r.fail(std::string("notes: ") + e.what(), notesJson);
        }
        if (layer.notes.empty()) r.fail("'notes' holds no note", notesJson);
    } else {
        Note n;
        if (layer.wave == Wave::Noise) n.freq = Curve::constant(0.0);  // white unless a rate is given
        if (freqJson) n.freq = readCurve(*freqJson, r.pathOf("freq"), Unit::Hertz, 1.0, 20000.0);
        else if (layer.wave != Wave::Noise) r.fail("'freq' or 'notes' is required");
        n.gate = r.requiredNumber("length", 0.0, 120.0);
        layer.notes.push_back(n);
    }

    layer.bend = optionalCurve(r, "bend", Unit::Plain, -48.0, 48.0);
    if (const Json* m = r.get("vibrato")) layer.vibrato = readModulation(*m, r.pathOf("vibrato"), 12.0);
    if (const Json* m = r.get("tremolo")) layer.tremolo = readModulation(*m, r.pathOf("tremolo"), 1.0);
    if (const Json* f = r.get("fm")) {
        Reader fr(*f, r.pathOf("fm"));
        layer.fmRatio = fr.requiredNumber("ratio", 0.01, 32.0);
        layer.fmIndex = optionalCurve(fr, "index", Unit::Plain, 0.0, 50.0);
        if (!layer.fmIndex) fr.fail("'index' is required");
        fr.finish();
        // FM works by shifting the phase, with an index limit worked out for a smooth carrier;
        // square, saw and noise are refused.
        if (layer.wave != Wave::Sine && layer.wave != Wave::Triangle) r.fail("'fm' works on sine and triangle only");
    }
    if (const Json* vj = r.get("vary")) {
        Reader vr(*vj, r.pathOf("vary"));
        layer.vary.pitch = vr.number("pitch", 0.0, 0.0, 24.0);
        layer.vary.gain = vr.number("gain", 0.0, 0.0, 1.0);
        layer.vary.time = vr.number("time", 0.0, 0.0, 1.0);
        vr.finish();
    }

    // Instances: "at" lists start times; "repeat" adds count copies spaced "every" seconds.
    std::vector<double> at{0.0};
    if (const Json* a = r.get("at")) {
        if (a->type != Json::Type::Array || a->array.empty()) r.fail("'at' must be a list of seconds", a);
        at.clear();
        for (const Json& t : a->array) at.push_back(r.checkedNumber(t, "at", 0.0, 120.0));
    }
    if (const Json* rep = r.get("repeat")) {
        Reader rr(*rep, r.pathOf("repeat"));
        int count = static_cast<int>(rr.requiredNumber("count", 1, 1000));
        double every = rr.requiredNumber("every", 0.001, 60.0);
        rr.finish();
        std::vector<double> copies;
        // Each listed start gets its own row of copies: "at" [0, 10] with count 2 and every 0.5
        // gives 0, 0.5, 10 and 10.5.
        for (double t0 : at)
            for (int k = 0; k < count; ++k) copies.push_back(t0 + k * every);
        at = std::move(copies);
    }
    layer.instances.clear();
    // "start" moves all instances together, after the copies are made.
    for (double t : at) layer.instances.push_back(start + t);

    readEffects(r, layer.fx);
    r.finish();
    return layer;
}

Recipe readRecipe(const std::string& name, const Json& v) {
    Reader r(v, name);
    Recipe recipe;
    recipe.name = name;
    r.string("about");
    recipe.duration = r.requiredNumber("duration", 0.01, 120.0);
    recipe.peak = r.number("peak", recipe.peak, 0.05, PEAK_LIMIT);
    // Tested first so that level stays unset when absent: render scales to the peak in that case
    // and to loudness otherwise. The fallback of -20 is not reached.
    if (r.get("level")) recipe.level = r.number("level", -20, -40, -3);
    recipe.drive = r.number("drive", 0, 0, 10);
    recipe.loop = r.boolean("loop", false);
    recipe.fadeIn = r.number("fadeIn", recipe.fadeIn, 0.001, 5.0);
    recipe.fadeOut = r.number("fadeOut", recipe.fadeOut, 0.001, 5.0);
    recipe.seed = static_cast<std::uint32_t>(r.number("seed", 1, 0, 4294967295.0));
    const Json* layers = r.get("layers");
    if (!layers || layers->type != Json::Type::Array || layers->array.empty())
        r.fail("'layers' must be a list of one or more layers");
    // The index goes into the path, so an error reads like "name.layers[0].env: ...".
    for (size_t k = 0; k < layers->array.size(); ++k)
        recipe.layers.push_back(readLayer(layers->array[k], name + ".layers[" + std::to_string(k) + "]"));
    readEffects(r, recipe.fx);
    r.finish();
    return recipe;
}

}  // namespace

// doc stays alive for the whole function because the readers refer to it; the returned recipes own
// their data. Clips keep their order in the file.
std::vector<Recipe> parseRecipes(std::string_view json) {
    Json doc = JsonParser(json).parseDocument();
    Reader top(doc, "top level");
    top.string("about");
    const Json* clips = top.get("clips");
    if (!clips || clips->type != Json::Type::Object) top.fail("'clips' must be an object of named recipes");
    top.finish();
    std::vector<Recipe> recipes;
    for (const auto& [name, body] : clips->object) {
        bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!plain) throw RecipeError("recipes, line " + std::to_string(body.line) + ": clip name '" + name +
                                      "' must be lower case letters, digits and '_'");
        recipes.push_back(readRecipe(name, body));
    }
    return recipes;
}

// ---- Oscillators and filters ----

namespace {

// xorshift32: small, fast and the same on every machine, so every build renders the same clips.
class Random {
public:
    // Xorshift cannot leave a state of zero, so a zero seed is replaced.
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double uniform() {  // -1 .. 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state is at least 1 and at most 4294967295, which maps to just above -1 up to 1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// PolyBLEP: rounds off the steps of square and saw so high notes do not alias into a harsh fizz.
double blep(double phase, double dt) {
    // Just after the step the correction climbs from -1 to 0, and just before it from 0 to 1. For
    // the saw, which jumps from 1 to -1, subtracting it makes both sides meet at 0.
    if (phase < dt) {
        double x = phase / dt;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - dt) {
        double x = (phase - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Also right for negative x, which phase modulation produces: -0.25 becomes 0.75.
double wrap01(double x) { return x - std::floor(x); }

// One running voice: phase_ counts in cycles and carries over between samples, so the frequency
// may change at each step without a click. The random generator is shared with the rest of the
// layer, and draws made here shift the numbers that later notes get.
class Oscillator {
public:
    Oscillator(Wave wave, double duty, Random& random) : wave_(wave), duty_(duty), random_(random) {
        // Drawn for every wave, not only noise. Leaving the draws out or swapping them would
        // change the random numbers after them and so the rendered clips.
        next_ = random_.uniform();
        prev_ = random_.uniform();
    }

    // One sample at the current phase, then advance by `freq`; `pm` shifts the phase (in cycles).
    double step(double freq, double pm) {
        // The lower limit keeps blep from dividing by zero; the upper one is half the sample rate,
        // so at most one cycle ends per sample.
        double dt = std::clamp(freq / SR, 1e-9, 0.5);
        double p = wrap01(phase_ + pm);
        double out = 0.0;
        switch (wave_) {
        case Wave::Sine: out = std::sin(TWO_PI * p); break;
        // The quarter-cycle shift makes it start at 0 and rise like the sine: 1 at a quarter
        // cycle, -1 at three quarters.
        case Wave::Triangle: out = 1.0 - 4.0 * std::abs(wrap01(p + 0.25) - 0.5); break;
        case Wave::Square:
            // It steps up at phase 0 and down at duty, hence one correction added and one taken
            // away. The last term removes the average: with duty 0.25 the levels are 1.5 and -0.5
            // instead of 1 and -1, which averages to zero.
            out = (p < duty_ ? 1.0 : -1.0) + blep(p, dt) - blep(wrap01(p - duty_), dt) - (2.0 * duty_ - 1.0);
            break;
        case Wave::Saw: out = 2.0 * p - 1.0 - blep(p, dt); break;
        case Wave::Noise:
            if (freq <= 0.0) {
                out = random_.uniform();
            } else {  // value noise: random points at `freq` per second, smoothly joined
                double x = phase_;
                // Smoothstep: the slope is zero at both ends, so the joined points show no
                // corners.
                x = x * x * (3.0 - 2.0 * x);
                out = lerp(prev_, next_, x);
            }
            break;
        }
        phase_ += dt;
        if (phase_ >= 1.0) {
            // The overshoot is kept rather than reset to zero, or the pitch would drift. The old
            // target becomes the new start, which keeps the value noise continuous.
            phase_ -= std::floor(phase_);
            prev_ = next_;
            next_ = random_.uniform();
        }
        return out;
    }

private:
    Wave wave_;
    double duty_;
    Random& random_;
    double phase_ = 0.0;
    double prev_ = 0.0, next_ = 0.0;
};

// Gives the share of the distance to the input that a one-pole filter covers per sample. A cutoff
// at a tenth of the sample rate gives 1 - exp(-0.628), about 0.47. The cap keeps the cutoff below
// half the sample rate.
double onePoleCoefficient(double cutoff) { return 1.0 - std::exp(-TWO_PI * std::min(cutoff, SR * 0.49) / SR); }

// Cutoff curves without times stretch over `span` seconds (the instance, or the whole clip).
void applyFilters(std::vector<float>& buf, const Effects& fx, double span) {
    if (fx.lowpass) {
        std::vector<double> state(static_cast<size_t>(fx.poles), 0.0);
        double a = onePoleCoefficient(fx.lowpass->at(0.0, span));
        for (size_t i = 0; i < buf.size(); ++i) {
            if (!fx.lowpass->isConstant()) a = onePoleCoefficient(fx.lowpass->at(i / SR, span));
            double x = buf[i];
            // Each pole feeds the next: s moves toward x, and x then takes the new s. More poles
            // make the slope steeper.
            for (double& s : state) x = s += a * (x - s);
            buf[i] = static_cast<float>(x);
        }
    }
    if (fx.highpass) {
        std::vector<double> state(static_cast<size_t>(fx.poles), 0.0);
        double a = onePoleCoefficient(fx.highpass->at(0.0, span));
        for (size_t i = 0; i < buf.size(); ++i) {
            if (!fx.highpass->isConstant()) a = onePoleCoefficient(fx.highpass->at(i / SR, span));
            double x = buf[i];
            for (double& s : state) {
                s += a * (x - s);
                // Taking away the low-passed part leaves the highs; the remainder goes on to the
                // next pole.
                x -= s;
            }
            buf[i] = static_cast<float>(x);
        }
    }
}

// A feedback delay whose returning signal is dulled by a one-pole low-pass. With feedback 0.5, mix
// 0.4 and damp 0, a single 1 comes back as 0.4 after one delay and 0.2 after two. The buffer keeps
// its length, so repeats past its end are lost.
void applyEcho(std::vector<float>& buf, const Echo& echo) {
    size_t delay = std::max<size_t>(1, static_cast<size_t>(std::lround(echo.delay * SR)));
    // No repeat would fall inside the buffer, so it stays as it is.
    if (delay >= buf.size()) return;
    std::vector<float> line(buf.size(), 0.0f);  // the signal that goes round the feedback loop
    double damped = 0.0;
    for (size_t i = 0; i < buf.size(); ++i) {
        double back = i >= delay ? line[i - delay] : 0.0;
        damped += (1.0 - echo.damp) * (back - damped);
        // Must come before the next line: the loop takes the dry sample, which that line
        // overwrites with the mixed one.
        line[i] = static_cast<float>(buf[i] + echo.feedback * damped);
        buf[i] = static_cast<float>(buf[i] + echo.mix * damped);
    }
}

// Adds one note to out from offset on, leaving what is there, so that chords and overlapping notes
// sum. Pitch shift, bend and vibrato are collected in semitones and applied in one go; the
// envelope, velocity, gain and tremolo multiply into one amplitude.
void renderNote(const Layer& layer, const Note& note, double pitchShift, double gain, std::vector<float>& out,
                size_t offset, Random& random) {
    // The note sounds on through its release, and its curves without times stretch over this whole
    // length, not just the gate.
    double sounding = note.gate + layer.env.release;
    size_t n = static_cast<size_t>(std::ceil(sounding * SR));
    Oscillator osc(layer.wave, layer.duty, random);
    double modPhase = 0.0, vibPhase = 0.0, tremPhase = 0.0;
    for (size_t i = 0; i < n && offset + i < out.size(); ++i) {
        double t = i / SR;
        double semis = pitchShift;
        if (layer.bend) semis += layer.bend->at(t, sounding);
        if (layer.vibrato && t >= layer.vibrato->delay) {
            // Vibrato grows to full depth over 0.15 s after its delay. Its phase moves only from
            // then on, so it starts from the plain pitch without a jump.
            double fadeIn = std::min(1.0, (t - layer.vibrato->delay) / 0.15);
            semis += fadeIn * layer.vibrato->depth.at(t, sounding) * std::sin(TWO_PI * vibPhase);
            vibPhase += layer.vibrato->rate.at(t, sounding) / SR;
        }
        double freq = note.freq.at(t, sounding);
        if (semis != 0.0) freq *= std::pow(2.0, semis / 12.0);
        double pm = 0.0;
        if (layer.fmIndex) {
            // Keep the sidebands (Carson's rule) below Nyquist: folded back they turn into a harsh fizz.
            double room = std::max(0.0, (0.45 * SR - freq) / (freq * layer.fmRatio) - 1.0);
            // At a frequency of 0.05 of the sample rate and a ratio of 1 the room is 0.40 / 0.05 -
            // 1 = 7, so an index of 10 is held at 7.
            double index = std::min(layer.fmIndex->at(t, sounding), room);
            // The index is in radians, but the oscillator takes its shift in cycles, hence the
            // division.
            pm = index * std::sin(TWO_PI * modPhase) / TWO_PI;
            modPhase = wrap01(modPhase + freq * layer.fmRatio / SR);
        }
        double amp = layer.env.level(t, note.gate) * note.velocity * gain;
        if (layer.tremolo && t >= layer.tremolo->delay) {
            double depth = layer.tremolo->depth.at(t, sounding);
            // Tremolo only takes loudness away and starts at full: a depth of 0.4 swings between 1
            // and 0.6.
            amp *= 1.0 - depth * (0.5 - 0.5 * std::cos(TWO_PI * tremPhase));
            tremPhase += layer.tremolo->rate.at(t, sounding) / SR;
        }
        double s = osc.step(freq, pm);
        out[offset + i] += static_cast<float>(s * amp);
    }
}

// Renders each instance afresh into its own buffer, filters it, and adds it to the layer; the echo
// then runs once over the sum, so repeats of one instance ring into the next. The layer gain comes
// last.
void renderLayer(const Layer& layer, std::vector<float>& mix, Random& random) {
    std::vector<float> layerBuf(mix.size(), 0.0f);
    double span = 0.0;
    for (const Note& note : layer.notes) span = std::max(span, note.start + note.gate + layer.env.release);
    // Room for a note that vary pushes later. The filter curves stretch over this longer span as
    // well.
    span += layer.vary.time;
    size_t spanSamples = static_cast<size_t>(std::ceil(span * SR)) + 1;
    for (double instance : layer.instances) {
        size_t start = static_cast<size_t>(std::lround(instance * SR));
        if (start >= mix.size()) continue;
        std::vector<float> buf(spanSamples, 0.0f);
        for (const Note& note : layer.notes) {
            // The three draws are made even when vary is zero, and in this order: pitch, gain,
            // time. A pitch variation of 2 shifts by up to two semitones either way.
            double shift = layer.vary.pitch * random.uniform();
            double gain = 1.0 + layer.vary.gain * random.uniform();
            // The clamp keeps an early note from starting before its instance, where the offset
            // would be negative.
            double t = std::clamp(note.start + layer.vary.time * random.uniform(), 0.0, span);
            renderNote(layer, note, shift, gain, buf, static_cast<size_t>(std::lround(t * SR)), random);
        }
        applyFilters(buf, layer.fx, span);
        for (size_t i = 0; i < buf.size() && start + i < layerBuf.size(); ++i) layerBuf[start + i] += buf[i];
    }
    if (layer.fx.echo) applyEcho(layerBuf, *layer.fx.echo);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += static_cast<float>(layerBuf[i] * layer.gain);
}

double peakOf(const std::vector<float>& buf, size_t from, size_t to) {
    double peak = 0.0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, static_cast<double>(std::abs(buf[i])));
    return peak;
}

}  // namespace

// ---- Render ----

Rendered render(const Recipe& recipe) {
    size_t length = static_cast<size_t>(std::lround(recipe.duration * SR));
    // The extra seconds stay in the buffer through the filters, echo and drive, and are folded
    // back or cut further down.
    std::vector<float> mix(length + static_cast<size_t>(TAIL_SECONDS * SR), 0.0f);
    for (size_t k = 0; k < recipe.layers.size(); ++k) {
        // A generator of its own for each layer, so editing one layer leaves the random numbers of
        // the others alone. The index is part of the seed, so reordering the layers does change
        // them. The unsigned arithmetic wraps by design.
        Random random(recipe.seed * 2654435761u + static_cast<std::uint32_t>(k) * 40503u + 1u);
        renderLayer(recipe.layers[k], mix, random);
    }
    applyFilters(mix, recipe.fx, recipe.duration);
    if (recipe.fx.echo) applyEcho(mix, *recipe.fx.echo);
    if (recipe.drive > 0) {
        // tanh rounds the peaks off (the clip can be louder for the same peak) and adds harmonics.
        const double k = recipe.drive, norm = std::tanh(k), top = peakOf(mix, 0, mix.size());
        // A silent mix has no peak to divide by. It is left alone here and reported by the silence
        // check below.
        if (top > 1e-9)
            for (float& s : mix) s = static_cast<float>(std::tanh(k * s / top) / norm);
    }

    // A gentle 20 Hz high-pass takes out any offset that noise or uneven waves leave behind.
    double dc = 0.0, a = onePoleCoefficient(20.0);
    for (float& s : mix) {
        dc += a * (s - dc);
        s = static_cast<float>(s - dc);
    }

    Rendered out;
    if (recipe.loop) {
        // What rings past the end is added to the start, so the loop runs on without a gap. The
        // modulo matters for clips shorter than the tail: at 1.5 s long, a sound at 3.2 s lands at
        // 0.2 s.
        for (size_t i = length; i < mix.size(); ++i) mix[i % length] += mix[i];
    } else {
        double inside = peakOf(mix, 0, length);
        // How loud the part about to be cut is, relative to the clip: 0.1 means the tail peaks at
        // a tenth of what stays.
        out.cutLevel = inside > 0.0 ? peakOf(mix, length, mix.size()) / inside : 0.0;
    }
    mix.resize(length);

    // Fade first and normalise after, so the peak is exact even where a fade shaves a transient.
    size_t fadeIn = recipe.loop ? 0 : std::min(length, static_cast<size_t>(recipe.fadeIn * SR));
    // Loops get no fades: each round would dip at the seam.
    size_t fadeOut = recipe.loop ? 0 : std::min(length, static_cast<size_t>(recipe.fadeOut * SR));
    // A raised cosine from 0 at k = 0 through 0.5 at the middle. The fade-out counts from the last
    // sample back, so the clip ends at exactly 0.
    auto rise = [](size_t k, size_t n) { return 0.5 - 0.5 * std::cos(std::numbers::pi * k / n); };
    for (size_t k = 0; k < fadeIn; ++k) mix[k] = static_cast<float>(mix[k] * rise(k, fadeIn));
    for (size_t k = 0; k < fadeOut; ++k) {
        float& v = mix[length - 1 - k];
        v = static_cast<float>(v * rise(k, fadeOut));
    }
    double peak = peakOf(mix, 0, length);
    // Comes before the division by the peak. Silence is treated as an error in the recipe.
    if (peak < 1e-6) throw RecipeError(recipe.name + ": the recipe renders silence");
    double scale = recipe.peak / peak;
    if (recipe.level) {
        // The ratio of the wanted to the measured loudness as plain factors: level -20 with a
        // measured -26 gives about 2. The peak setting is not used in this case.
        scale = std::pow(10.0, *recipe.level / 20.0) / std::pow(10.0, loudness(mix) / 20.0);
        // Refuses rather than clips: reaching the level would push the peak over the limit.
        if (peak * scale > PEAK_LIMIT + 1e-9) {
            std::ostringstream msg;
            msg << recipe.name << ": a level of " << *recipe.level << " dB needs a peak of " << peak * scale
                << "; lower the level or add drive";
            throw RecipeError(msg.str());
        }
    }
    for (float& s : mix) s = static_cast<float>(s * scale);
    out.samples = std::move(mix);
    return out;
}

// Weighted loudness in dB of the loudest window, not an average over the clip, so silence around a
// short sound does not lower the result.
double loudness(const std::vector<float>& s) {
    // The two K-weighting stages (a +4 dB shelf above ~1.7 kHz, a high-pass at ~38 Hz), their
    // coefficients derived for our rate from the analogue prototypes.
    struct Biquad {
        // z1 and z2 are the filter's memory, so each Biquad serves one signal from its start and
        // cannot be reused for another without clearing.
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double step(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    const auto shelf = [] {
        const double k = std::tan(std::numbers::pi * 1681.974450955533 / SR), q = 0.7071752369554196;
        const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1 + k / q + k * k;
        return Biquad{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                      2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    };
    const auto highpass = [] {
        const double k = std::tan(std::numbers::pi * 38.13547087602444 / SR), q = 0.5003270373238773;
        const double a0 = 1 + k / q + k * k;
        return Biquad{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    };
    Biquad one = shelf(), two = highpass();
    std::vector<double> cum(s.size() + 1, 0.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double y = two.step(one.step(s[i]));
        // Running sums of the squares make the energy of a window one subtraction, whatever its
        // length.
        cum[i + 1] = cum[i] + y * y;
    }
    // The loudest 400 ms at a 10 ms hop; a shorter clip is heard inside 400 ms of silence.
    const size_t win = static_cast<size_t>(SR * 0.4), hop = static_cast<size_t>(SR / 100);
    double best = 0.0;
    for (size_t from = 0;; from += hop) {
        size_t to = std::min(s.size(), from + win);
        // Divides by the full window even when fewer samples are left, which stands for the
        // surrounding silence.
        best = std::max(best, (cum[to] - cum[from]) / static_cast<double>(win));
        // Ends with the first window that touches the end. An empty buffer stops here in the first
        // round.
        if (to == s.size()) break;
    }
    // The floor keeps log10 away from zero; silence comes out at about -120.7.
    return -0.691 + 10.0 * std::log10(std::max(best, 1e-12));
}

// Plain RMS level without ear weighting, in dB relative to full scale: a constant 1 gives 0 and a
// full-scale sine about -3. Silence gives -120.
double loudestDb(const std::vector<float>& s) {
    const size_t win = static_cast<size_t>(SR / 20), hop = static_cast<size_t>(SR / 200);
    // Running sums: each 50 ms window at a 5 ms hop, the last one ending with the clip.
    std::vector<double> cum(s.size() + 1, 0.0);
    for (size_t i = 0; i < s.size(); ++i) cum[i + 1] = cum[i] + static_cast<double>(s[i]) * s[i];
    double best = 0.0;
    for (size_t from = 0;; from += hop) {
        size_t to = std::min(s.size(), from + win);
        best = std::max(best, (cum[to] - cum[from]) / static_cast<double>(win));
        if (to == s.size()) break;
    }
    return 10.0 * std::log10(std::max(best, 1e-12));
}

// ---- WAV ----

std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out;
    // Writes the bytes one by one, lowest first as WAV wants, so the result does not depend on the
    // machine's byte order.
    auto u32 = [&out](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(t[k]));
    };
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    tag("RIFF");
    // The RIFF size leaves out the first eight bytes: 44 bytes of header less 8 is 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(SAMPLE_RATE);
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change together with the format.
    u32(SAMPLE_RATE * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : samples) {
        // Clamped first, since a value past full scale would wrap round to the other sign in 16
        // bits. The scale is the same both ways: 1 becomes 32767 and -1 becomes -32767.
        long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

}  // namespace SoundSynth
