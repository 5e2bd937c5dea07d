/*
 * Builds the description of each save record once, then uses it to turn stored text into field
 * values, check it, write it back and join competing writes. The shape functions hand out
 * references to function-local statics, so a record has one description, at one address, for the
 * whole run. Reading goes from the store through split and fieldValue, which replace bad fields
 * one by one; wellFormed applies the same field test but rejects the whole text. merge reads its
 * three versions of a record with the same rules, so damaged text there counts as defaults too.
 */
#include "data/records.h"

#include <algorithm>

#include "data/const.h"
#include "data/run_state.h"
#include "data/save_keys.h"
#include "engine/save_store.h"

namespace Records {
namespace {

// The two values of a plain switch field. The shape functions copy this list on their first call,
// so that call must come after this file's statics are constructed.
const std::vector<int> kOff{0, 1};

// Gives every field the same allowed list; the number of defaults sets the number of fields.
Shape uniform(std::string key, std::vector<int> defaults, const std::vector<int>& allowed) {
    std::vector<std::vector<int>> each(defaults.size(), allowed);
    return Shape{std::move(key), std::move(defaults), std::move(each)};
}

Shape makeFlags() {
    Shape s = uniform(SaveKeys::DATA_FLG, std::vector<int>(Flags::ORDER.size(), 0), kOff);
    // DATA_ANGRY holds 0, 3 or 6 instead of a switch, so a stored "1" in that field reads as 0. It
    // is found by name, so reordering the flags does not break this.
    for (size_t i = 0; i < Flags::ORDER.size(); ++i)
        if (std::string(Flags::ORDER[i]) == "DATA_ANGRY") s.allowed[i] = {0, Flags::ANGRY_3, Flags::ANGRY_6};
    return s;
}

Shape makeItems() {
    std::vector<int> defaults(Const::ITEM_COUNT, RunState::UPDATE_NO);
    defaults[0] = RunState::UPDATE_GET;  // the player starts holding nothing
    return uniform(SaveKeys::DATA_ITEM, defaults,
                   {RunState::UPDATE_NO, RunState::UPDATE_GET, RunState::UPDATE_USE, RunState::UPDATE_DISCARD});
}

// A field reads as a value only when it is written exactly as the game writes that value.
bool fieldValue(const std::string& field, const std::vector<int>& allowed, int& out) {
    // Comparing text instead of parsing it leaves no number to overflow. On failure `out` is
    // untouched, so the caller must already have a default.
    for (int v : allowed) {
        if (field == std::to_string(v)) {
            out = v;
            return true;
        }
    }
    return false;
}

bool allowedInt(int v, const std::vector<int>& allowed) {
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

}  // namespace

const Shape& flags() {
    static const Shape s = makeFlags();
    return s;
}

const Shape& items() {
    static const Shape s = makeItems();
    return s;
}

const Shape& knownTowns() {
    static const Shape s = uniform(SaveKeys::DATA_PLACE_INDEX, std::vector<int>(9, 0), kOff);
    return s;
}

const Shape& clearInfo() {
    static const Shape s = uniform(SaveKeys::DATA_CLEAR_INFO, std::vector<int>(Const::ITEM_COUNT, 0), kOff);
    return s;
}

const Shape& hints(int itemIndex) {
    // The liar's record sits in slot 0 and item i in slot i + 1: index 2 gives the fourth entry.
    // An index outside the items is turned into -1 and so gets the liar's record.
    static const std::vector<Shape> all = [] {
        std::vector<Shape> v;
        for (int i = -1; i < Const::ITEM_COUNT; ++i) v.push_back(uniform(hintKey(i), {0, 0, 0}, kOff));
        return v;
    }();
    if (itemIndex < 0 || itemIndex >= Const::ITEM_COUNT) itemIndex = -1;
    return all[static_cast<size_t>(itemIndex + 1)];
}

const IntShape& lier() {
    static const IntShape s{SaveKeys::DATA_LIER, 0, kOff};
    return s;
}

const IntShape& sound() {
    static const IntShape s{SaveKeys::SOUND, 1, kOff};
    return s;
}

const IntShape& textSpeed() {
    static const IntShape s{SaveKeys::TEXT_SPEED, 1, {0, 1, 2, 3}};
    return s;
}

const IntShape& getAd() {
    static const IntShape s{SaveKeys::GETAD, 0, kOff};
    return s;
}

const IntShape& moved() {
    static const IntShape s{SaveKeys::MOVE, 0, kOff};
    return s;
}

std::vector<const Shape*> allLists() {
    std::vector<const Shape*> out{&flags(), &items(), &knownTowns(), &clearInfo()};
    for (int i = -1; i < Const::ITEM_COUNT; ++i) out.push_back(&hints(i));
    return out;
}

std::vector<const IntShape*> allInts() { return {&lier(), &sound(), &textSpeed(), &getAd(), &moved()}; }

// Starts from the defaults and overwrites just the fields that read properly, so the result has
// the shape's length whatever the text. A hint record "1,x" gives 1,0,0: the second field is bad
// and the third is missing.
std::vector<int> parse(const std::string& text, const Shape& shape) {
    std::vector<std::string> parts = split(text, ",");
    std::vector<int> out = shape.defaults;
    for (size_t i = 0; i < out.size() && i < parts.size(); ++i) {
        int v;
        if (fieldValue(parts[i], shape.allowed[i], v)) out[i] = v;
    }
    return out;
}

// Extra fields are accepted as long as they are one to nine digits, since the default item text
// carries more fields than are read. For a hint record "1,0,0,25" passes, while "1,0" is too short
// and "1,0,0," ends in an empty part.
bool wellFormed(const std::string& text, const Shape& shape) {
    std::vector<std::string> parts = split(text, ",");
    if (parts.size() < shape.fields()) return false;
    for (const std::string& p : parts) {
        if (p.empty() || p.size() > 9 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    int v;
    for (size_t i = 0; i < shape.fields(); ++i)
        if (!fieldValue(parts[i], shape.allowed[i], v)) return false;
    return true;
}

std::vector<int> read(SaveStore& store, const Shape& shape) {
    return parse(store.getString(shape.key, joinInts(shape.defaults)), shape);
}

// Values are written unchecked: pass one for each field, in field order and from its allowed list,
// or the next read replaces them with defaults.
void write(SaveStore& store, const Shape& shape, const std::vector<int>& values) {
    store.setString(shape.key, joinInts(values));
}

int read(SaveStore& store, const IntShape& shape) {
    int v = store.getInt(shape.key, shape.def);
    return allowedInt(v, shape.allowed) ? v : shape.def;
}

bool wellFormed(int value, const IntShape& shape) { return allowedInt(value, shape.allowed); }

std::string readHeldItem(SaveStore& store) {
    std::string id = store.getString(SaveKeys::DATA_HAVING_ITEM, SaveKeys::DEF_HAVING_ITEM);
    return Const::retItemIndex(id) < 0 ? SaveKeys::DEF_HAVING_ITEM : id;
}

namespace {

// The list records whose fields only ever turn from 0 to 1.
const Shape* growingList(const std::string& key) {
    // Comparing addresses works because each shape is a single static. Flags and items are left
    // out because their values can go back, so merge lets the last writer win for them.
    for (const Shape* shape : allLists())
        if (shape->key == key && shape != &flags() && shape != &items()) return shape;
    return nullptr;
}

// An absent value, or one of another type than text, counts as a record full of defaults.
std::vector<int> parseValue(const std::optional<SaveValue>& v, const Shape& shape) {
    const auto* text = v ? std::get_if<std::string>(&*v) : nullptr;
    return text ? parse(*text, shape) : shape.defaults;
}

int readValue(const std::optional<SaveValue>& v, const IntShape& shape) {
    const auto* i = v ? std::get_if<int32_t>(&*v) : nullptr;
    return i && allowedInt(*i, shape.allowed) ? *i : shape.def;
}

}  // namespace

// `known` is what this copy last saw, `written` what it now writes and `stored` what the file
// holds at present.
SaveValue merge(const std::string& key, const std::optional<SaveValue>& known, const SaveValue& written,
                const std::optional<SaveValue>& stored) {
    if (const Shape* shape = growingList(key); shape && std::holds_alternative<std::string>(written)) {
        std::vector<int> out = parseValue(stored, *shape);
        std::vector<int> mine = parseValue(written, *shape), before = parseValue(known, *shape);
        // Only fields this copy turned on itself are added to the stored ones. With known "1,0,0",
        // written "1,1,0" and stored "0,0,1" the result is "0,1,1": the first field was already
        // known, so its reset elsewhere stands. A written 0 never clears a stored 1.
        for (size_t i = 0; i < out.size(); ++i)
            if (mine[i] == 1 && before[i] != 1) out[i] = 1;
        return joinInts(out);
    }
    if (key == lier().key && std::holds_alternative<int32_t>(written)) {
        // The same rule for a single number: a stored 1 stays, and a written 1 counts only if this
        // copy did not know it before. Known 1, written 1 and stored 0 gives 0.
        bool found = readValue(stored, lier()) == 1 || (std::get<int32_t>(written) == 1 && readValue(known, lier()) != 1);
        return found ? 1 : 0;
    }
    return written;
}

// Returns at least one part, a single empty one for empty text. `sep` must not be empty, as the
// search would then never move forward.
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

std::string joinInts(const std::vector<int>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

// Any negative index means the liar here, but a too large one is not caught as it is in hints().
std::string hintKey(int itemIndex) {
    if (itemIndex < 0) return SaveKeys::DATA_HINT_LIER;
    return std::string(SaveKeys::DATA_HINT_PREFIX) + std::to_string(itemIndex);
}

}  // namespace Records
