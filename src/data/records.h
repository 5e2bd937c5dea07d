// The records of the save store and their one reading: every scene reads and writes a record through
// here, so a stored value means the same everywhere.
//
// A list record is decimal fields joined by ",". Each field has the values it may hold and a default;
// a field that is missing, or does not read exactly as one of its values, reads as its default
// (so "x,x,x", "-1", "2" or "01" in a hint record all read as locked). Fields beyond the record's
// are ignored. Integer keys work the same way: a value outside the key's values reads as its default.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/save_store.h"

namespace Records {

struct Shape {
    std::string key;
    std::vector<int> defaults;              // one a field
    std::vector<std::vector<int>> allowed;  // one a field: the values it may hold
    size_t fields() const { return defaults.size(); }
};

struct IntShape {
    std::string key;
    int def;
    std::vector<int> allowed;
};

// The list records.
const Shape& flags();           // "DATA_FLG": fifteen flags in flag index order
const Shape& items();           // "DATA_ITEM": the state 0-3 of each item in item index order
const Shape& knownTowns();      // "DATA_PLACE_INDEX": 1 = the town is known on the map
const Shape& clearInfo();       // "DATA_CLEAR_INFO": 1 = the ending of that item was reached
const Shape& hints(int itemIndex);  // "DATA_HINT_0" to "_8", or "DATA_HINT_LIER" for -1: 1 = unlocked
// The integer keys.
const IntShape& lier();   // "DATA_LIER": 1 = the liar was unmasked
const IntShape& sound();  // "SOUND": 1 on, 0 off
const IntShape& textSpeed();  // "TEXT_SPEED": 0 slow, 1 normal (the default), 2 fast, 3 a page whole at once
const IntShape& getAd();  // "GETAD": 1 = the title is entered from another scene
const IntShape& moved();  // "MOVE": 1 = the share picture was copied
// Every list record and every integer key, for checks over the whole store.
std::vector<const Shape*> allLists();
std::vector<const IntShape*> allInts();

// Reading text as a record, and whether it is exactly as the game writes it (every field present and
// one of its values).
std::vector<int> parse(const std::string& text, const Shape& shape);
bool wellFormed(const std::string& text, const Shape& shape);

std::vector<int> read(SaveStore& store, const Shape& shape);
void write(SaveStore& store, const Shape& shape, const std::vector<int>& values);
int read(SaveStore& store, const IntShape& shape);
bool wellFormed(int value, const IntShape& shape);

// "DATA_HAVING_ITEM": the held item's id; an id the game does not know reads as "ITEM_NONE".
std::string readHeldItem(SaveStore& store);

// How a write joins what another copy of the game stored since this one read the key (the store's
// merge rule). The records that only grow (reached endings, unlocked hints, known towns, the liar
// found) keep every field set in the file and add those this copy set since it last knew the record,
// so neither a stale copy nor a reset made elsewhere is undone; every other key is the last writer's.
SaveValue merge(const std::string& key, const std::optional<SaveValue>& known, const SaveValue& written,
                const std::optional<SaveValue>& stored);

// Splits at every `sep`, keeping empty parts: "a###" gives "a" and "" (scripts keep empty pages).
std::vector<std::string> split(const std::string& text, const std::string& sep);
std::string joinInts(const std::vector<int>& values);

// The hint record key of an item index, or of the liar for -1.
std::string hintKey(int itemIndex);

}  // namespace Records
