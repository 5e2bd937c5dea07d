// The state of the run in progress: story flags, item states and the held item, written through
// to the save store on every change. GameMgr owns one and exposes these names as its own.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>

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

class RunState {
public:
    static constexpr int UPDATE_NO = 0;
    static constexpr int UPDATE_GET = 1;
    static constexpr int UPDATE_USE = 2;
    static constexpr int UPDATE_DISCARD = 3;

    explicit RunState(SaveStore& store);

    // Reads "DATA_ITEM", "DATA_FLG" and "DATA_HAVING_ITEM" with their defaults.
    void load();

    void updateFlg(const std::string& key, int value);
    bool updateValue(const std::string& key, int value);

    int flg(const std::string& key) const;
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
