/*
 * Runs a text script against the app, one command a line, and writes the answers to out_. runAll
 * reads bounded lines and hands each to run, which trims it, splits off the command word and calls
 * the app. The first failure ends the script and its code is returned: 2 for a bad line or failed
 * operation, 3 for an action with no reachable button, 4 for an unknown node. App state carries
 * over from line to line, so the order of commands matters.
 */
#include "engine/driver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <nlohmann/json.hpp>
#include <iostream>
#include <sstream>

#include "engine/app.h"
#include "engine/hit_test.h"
#include "engine/scene.h"

namespace {

// Each key is present for every kind of node; text and image are null where the kind has none, so
// a reader can tell that from an empty string.
nlohmann::json describe(const Node& n) {
    nlohmann::json j;
    j["name"] = n.name;
    j["visible"] = n.visible();
    j["shown"] = n.shown;
    j["text"] = n.kind == NodeKind::Text ? nlohmann::json(n.text) : nlohmann::json(nullptr);
    j["color"] = {n.color.r, n.color.g, n.color.b, n.color.a};
    j["pos"] = {n.pos.x, n.pos.y};
    j["size"] = {n.size.x, n.size.y};
    j["scale"] = n.scale.x;
    j["image"] = (n.kind == NodeKind::Image || n.kind == NodeKind::Button) ? nlohmann::json(n.picture)
                                                                          : nlohmann::json(nullptr);
    return j;
}

// `frames` and `wait` run at most this many frames a line (46 hours of game time): a script that asks
// for more has a typing mistake, and would otherwise run for days.
constexpr double kMaxFrames = 1e7;

// A line as an error message shows it: a short prefix, control bytes escaped, never cut inside a
// UTF-8 character.
std::string shown(const std::string& line) {
    constexpr size_t kShown = 80;
    // If a two-byte character fills bytes 79 and 80, byte 80 is a continuation byte, so the end
    // moves back to 79 and the whole character is dropped.
    size_t end = std::min(line.size(), kShown);
    while (end < line.size() && end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    std::string out;
    for (size_t i = 0; i < end; ++i) {
        // Unsigned, so bytes of UTF-8 characters compare as 0x80 and above instead of negative,
        // and are not escaped as control bytes. A tab becomes \x09.
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return end < line.size() ? out + "..." : out;
}

// The whole text must be one finite number: "1.5s" fails on its leftover letter, and "inf" parses
// but is refused. `out` may already have been written when this returns false, so use it only on
// true.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

DriverResult Driver::run(const std::string& raw) {
    // Counted before blank lines and comments are skipped, so the numbers in messages match the
    // script.
    ++lineNo_;
    std::string line = raw;
    // A script saved by an editor that marks UTF-8 with a byte-order mark.
    if (lineNo_ == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return {};
    line = line.substr(first);
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    // Everything after the command word stays one argument with its inner spaces, so actions, node
    // names and file names may contain them.
    std::string rest;
    std::getline(in, rest);
    if (size_t f = rest.find_first_not_of(" \t"); f != std::string::npos) rest = rest.substr(f);
    else rest.clear();
    // Both helpers build their message when called, from the trimmed line and argument.
    auto bad = [&](const std::string& why) {
        return DriverResult{2, "line " + std::to_string(lineNo_) + ": " + why + ": " + shown(line)};
    };
    auto noTarget = [&] {
        return DriverResult{3, "line " + std::to_string(lineNo_) + ": no reachable button with the action \"" + shown(rest) + "\""};
    };

    if (cmd == "wait") {
        double s;
        // The half frame of slack admits a rounded decimal at the limit: 166666.67 s is 10000000.2
        // frames and still passes.
        if (!parseNumber(rest, s) || s < 0 || s * 60.0 > kMaxFrames + 0.5)
            return bad("wait needs a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxFrames / 60)));
        // Rounds to the nearest frame at 60 a second: 0.01 s is 0.6 of a frame and runs one, 0.005
        // s runs none.
        const int64_t frames = std::llround(s * 60.0);
        // When set, the callback takes over running the frames. Otherwise they run here undrawn,
        // unlike those of the frames command.
        if (advanceFrames) advanceFrames(frames);
        else
            for (int64_t i = 0; i < frames; ++i) app_.frame();
    } else if (cmd == "press") {
        if (rest.empty()) return bad("press needs an action");
        // Not an error (a player's tap is swallowed the same way), but a script author wants to know.
        if (app_.tapsGuarded())
            std::cerr << "line " << lineNo_ << ": press " << rest << " lands within the tap guard of a window that just opened\n";
        if (!app_.press(rest)) return noTarget();
    } else if (cmd == "where") {
        if (rest.empty()) return bad("where needs an action");
        std::optional<Vec2> c = app_.pressPoint(rest);
        if (!c) return noTarget();
        // The pixel that holds the point, so a real click there lands on the button.
        Vec2 px = app_.fit().toPixels(*c);
        // Rounds down, so a point at 412.7 belongs to pixel 412.
        out_ << static_cast<long>(std::floor(px.x)) << " " << static_cast<long>(std::floor(px.y)) << "\n";
    } else if (cmd == "tap") {
        std::istringstream xy(rest);
        // A third word lands in `extra` and is refused; a missing coordinate stays empty, which
        // parseNumber rejects.
        std::string xs, ys, extra;
        xy >> xs >> ys >> extra;
        double x, y;
        if (!parseNumber(xs, x) || !parseNumber(ys, y) || !extra.empty()) return bad("tap needs X Y");
        app_.tapPixel(static_cast<float>(x), static_cast<float>(y));
    } else if (cmd == "key") {
        if (rest.empty() || rest.find(' ') != std::string::npos) return bad("key needs one key name");
        std::string k = rest;
        // tolower needs an unsigned value for bytes above 0x7f. Lowering comes before the lookup,
        // so knowsKey and the app get the same spelling.
        std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
        if (knowsKey && !knowsKey(k)) return bad("unknown key \"" + shown(rest) + "\"");
        app_.key(k);
    } else if (cmd == "node") {
        if (rest.empty()) return bad("node needs a name");
        // The scene is searched before the overlay, so its node wins when both have the name. With
        // no scene loaded, only the overlay is searched.
        const Node* n = app_.scene() ? app_.scene()->find(rest) : nullptr;
        if (!n) {
            // The walk has no early exit here, so the test on n keeps the first match from being
            // replaced by a later one.
            forEachNode(static_cast<const Node&>(app_.overlay()), [&](const Node& o) {
                if (!n && o.name == rest) n = &o;
            });
        }
        if (!n)
            return {4, "line " + std::to_string(lineNo_) + ": the scene " + app_.sceneName() + " has no node \"" +
                           shown(rest) + "\""};
        out_ << describe(*n).dump() << "\n";
    } else if (cmd == "scene") {
        if (!rest.empty()) return bad("scene takes no argument");
        out_ << app_.sceneName() << "\n";
    } else if (cmd == "load") {
        if (rest.empty()) return bad("load needs a scene name");
        // A scene that fails to load with SceneError becomes an ordinary script error instead of
        // leaving run as an exception.
        try {
            app_.loadScene(rest);
        } catch (const SceneError& e) {
            return {2, "line " + std::to_string(lineNo_) + ": " + e.what()};
        }
    } else if (cmd == "shot") {
        if (rest.empty()) return bad("shot needs a file name");
        // Drawn afresh just before saving, since commands such as wait may have advanced the app
        // without drawing. Having no renderer is reported like a failed write.
        app_.render();
        if (!app_.renderer() || !app_.renderer()->savePNG(rest))
            return {2, "line " + std::to_string(lineNo_) + ": could not write " + rest};
    } else if (cmd == "frames") {
        double n;
        // Fractions are refused, not rounded, and the upper limit keeps the count within the int
        // used below.
        if (!parseNumber(rest, n) || n < 0 || n > kMaxFrames || n != std::floor(n)) return bad("frames needs a whole number of frames");
        if (advanceFrames) {
            advanceFrames(static_cast<int>(n));
        } else {
            // As the window face: a frame is drawn only when its picture may have changed.
            for (int i = 0; i < static_cast<int>(n); ++i) {
                app_.frame();
                if (app_.needsRender()) app_.render();
            }
        }
    } else if (cmd == "events") {
        if (!rest.empty()) return bad("events takes no argument");
        for (const auto& e : app_.platform().events.take()) out_ << e.dump() << "\n";
    } else if (cmd == "net") {
        if (rest == "on") app_.platform().setReachable(true);
        else if (rest == "off") app_.platform().setReachable(false);
        else return bad("net needs on or off");
    } else {
        return bad("unknown command \"" + shown(cmd) + "\"");
    }
    // Pushes the answer out now, so a program reading it does not wait on a buffer.
    out_.flush();
    return {};
}

namespace {

enum class LineRead { Line, End, TooLong };

// One line, at most `cap` bytes: a script without line breaks (/dev/zero) is an error, not a
// growing buffer.
LineRead readLine(std::istream& in, std::string& line, size_t cap) {
    line.clear();
    // The true argument keeps leading white space, so empty lines still arrive as lines and are
    // counted. The sentry fails once the stream has ended.
    std::istream::sentry ok(in, true);
    if (!ok) return LineRead::End;
    std::streambuf* buf = in.rdbuf();
    while (true) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading the buffer directly does not update the stream's state, so the end is
            // recorded by hand. A last line without a line break is still returned, and the next
            // call reports the end.
            in.setstate(std::ios::eofbit);
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') return LineRead::Line;
        // Tested after the line break and before storing, so a line of exactly `cap` bytes is
        // accepted and the break does not count.
        if (line.size() >= cap) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

int Driver::runAll(std::istream& in, std::ostream& err) {
    std::string line;
    while (true) {
        LineRead got = readLine(in, line, MAX_LINE_BYTES);
        if (got == LineRead::End) break;
        if (got == LineRead::TooLong) {
            // run has not seen this line, so lineNo_ still holds the number of the one before.
            err << "hoshifuru: line " << lineNo_ + 1 << ": longer than " << MAX_LINE_BYTES << " bytes\n";
            return 2;
        }
        DriverResult r = run(line);
        // Flushed on failure too, so earlier answers come out before the error message.
        out_.flush();
        if (r.exitCode != 0) {
            err << "hoshifuru: " << r.message << "\n";
            return r.exitCode;
        }
    }
    return 0;
}
