// A scene's tap actions as one ordered table: each row is a whole action ("MAP") or a prefix with the
// words that may follow it ("mirror:" + "UP", "0", ...), and its handler. The actions a scene file may
// use are exactly the table's, so a button can never be accepted at load and then ignored when tapped.
#pragma once
#include <charconv>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

template <class Owner>
class ActionTable {
public:
    // `word` is what follows a prefix row's prefix, empty for a whole action.
    using Handler = std::function<void(Owner&, const std::string& word)>;
    struct Row {
        std::string action;              // the whole action, or a prefix when `words` is not empty
        std::vector<std::string> words;  // a prefix row: the words that may follow the prefix
        Handler run;
    };
    using Rows = std::vector<Row>;

    static Row on(std::string action, std::function<void(Owner&)> run) {
        return {std::move(action), {}, [run = std::move(run)](Owner& o, const std::string&) { run(o); }};
    }
    static Row onEach(std::string prefix, std::vector<std::string> words, Handler run) {
        return {std::move(prefix), std::move(words), std::move(run)};
    }

    // The rows of every part, in order. Two rows answering the same action are a programming error.
    ActionTable(std::initializer_list<Rows> parts) {
        for (const Rows& part : parts) {
            for (const Row& row : part) {
                for (const std::string& action : actionsOf(row)) {
                    if (accepts(action)) throw std::logic_error("tap action \"" + action + "\" has two rows");
                }
                rows_.push_back(row);
            }
        }
    }

    bool accepts(const std::string& action) const { return find(action, nullptr) != nullptr; }

    // Runs the action's handler; false when no row has it.
    bool run(Owner& owner, const std::string& action) const {
        std::string word;
        const Row* row = find(action, &word);
        if (!row) return false;
        row->run(owner, word);
        return true;
    }

    // Every action the table accepts, in table order.
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const Row& row : rows_)
            for (std::string& a : actionsOf(row)) out.push_back(std::move(a));
        return out;
    }

private:
    static std::vector<std::string> actionsOf(const Row& row) {
        if (row.words.empty()) return {row.action};
        std::vector<std::string> out;
        for (const std::string& w : row.words) out.push_back(row.action + w);
        return out;
    }

    const Row* find(const std::string& action, std::string* word) const {
        for (const Row& row : rows_) {
            if (row.words.empty()) {
                if (action == row.action) return &row;
                continue;
            }
            if (action.compare(0, row.action.size(), row.action) != 0) continue;
            const std::string rest = action.substr(row.action.size());
            for (const std::string& w : row.words) {
                if (w == rest) {
                    if (word) *word = rest;
                    return &row;
                }
            }
        }
        return nullptr;
    }

    std::vector<Row> rows_;
};

// "0" .. "count-1", the words of a prefix row over numbered buttons.
inline std::vector<std::string> numberWords(int count, int first = 0) {
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i) out.push_back(std::to_string(i));
    return out;
}

// The other way: a word of numberWords(count) as its number, or -1 for any other word.
inline int numberWordIndex(const std::string& word, int count) {
    int n = -1;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, n);
    if (word.empty() || ec != std::errc() || ptr != end || n < 0 || n >= count) return -1;
    return n;
}
