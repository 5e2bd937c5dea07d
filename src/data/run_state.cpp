/*
 * Keeps flags and items in maps by name and converts them to and from the ordered lists in the
 * store. The constructor only sets the starting values. Stored progress must be loaded before the
 * first update, because each update rewrites a whole record from the maps and would replace what
 * was saved.
 */
#include "data/run_state.h"

#include <stdexcept>
#include <vector>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "engine/save_store.h"

RunState::RunState(SaveStore& store) : store_(store) {
    for (const char* name : Flags::ORDER) flgDic[name] = 0;
    for (int i = 0; i < Const::ITEM_COUNT; ++i) itemDic[Const::retItemName(i)] = i == 0 ? UPDATE_GET : UPDATE_NO;
}

void RunState::load() {
    std::vector<int> items = Records::read(store_, Records::items());
    std::vector<int> flags = Records::read(store_, Records::flags());
    for (int i = 0; i < Const::ITEM_COUNT; ++i) itemDic[Const::retItemName(i)] = items[static_cast<size_t>(i)];
    for (size_t i = 0; i < Flags::ORDER.size(); ++i) flgDic[Flags::ORDER[i]] = flags[i];
    // Loading does not call onHeldItemChanged, so whoever shows the held item has to read it
    // afterwards.
    havingItemName = Records::readHeldItem(store_);
}

// The result points at the text in Flags::ORDER, not at the caller's, so `name` need not outlive
// the call.
FlagName FlagName::named(std::string_view name) {
    for (const char* f : Flags::ORDER)
        if (name == f) return FlagName(f, 0);
    throw std::invalid_argument("not a story flag: \"" + std::string(name) + "\"");
}

void RunState::updateFlg(FlagName key, int value) {
    flgDic[key.c_str()] = value;
    writeFlags();
}

bool RunState::updateValue(const std::string& key, int value) {
    if (Const::retItemIndex(key) < 0) throw std::invalid_argument("not an item: \"" + key + "\"");
    SaveBatch batch(store_);  // the held item and the item states change together
    itemDic[key] = value;
    if (value == UPDATE_USE || value == UPDATE_DISCARD) {
        havingItemName = "ITEM_NONE";
        store_.setString(SaveKeys::DATA_HAVING_ITEM, havingItemName);
        if (onHeldItemChanged) onHeldItemChanged(havingItemName, false);
    } else if (value == UPDATE_GET) {
        // `havingItemName` still names the previous item here, so this must come before the line
        // that replaces it.
        itemDic[havingItemName] = UPDATE_DISCARD;
        havingItemName = key;
        store_.setString(SaveKeys::DATA_HAVING_ITEM, key);
        if (onHeldItemChanged) onHeldItemChanged(key, true);
    }
    writeItems();
    return true;
}

int RunState::flg(FlagName key) const {
    auto it = flgDic.find(key.c_str());
    return it == flgDic.end() ? 0 : it->second;
}

int RunState::item(const std::string& itemId) const {
    auto it = itemDic.find(itemId);
    return it == itemDic.end() ? 0 : it->second;
}

void RunState::writeFlags() {
    std::vector<int> values;
    // The position in the record comes from Flags::ORDER; walking the map instead would write the
    // flags in alphabetical order and mix them up on the next load.
    for (const char* name : Flags::ORDER) values.push_back(flg(FlagName::named(name)));
    Records::write(store_, Records::flags(), values);
}

void RunState::writeItems() {
    std::vector<int> values;
    for (int i = 0; i < Const::ITEM_COUNT; ++i) values.push_back(item(Const::retItemName(i)));
    Records::write(store_, Records::items(), values);
}
