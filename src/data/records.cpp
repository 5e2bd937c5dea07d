#include "data/records.h"

#include <charconv>

#include "data/save_keys.h"

namespace Records {
namespace {

bool parseField(const std::string& field, int& out) {
    if (field.empty() || field.size() > 9) return false;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

bool tryParse(const std::string& text, size_t count, std::vector<int>& out) {
    std::vector<std::string> fields = splitFields(text);
    if (fields.size() < count) return false;
    out.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        if (!parseField(fields[i], out[i])) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> split(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

std::vector<int> parseInts(const std::string& text, size_t count, const std::string& def) {
    std::vector<int> out;
    if (tryParse(text, count, out)) return out;
    if (tryParse(def, count, out)) return out;
    return std::vector<int>(count, 0);
}

std::string joinInts(const std::vector<int>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

std::string hintKey(int itemIndex) {
    if (itemIndex < 0) return SaveKeys::DATA_HINT_LIER;
    return std::string(SaveKeys::DATA_HINT_PREFIX) + std::to_string(itemIndex);
}

}  // namespace Records
