// The state of the run in progress: story flags, item states and the held item, written through
// to the save store on every change. GameMgr owns one and exposes these names as its own.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class SaveStore;

namespace Flags {
inline constexpr std::array<const char*, 15> ORDER{
    "DATA_CONV_FISH", "DATA_ANG_A_1",  "DATA_ANG_A_2",      "DATA_ANG_A_3",   "DATA_ANG_B_1",
    "DATA_ANG_B_2",   "DATA_ANG_B_3",  "DATA_PROPOSE",      "DATA_DATE_GIRL", "DATA_PROPOSE_FAIL",
    "DATA_DISP_GIRL", "DATA_TURI",     "DATA_PHONE_TRUE",   "DATA_ANGRY",     "DATA_MIRROR",
};
inline constexpr int ANGRY_3 = 3;  // party B (town 3 person 1) was met first
inline constexpr int ANGRY_6 = 6;  // party A (town 6 person 0) was met first
}  // namespace Flags

// A story flag's name, checked: a written name that is not a flag of Flags::ORDER does not compile,
// and a name made while the game runs that is not one throws, so a misspelt flag is never written
// to a key that nothing reads.
class FlagName {
public:
    consteval FlagName(const char* name) : name_(name) {
        if (!known(name)) throw "not a story flag";
    }
    // Throws std::invalid_argument for a name that is not a story flag.
    static FlagName named(std::string_view name);
    const char* c_str() const { return name_; }

private:
    constexpr FlagName(const char* name, int) : name_(name) {}
    static constexpr bool known(std::string_view name) {
        for (const char* f : Flags::ORDER)
            if (name == f) return true;
        return false;
    }
    const char* name_;
};

class RunState {
public:
    static constexpr int UPDATE_NO = 0;
    static constexpr int UPDATE_GET = 1;
    static constexpr int UPDATE_USE = 2;
    static constexpr int UPDATE_DISCARD = 3;

    explicit RunState(SaveStore& store);

    // Reads "DATA_ITEM", "DATA_FLG" and "DATA_HAVING_ITEM" with their defaults.
    void load();

    void updateFlg(FlagName key, int value);
    // Throws std::invalid_argument for an id that is not an item: an item state is never lost.
    bool updateValue(const std::string& key, int value);

    int flg(FlagName key) const;
    int item(const std::string& itemId) const;

    std::map<std::string, int> flgDic;
    std::map<std::string, int> itemDic;
    std::string havingItemName = "ITEM_NONE";

    // Told whenever the held item changes: the footer icon shows `itemId`, or hides when not held.
    std::function<void(const std::string& itemId, bool held)> onHeldItemChanged;

private:
    void writeFlags();
    void writeItems();
    SaveStore& store_;
};
