// The headless driver: one script command a line (see the README for the list).
// Printed lines go to standard output; errors to standard error with the line number.
#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

class App;

struct DriverResult {
    int exitCode = 0;  // 0 ok, 2 bad line, 3 press found no target, 4 unknown node
    std::string message;
};

class Driver {
public:
    Driver(App& app, std::ostream& out) : app_(app), out_(out) {}
    // Carries out one line; a non-zero exitCode ends the script.
    DriverResult run(const std::string& line);
    // Runs every line of a script, flushing output after each.
    int runAll(std::istream& in, std::ostream& err);
    // Window mode runs script waits in real time: the driver asks for frames through this.
    std::function<void(int64_t frames)> advanceFrames;
    // Whether `key` names a key the face knows (its lower-case SDL names); unset, every name is taken.
    std::function<bool(const std::string& name)> knowsKey;
    static constexpr size_t MAX_LINE_BYTES = 64 * 1024;

private:
    App& app_;
    std::ostream& out_;
    int lineNo_ = 0;
};
